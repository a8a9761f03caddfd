/*
 * Adds a small scripted level to the gameplay scene and plays it with the autopilot. Opening the
 * fixture registers the scene, stores the mode and opens it; the scene's builder then calls the
 * test's build function and hands the returned steps to a FixtureLevel. From there a coroutine
 * works through the steps, while the test's loop lets the autopilot act and advances the engine
 * frame by frame. The steps wait on game state, such as a closed panel or a reached marker, so
 * they progress only while frames run.
 */
#include "support/autopilot_fixture.h"

#include <cmath>

#include "engine/core/layers.h"
#include "engine/media/audio.h"
#include "engine/physics/physics.h"
#include "game/core/controller_switch.h"
#include "game/core/game_constant.h"
#include "game/core/gameplay_controller.h"
#include "game/core/reach_me.h"
#include "game/world/v_third_person_input.h"
#include "kits/minimap/minimap.h"
#include "kits/vehicle/vehicle.h"
#include "scenes/build_helpers.h"
#include "scenes/gameplay_scene.h"
#include "scenes/marker_piece.h"

namespace testing_support {

using engine::SceneObject;
using engine::Vector3;

void FixtureLevel::on_start() {
    start_sequence(play());
}

engine::Sequence FixtureLevel::play() {
    const engine::Ref<SingleResposible> holder(engine::find_first<SingleResposible>());
    co_await engine::wait_seconds(1);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const FixtureStep& s = steps[i];
        // Read afresh for each step, after the opening wait, so the controller has to exist by
        // then.
        GameplayController& gc = *GameplayController::instance;
        switch (s.kind) {
            case FixtureStep::Kind::Switch:
                co_await switch_controller(s.role, s.spawn, holder);
                break;
            // Opens the panel and moves straight on; it takes a WaitClosed step after it to hold
            // the script until the panel is closed.
            case FixtureStep::Kind::Instruction:
                gc.Instruction->set_active(true);
                gc.text_Intruction->append(s.text);
                gc.Btn_Instruction->set_active(true);
                break;
            case FixtureStep::Kind::WaitClosed:
                co_await engine::wait_until([&gc] { return !gc.Instruction->active_self(); });
                break;
            case FixtureStep::Kind::Reach: {
                s.marker->set_active(true);
                holder->Map.routes->destination = s.marker->transform();
                // The marker has to carry a ReachMe, since the wait reads through this pointer.
                ReachMe* reach = s.marker->get_component<ReachMe>();
                co_await engine::wait_until([reach] { return reach->isReached; });
                break;
            }
            case FixtureStep::Kind::Hose:
                set_hose_pose(holder, s.active, s.can_move);
                break;
            case FixtureStep::Kind::Spray: {
                const engine::Ref<WaterThrouger> jet =
                    holder->tpsExtingusher.extinguisher->waterThrouger_Values;
                // Exactly 100 still waits. Nothing here resets the value, so a second Spray step
                // passes without new water if it is still above 100.
                co_await engine::wait_until([jet] { return jet->FireExtinguishArea > 100; });
                break;
            }
            case FixtureStep::Kind::Complete:
                gc._LevelCompleted();
                break;
            case FixtureStep::Kind::Fail:
                gc.LevelFailed();
                break;
        }
        // Written after the step's own wait has ended: a script stuck in its third step leaves
        // "step 0" and "step 1".
        done.push_back("step " + std::to_string(i));
    }
}

// The height in c is ignored: the centre goes to half the wall's height, so a 3 m wall is centred
// at y = 1.5 and stands on y = 0.
SceneObject& fixture_wall(Vector3 c, Vector3 size, float yaw) {
    SceneObject& o = scenes::world_object("Wall", engine::ShapeKind::Box, size,
                                          engine::Color::from_rgba8(150, 120, 100), {c.x, size.y / 2, c.z});
    o.transform().set_euler_angles({0, yaw, 0});
    o.add_component<engine::BoxCollider>(size);
    scenes::put_on_layer(o, "Building");
    return o;
}

