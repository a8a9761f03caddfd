// A person plays Mission Mode level 1 from its opening cut-scene to the completed panel, using only the
// controls on screen: the move stick, the truck's touch buttons, the rotate buttons and the instruction
// panel's close button. The player knows the town's map (as a player learns it from the minimap) and
// heads for each marker; he never touches game objects or the debug keys. The game seconds of each step
// are printed, so a change of the level's layout shows in its length.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/media/audio.h"
#include "engine/media/render.h"
#include "engine/ui/ui.h"
#include "game/core/game_constant.h"
#include "game/core/gameplay_controller.h"
#include "game/missions/level_1.h"
#include "kits/touch/touch_input.h"
#include "kits/vehicle/vehicle.h"
#include "scenes/levels/town.h"
#include "support/frames.h"
#include "support/gameplay_fixture.h"
#include "support/mission_levels.h"

using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

namespace {

using testing_support::kFrame;

Vector3 flat(Vector3 v) {
    return {v.x, 0, v.z};
}
// Signed angle (degrees) from heading `from` to direction `to` about up; positive turns right.
float turn_to(Vector3 from, Vector3 to) {
    from = flat(from).normalized();
    to = flat(to).normalized();
    const float s = Vector3::cross(from, to).y;
    const float c = Vector3::dot(from, to);
    return std::atan2(s, c) * 57.29578f;
}

class MissionLevel1PlayTest : public testing_support::GameplayTest {
  protected:
    MissionLevel1PlayTest() {
        LevelBase::isCutsceneSkip = false;
        e.store().set(GameConstant::SelectedMode, 0);
        e.store().set(GameConstant::CurrentLevel, 0);
        e.store().set(GameConstant::Coin, 0);
        EXPECT_TRUE(e.open_scene("GamePlay"));
        e.step(kFrame);
        level = e.find_object("Level_1")->get_component<Level_1>();
    }
    ~MissionLevel1PlayTest() override {
        engine::AudioListener::reset();
        GameConstant::LoadedScene = "MainMenu";
        kits::vehicle::set_control_scheme(kits::vehicle::ControlScheme::TouchButtons);
    }

    SceneObject& object(const std::string& path) {
        SceneObject* root = e.find_object(path.substr(0, path.find('/')));
        if (!root) throw std::runtime_error("no " + path);
        if (path.find('/') == std::string::npos) return *root;
        engine::Transform* t = root->transform().find(path.substr(path.find('/') + 1));
        if (!t) throw std::runtime_error("no " + path);
        return t->object();
    }
    bool shown(const std::string& name) {
        for (auto& b : engine::ui::visible_buttons())
            if (b.name == name) return true;
        return false;
    }
    // One frame as the player lives it: he closes an instruction once he has read it.
    void frame() {
        if (shown("Btn_Instruction")) {
            for (auto& b : engine::ui::visible_buttons())
                if (b.name == "Btn_Instruction") engine::ui::press_button_at(b.rect.center());
        }
        e.step(kFrame);
    }
    bool wait_for(const std::function<bool()>& done, double limit) {
        const double until = e.game_time() + limit;
        while (!done() && e.game_time() < until) frame();
        return done();
    }
    bool marker_on(int i) { return level->Objectives.Directions[i]->object().active_self(); }
    bool reached(int i) { return level->Objectives.Directions[i]->isReached; }

    // Walks toward `target` with the move stick (which moves him relative to the camera's view) until
    // marker `i` is reached.
    bool walk_to(int i, Vector3 target, double limit = 60) {
        if (!wait_for([&] { return marker_on(i) && object("Firefighter").active_in_hierarchy(); }, 10))
            return false;
        auto& stick = *object("FirefighterControls/Joystick").get_component<kits::touch::Joystick>();
        SceneObject& ff = object("Firefighter");
        const double until = e.game_time() + limit;
        while (!reached(i) && e.game_time() < until) {
            const engine::Camera* cam = engine::Camera::main_camera();
            const Vector3 view = flat(cam->transform().forward()).normalized();
            const Vector3 right = Vector3::cross(Vector3::up(), view);
            const Vector3 to = flat(target - ff.transform().position()).normalized();
            stick.set_drag({Vector3::dot(to, right), Vector3::dot(to, view)});
            frame();
        }
        stick.release();
        return reached(i);
    }

    // Drives through `route` (road points) to marker `i` with the touch buttons: steering toward the next
    // point, slowing for corners, braking to a stop once the marker is reached.
    bool drive_to(int i, const std::vector<Vector3>& route, double limit = 120) {
        if (!wait_for([&] { return marker_on(i) && object("TruckControls").active_in_hierarchy(); }, 10))
            return false;
        SceneObject& gas = object("TruckControls/TouchButtons/Accelerate");
        SceneObject& brake = object("TruckControls/TouchButtons/Brake");
        SceneObject& left = object("TruckControls/TouchButtons/SteerLeft");
        SceneObject& right = object("TruckControls/TouchButtons/SteerRight");
        SceneObject* truck = nullptr;
        for (int t = 1; t <= 8 && !truck; ++t) {
            SceneObject* o = e.find_object("FireTruck_" + std::to_string(t));
            if (o && o->active_in_hierarchy()) truck = o;
        }
        if (!truck) return false;
        auto& car = *truck->get_component<kits::vehicle::CarController>();
        // Which buttons his fingers hold: 1 gas, 2 brake, 3 left, 4 right (pointer ids per finger).
        bool held[5] = {};
        auto hold = [&](int which, SceneObject& button, bool on) {
            if (held[which] == on) return;
            held[which] = on;
            if (on) {
                engine::ui::pointer_down(button, which);
            } else {
                engine::ui::pointer_up(button, which);
            }
        };
        std::size_t next = 0;
        const double until = e.game_time() + limit;
        while (!reached(i) && e.game_time() < until) {
            const Vector3 at = truck->transform().position();
            if (next + 1 < route.size() && Vector3::distance(flat(at), flat(route[next])) < 9) ++next;
            const float err = turn_to(truck->transform().forward(), route[next] - at);
            hold(3, left, err < -3);
            hold(4, right, err > 3);
            // Slow for a corner ahead, for a sharp heading error, and near the end.
            const float to_point = Vector3::distance(flat(at), flat(route[next]));
            float wanted = 16;
            if (next + 1 < route.size() && to_point < 30) {
                wanted = std::abs(turn_to(route[next] - at, route[next + 1] - route[next])) > 30 ? 7 : 16;
            }
            if (std::abs(err) > 25) wanted = 6;
            if (next + 1 == route.size() && to_point < 30) wanted = 6;
            hold(1, gas, car.speed() < wanted);
            hold(2, brake, car.speed() > wanted + 3);
            frame();
        }
        hold(1, gas, false);
        hold(3, left, false);
        hold(4, right, false);
        hold(2, brake, true);
        wait_for([&] { return std::abs(car.speed()) < 0.5f; }, 5);
        hold(2, brake, false);
        return reached(i);
    }

