// Small levels for the autopilot's tests, built with the real scene pieces: the whole gameplay scene (its
// canvas, rigs, equipment, minimap and controller) with no level slot on, plus a patch of world far from
// the town (its own ground, walls, roads, markers, fires) and a short script of steps that plays it as a
// level does (switch of control, objectives, hose, water wait, completion).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/autopilot/autopilot.h"
#include "engine/core/engine.h"
#include "engine/math/math.h"
#include "game/core/single_resposible.h"
#include "support/gameplay_fixture.h"

namespace testing_support {

// Where the fixture world lies: far from anything the gameplay scene itself builds.
inline constexpr engine::Vector3 kFixtureOrigin{1000, 0, 1000};

// One step of a fixture level.
struct FixtureStep {
    enum class Kind {
        Switch,       // the change of control to `role` at `spawn` (2 s, with its fades)
        Instruction,  // the instruction panel shows `text` and its close button
        WaitClosed,   // waits until the instruction panel has been closed
        Reach,        // `marker` on, the minimap pointed at it, wait until it is reached
        Hose,         // the hose pose (`active`, `can_move`)
        Spray,        // waits until the water jet's progress is above 100
        Complete,     // the controller's completion
        Fail,         // the controller's failure
    };
    Kind kind = Kind::Complete;
    int role = 0;
    engine::Ref<engine::Transform> spawn;
    engine::Ref<engine::SceneObject> marker;
    std::string text;
    bool active = false;
    bool can_move = true;
};

// The steps, by kind.
inline FixtureStep switch_to(int role, engine::Ref<engine::Transform> spawn) {
    FixtureStep s;
    s.kind = FixtureStep::Kind::Switch;
    s.role = role;
    s.spawn = spawn;
    return s;
}
inline FixtureStep reach(engine::Ref<engine::SceneObject> marker) {
    FixtureStep s;
    s.kind = FixtureStep::Kind::Reach;
    s.marker = marker;
    return s;
}
inline FixtureStep instruction(std::string text) {
    FixtureStep s;
    s.kind = FixtureStep::Kind::Instruction;
    s.text = std::move(text);
    return s;
}
inline FixtureStep hose(bool active, bool can_move) {
    FixtureStep s;
    s.kind = FixtureStep::Kind::Hose;
    s.active = active;
    s.can_move = can_move;
    return s;
}
inline FixtureStep step(FixtureStep::Kind kind) {
    FixtureStep s;
    s.kind = kind;
    return s;
}

// Plays its steps in order once its object starts; `done` names each finished step.
class FixtureLevel : public engine::Component {
  public:
    std::vector<FixtureStep> steps;
    std::vector<std::string> done;
    void on_start() override;

  private:
    engine::Sequence play();
};

// --- World pieces for fixtures (positions are world positions) ---------------------------------------------

// A solid wall (a Box shape and a matching collider on "Building"), standing on the ground.
engine::SceneObject& fixture_wall(engine::Vector3 center_on_ground, engine::Vector3 size, float yaw = 0);
// A road piece: a flat box on "Road" from `a` to `b` (on the ground), `width` m wide.
engine::SceneObject& fixture_road(engine::Vector3 a, engine::Vector3 b, float width = 12);
// A spawn point facing `yaw` degrees.
engine::Ref<engine::Transform> fixture_spawn(engine::Vector3 position, float yaw = 0);
// A marker with its on-screen pointer on the gameplay canvas.
engine::Ref<engine::SceneObject> fixture_marker(engine::Vector3 position, float radius);

// Registers kFixtureScene on `e`: the gameplay scene, the fixture ground and what `build` makes (called
// while the scene is built), with a FixtureLevel playing the steps it returns. No level slot of the game
// comes on while the stored mode is 2 (set_fixture_mode).
inline constexpr const char* kFixtureScene = "AutopilotFixture";
using FixtureBuild = std::function<std::vector<FixtureStep>()>;
void register_fixture_scene(engine::Engine& e, const FixtureBuild& build);
// Stores a mode with no level slot, so only a fixture's script plays.
void set_fixture_mode(engine::Engine& e);

class AutopilotTest : public GameplayTest {
  protected:
    using Build = FixtureBuild;
    ~AutopilotTest() override;

    // Opens the gameplay scene with the fixture world and level that `build` makes (called while the
    // scene is built); no level slot of the game comes on.
    void open(const Build& build);
    // Runs frames of 1/60 s with the autopilot until it has finished or `seconds` of game time passed.
    // Returns the game seconds run.
    double play(double seconds);

    FixtureLevel& level();
    engine::SceneObject& rig(const std::string& name);

    app::autopilot::Autopilot pilot;
};

}  // namespace testing_support