// The box is built along z and then turned towards b. From (0, 0, 0) to (10, 0, 0) the length is
// 10, the centre lies at x = 5 and atan2(10, 0) gives a yaw of 90 degrees. Raising the 0.04 thick
// box by 0.02 rests its underside on the ground.
SceneObject& fixture_road(Vector3 a, Vector3 b, float width) {
    const Vector3 d = b - a;
    const float length = std::sqrt(d.x * d.x + d.z * d.z);
    SceneObject& o =
        scenes::world_object("Road", engine::ShapeKind::Box, {width, 0.04f, length},
                             engine::Color::from_rgba8(60, 60, 66), (a + b) * 0.5f + Vector3{0, 0.02f, 0});
    o.transform().set_euler_angles({0, std::atan2(d.x, d.z) * engine::mathf::kRad2Deg, 0});
    scenes::put_on_layer(o, "Road");
    return o;
}

engine::Ref<engine::Transform> fixture_spawn(Vector3 position, float yaw) {
    SceneObject& o = scenes::empty_object("Spawn", position);
    o.transform().set_euler_angles({0, yaw, 0});
    return engine::Ref<engine::Transform>(o.transform());
}

engine::Ref<SceneObject> fixture_marker(Vector3 position, float radius) {
    scenes::MarkerOptions options;
    // The canvas is looked up by name, so markers can be made only after the gameplay scene has
    // been built, which is the order register_fixture_scene keeps.
    options.canvas = engine::Engine::current().find_object("GameplayCanvas");
    return scenes::build_marker(position, radius, options).ref();
}

// These settings are process-wide and outlive the test's engine, so they are put back for the next
// test in the same run.
AutopilotTest::~AutopilotTest() {
    engine::AudioListener::reset();
    GameConstant::LoadedScene = "MainMenu";
    vThirdPersonInput::canMove = true;
    kits::vehicle::set_control_scheme(kits::vehicle::ControlScheme::TouchButtons);
}

void register_fixture_scene(engine::Engine& e, const FixtureBuild& build) {
    // The build function is captured by copy because the builder runs later, when the scene is
    // opened, and the caller's object may be gone by then.
    e.register_scene(kFixtureScene, [build] {
        scenes::build_gameplay_scene();
        SceneObject& ground = scenes::world_object("FixtureGround", engine::ShapeKind::Plane, {300, 1, 300},
                                                   engine::Color::from_rgba8(92, 112, 84), kFixtureOrigin);
        // The collider is 1 m thick and centred 0.5 m down, which puts its top face at y = 0,
        // level with the drawn plane.
        ground.add_component<engine::BoxCollider>(Vector3{300, 1, 300}, Vector3{0, -0.5f, 0});
        scenes::put_on_layer(ground, "Ground");
        std::vector<FixtureStep> steps = build();
        // Components start after the builder has run, so the steps are in place before on_start
        // plays them.
        scenes::empty_object("FixtureLevel", kFixtureOrigin).add_component<FixtureLevel>().steps =
            std::move(steps);
    });
}

void set_fixture_mode(engine::Engine& e) {
    e.store().set(GameConstant::SelectedMode, 2);
    e.store().set(GameConstant::CurrentLevel, 0);
}

void AutopilotTest::open(const Build& build) {
    register_fixture_scene(e, build);
    set_fixture_mode(e);
    // A failed assertion leaves only this function; the test body carries on unless it checks for
    // the fatal failure itself.
    ASSERT_TRUE(e.open_scene(kFixtureScene));
}

// Both limits are checked before each frame, so the run can pass the given seconds by part of a
// frame. The time is measured from this call, and a pilot that has already finished gives 0.
double AutopilotTest::play(double seconds) {
    const double start = e.game_time();
    while (!pilot.finished() && e.game_time() - start < seconds) {
        // The pilot acts first, so the frame that follows sees what it did.
        pilot.step(e);
        e.step(1.0 / 60.0);
    }
    return e.game_time() - start;
}

FixtureLevel& AutopilotTest::level() {
    FixtureLevel* l = engine::find_first<FixtureLevel>();
    if (!l) throw std::runtime_error("no fixture level");
    return *l;
}

SceneObject& AutopilotTest::rig(const std::string& name) {
    SceneObject* o = e.find_object(name);
    if (!o) throw std::runtime_error("no object " + name);
    return *o;
}

}  // namespace testing_support