    // Turns on the spot with the rotate buttons until the fire is straight ahead, then sprays until it is
    // out.
    bool spray(Vector3 fire, double limit = 90) {
        if (!wait_for([&] { return object("FirefighterControls/Btn_cc_rotate_R").active_in_hierarchy(); }, 5))
            return false;
        SceneObject& ff = object("Firefighter");
        SceneObject& r = object("FirefighterControls/Btn_cc_rotate_R");
        SceneObject& l = object("FirefighterControls/Btn_cc_rotate_E");
        bool holding_r = false, holding_l = false;
        const double until = e.game_time() + limit;
        while (level->Fire->active_self() && e.game_time() < until) {
            const float err = turn_to(ff.transform().forward(), fire - ff.transform().position());
            const bool want_r = err > 2, want_l = err < -2;
            if (want_r != holding_r) {
                want_r ? engine::ui::pointer_down(r, 5) : engine::ui::pointer_up(r, 5);
                holding_r = want_r;
            }
            if (want_l != holding_l) {
                want_l ? engine::ui::pointer_down(l, 6) : engine::ui::pointer_up(l, 6);
                holding_l = want_l;
            }
            frame();
        }
        if (holding_r) engine::ui::pointer_up(r, 5);
        if (holding_l) engine::ui::pointer_up(l, 6);
        return !level->Fire->active_self();
    }

    Level_1* level = nullptr;
};

TEST_F(MissionLevel1PlayTest, APlayerFinishesItFromTheCutsceneToTheCompletedPanel) {
    using namespace scenes::town;
    const Objective& o = level->Objectives;
    auto at = [&](int i) { return o.Directions[i]->transform().position(); };
    std::vector<std::pair<std::string, double>> steps;
    double mark = e.game_time();
    auto lap = [&](const std::string& what) {
        steps.emplace_back(what, e.game_time() - mark);
        mark = e.game_time();
    };

    // The opening cut-scene plays to its end with the skip button up and the minimap down.
    ASSERT_TRUE(wait_for([&] { return o.CutScene[0]->is_playing(); }, 3));
    EXPECT_TRUE(shown("SkipCutscene"));
    ASSERT_TRUE(wait_for([&] { return !o.CutScene[0]->is_playing(); }, 20));
    lap("opening cut-scene");

    ASSERT_TRUE(walk_to(0, at(0)));
    lap("0: on foot to the truck");
    // Out of the yard, along South Street, up Centre Avenue and along Main Street (junction centres).
    ASSERT_TRUE(drive_to(
        1, {{-86, 0, kStreets[0]}, {kAvenues[1], 0, kStreets[0]}, {kAvenues[1], 0, kStreets[1]}, at(1)}));
    lap("1: by truck to the bakery");
    ASSERT_TRUE(walk_to(2, at(2)));
    lap("2: on foot to the hydrant");
    ASSERT_TRUE(walk_to(3, at(3)));
    lap("3: with the hose to the spray spot");
    ASSERT_TRUE(spray(level->Fire->transform().position()));
    lap("water phase");
    EXPECT_FALSE(level->WaterPipe->active_self());
    ASSERT_TRUE(walk_to(4, at(4)));
    lap("4: on foot back to the truck");
    // On along Main Street, down East Avenue, along South Street and into the yard.
    ASSERT_TRUE(drive_to(5, {{kAvenues[2], 0, kStreets[1]},
                             {kAvenues[2], 0, kStreets[0]},
                             {kStation.return_point.x, 0, kStreets[0]},
                             at(5)}));
    lap("5: by truck back to the station");
    ASSERT_TRUE(
        wait_for([&] { return GameplayController::instance->LevelCompletedPanel->active_self(); }, 5));
    lap("completion");

    double total = 0;
    for (const auto& [what, seconds] : steps) {
        std::printf("  %-36s %6.1f s\n", what.c_str(), seconds);
        total += seconds;
    }
    std::printf("  %-36s %6.1f s\n", "level 1 in all", total);
    // This player never hesitates or reads slowly; a person takes longer, and a level should last two to
    // five minutes for him.
    EXPECT_GE(total, 90.0);
    EXPECT_LE(total, 300.0);
    EXPECT_GT(testing_support::coins_taken(), 0) << "coins lie along both truck legs";
    EXPECT_EQ(e.store().get(GameConstant::Coin), 1000 + 100 * testing_support::coins_taken());
    EXPECT_EQ(engine::console::count(engine::console::Level::Error), 0u);
}

}  // namespace
