// The autopilot plays small levels of the real gameplay scene as a player would: it walks round a wall to
// a marker, drives a truck along a road with a turn, turns and sprays a fire until it is out, closes an
// instruction, reports each level's end in one line, and says clearly when it cannot get on.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <filesystem>

#include "app/headless.h"
#include "engine/core/console.h"
#include "engine/media/audio.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui.h"
#include "game/core/reach_me.h"
#include "kits/vehicle/vehicle.h"
#include "scenes/fire_prop_piece.h"
#include "scenes/registry.h"
#include "support/autopilot_fixture.h"

using engine::SceneObject;
using engine::Vector3;
using namespace testing_support;
using Kind = FixtureStep::Kind;

namespace {

bool console_has(const std::string& fragment) {
    return engine::console::contains_substring(fragment);
}

class AutopilotPlays : public AutopilotTest {};

TEST_F(AutopilotPlays, WalksRoundAWallToTheMarkerBehindIt) {
    engine::Ref<SceneObject> marker;
    open([&] {
        const Vector3 o = kFixtureOrigin;
        // A wall straight across the way, a crate on the way round one end.
        fixture_wall(o + Vector3{0, 0, 6}, {14, 3, 1});
        fixture_wall(o + Vector3{-9, 0, 4}, {2, 2, 2});
        marker = fixture_marker(o + Vector3{0, 1, 12}, 1.2f);
        return std::vector<FixtureStep>{switch_to(0, fixture_spawn(o)), reach(marker), step(Kind::Complete)};
    });
    SceneObject& ff = rig("Firefighter");
    // Sampled every frame: the firefighter never passes through the wall.
    bool crossed_through = false;
    float prev_z = 0;
    const double start = e.game_time();
    while (!pilot.finished() && e.game_time() - start < 90) {
        pilot.step(e);
        e.step(1.0 / 60.0);
        if (!ff.active_in_hierarchy()) continue;
        const Vector3 p = ff.transform().position() - kFixtureOrigin;
        if ((prev_z - 6) * (p.z - 6) < 0 && std::fabs(p.x) < 7) crossed_through = true;
        prev_z = p.z;
    }
    ASSERT_TRUE(pilot.finished()) << pilot.activity();
    EXPECT_FALSE(pilot.stalled());
    EXPECT_TRUE(marker->get_component<ReachMe>()->isReached);
    EXPECT_FALSE(crossed_through);
    ASSERT_EQ(pilot.reports().size(), 1u);
    EXPECT_TRUE(pilot.reports()[0].completed);
    EXPECT_TRUE(console_has("[autopilot] mode 2 level 1 completed in "));
    EXPECT_TRUE(console_has(" s of game time, coins 1000 (+1000)"));
}

TEST_F(AutopilotPlays, TurnsToTheFireBehindHimAndSpraysItUntilItIsOut) {
    open([&] {
        const Vector3 o = kFixtureOrigin;
        // Behind him and to his left: most of a half turn with the rotate buttons.
        scenes::build_fire(o + Vector3{-3.5f, 0, -4}, 1.2f).set_name("NearFire");
        // A second fire well out of the jet's reach is not the one in front of him.
        scenes::build_fire(o + Vector3{20, 0, 30}, 1.2f).set_name("FarFire");
        return std::vector<FixtureStep>{switch_to(0, fixture_spawn(o)), hose(true, false), step(Kind::Spray),
                                        hose(false, true), step(Kind::Complete)};
    });
    play(120);
    ASSERT_TRUE(pilot.finished()) << pilot.activity();
    EXPECT_FALSE(pilot.stalled());
    EXPECT_EQ(level().done.size(), 5u) << "the water wait ended: the progress passed 100";
    // The jet writes the name of what it hits.
    EXPECT_TRUE(console_has("NearFire"));
    EXPECT_FALSE(console_has("FarFire"));
}

TEST_F(AutopilotPlays, ClosesTheInstructionOnceItHasBeenTyped) {
    open([&] {
        return std::vector<FixtureStep>{switch_to(0, fixture_spawn(kFixtureOrigin)),
                                        instruction("Walk to the fire station."), step(Kind::WaitClosed),
                                        step(Kind::Complete)};
    });
    play(60);
    ASSERT_TRUE(pilot.finished()) << pilot.activity();
    ASSERT_EQ(level().done.size(), 4u);
    EXPECT_FALSE(engine::ui::is_text_visible("Walk to the fire station."));
}

TEST_F(AutopilotPlays, SaysClearlyWhenAMarkerCannotBeReached) {
    open([&] {
        const Vector3 o = kFixtureOrigin;
        // The marker stands in a closed yard.
        for (const auto& [c, size] : std::vector<std::pair<Vector3, Vector3>>{{{0, 0, 14}, {10, 3, 1}},
                                                                              {{0, 0, 24}, {10, 3, 1}},
                                                                              {{-5, 0, 19}, {1, 3, 10}},
                                                                              {{5, 0, 19}, {1, 3, 10}}})
            fixture_wall(o + c, size);
        return std::vector<FixtureStep>{switch_to(0, fixture_spawn(o)),
                                        reach(fixture_marker(o + Vector3{0, 1, 19}, 1)),
                                        step(Kind::Complete)};
    });
    const double ran = play(120);
    ASSERT_TRUE(pilot.stalled());
    EXPECT_TRUE(pilot.finished());
    EXPECT_TRUE(pilot.reports().empty());
    EXPECT_GT(ran, 60);
    EXPECT_LT(ran, 75) << "reported about a minute after the last progress";
    ASSERT_TRUE(console_has("[autopilot] stalled: no progress toward the marker at (1000.0, 1.0, 1019.0)"));
    EXPECT_TRUE(console_has("the firefighter is at"));
}

TEST_F(AutopilotPlays, FliesTheHelicopterOverATowerOntoAMarkedRoof) {
    engine::Ref<SceneObject> marker;
    open([&] {
        const Vector3 o = kFixtureOrigin;
        fixture_wall(o + Vector3{0, 0, 35}, {12, 24, 4});   // a tower on the straight way there
        fixture_wall(o + Vector3{8, 0, 80}, {18, 15, 18});  // the building, its roof 15 m up
        marker = fixture_marker(o + Vector3{8, 16.5f, 80}, 2.5f);
        return std::vector<FixtureStep>{switch_to(2, fixture_spawn(o)), reach(marker), step(Kind::Complete)};
    });
    SceneObject& heli = rig("Helicopter_1");
    bool hit_tower = false;
    const double start = e.game_time();
    while (!pilot.finished() && e.game_time() - start < 180) {
        pilot.step(e);
        e.step(1.0 / 60.0);
        if (!heli.active_in_hierarchy()) continue;
        const Vector3 p = heli.transform().position() - kFixtureOrigin;
        if (std::fabs(p.x) < 7 && std::fabs(p.z - 35) < 3 && p.y < 24.5f) hit_tower = true;
    }
    ASSERT_TRUE(pilot.finished()) << pilot.activity();
    EXPECT_FALSE(pilot.stalled());
    EXPECT_TRUE(marker->get_component<ReachMe>()->isReached);
    EXPECT_FALSE(hit_tower);
}

// What a whole-campaign player builds on: the level is reported, and a handler of its own takes the end
// panel on.
TEST_F(AutopilotPlays, LeavesTheEndPanelToAScreenHandlerWhenAskedToGoOn) {
    app::autopilot::AutopilotOptions options;
    options.stop_at_level_end = false;
    int handled = 0;
    options.screen_handler = [&](const app::autopilot::Screen& screen, app::autopilot::Hands& hands, double) {
        const app::autopilot::ButtonSeen* next =
            screen.level_completed ? screen.button_labelled({"Next"}) : nullptr;
        if (!next) return false;
        ++handled;
        return hands.tap(*next);
    };
    app::autopilot::Autopilot campaign(options);
    open([&] { return std::vector<FixtureStep>{step(Kind::Complete)}; });
    const double start = e.game_time();
    while (e.active_scene_name() == kFixtureScene && e.game_time() - start < 60) {
        campaign.step(e);
        e.step(1.0 / 60.0);
    }
    EXPECT_EQ(e.active_scene_name(), "Loading") << "the button pressed leads on through the loading scene";
    EXPECT_FALSE(campaign.finished());
    EXPECT_EQ(handled, 1);
    ASSERT_EQ(campaign.reports().size(), 1u);
}

// fire-rescue --headless --autopilot: the run ends with the level, and its exit code says how it went.
TEST(HeadlessAutopilot, EndsTheRunWithTheLevelAndSaysHowItEnded) {
    struct Case {
        const char* what;
        std::vector<FixtureStep> steps;
        int exit_code;
        const char* line;
    };
    const Case cases[] = {
        {"completed", {step(FixtureStep::Kind::Complete)}, 0, "[autopilot] mode 2 level 1 completed in "},
        {"failed", {step(FixtureStep::Kind::Fail)}, 1, "[autopilot] mode 2 level 1 failed after "},
        {"nothing to do", {}, 3, "[autopilot] stalled: nothing to do on screen for 60.0 s of game time"},
    };
    const auto dir = std::filesystem::temp_directory_path() / "fr-headless-autopilot-test";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir);
        engine::console::clear();
        app::Options o;
        o.headless = o.autopilot = true;
        o.data_dir = dir;
        o.scene = kFixtureScene;
        o.seconds = 200;
        const auto registration = [&](engine::Engine& e) {
            scenes::register_all(e);
            register_fixture_scene(e, [&] { return c.steps; });
            set_fixture_mode(e);
            scenes::build_splash_services();
        };
        EXPECT_EQ(app::run_headless(o, registration, scenes::kFirstScene), c.exit_code);
        engine::console::set_echo(false);
        EXPECT_TRUE(console_has(c.line));
        EXPECT_FALSE(console_has("headless run ended after 12000 frames")) << "it stopped with the level";
    }
    std::filesystem::remove_all(dir);
    engine::AudioListener::reset();
}

// Each control scheme the player may choose in the pause menu drives as well.
class AutopilotDrives : public AutopilotTest,
                        public ::testing::WithParamInterface<kits::vehicle::ControlScheme> {};

TEST_P(AutopilotDrives, TheTruckAlongTheRoadsRoundACorner) {
    kits::vehicle::set_control_scheme(GetParam());
    engine::Ref<SceneObject> marker;
    open([&] {
        const Vector3 o = kFixtureOrigin;
        // North 70 m, then east 70 m; a block fills the inside of the corner, so only the roads lead there.
        fixture_road(o + Vector3{0, 0, -6}, o + Vector3{0, 0, 76});
        fixture_road(o + Vector3{-6, 0, 70}, o + Vector3{76, 0, 70});
        fixture_wall(o + Vector3{36, 0, 32}, {56, 12, 56});
        marker = fixture_marker(o + Vector3{64, 1, 70}, 3);
        return std::vector<FixtureStep>{switch_to(1, fixture_spawn(o)), reach(marker), step(Kind::Complete)};
    });
    SceneObject& truck = rig("FireTruck_1");
    bool off_road = false;
    const double start = e.game_time();
    while (!pilot.finished() && e.game_time() - start < 120) {
        pilot.step(e);
        e.step(1.0 / 60.0);
        if (!truck.active_in_hierarchy()) continue;
        const Vector3 p = truck.transform().position() - kFixtureOrigin;
        const bool on_first = std::fabs(p.x) <= 6 && p.z >= -6 && p.z <= 76;
        const bool on_second = std::fabs(p.z - 70) <= 6 && p.x >= -6 && p.x <= 76;
        if (!on_first && !on_second) off_road = true;
    }
    ASSERT_TRUE(pilot.finished()) << pilot.activity();
    EXPECT_FALSE(pilot.stalled());
    EXPECT_TRUE(marker->get_component<ReachMe>()->isReached);
    EXPECT_FALSE(off_road) << "the truck's middle stays on the roads";
}

INSTANTIATE_TEST_SUITE_P(Schemes, AutopilotDrives,
                         ::testing::Values(kits::vehicle::ControlScheme::TouchButtons,
                                           kits::vehicle::ControlScheme::SteeringWheel,
                                           kits::vehicle::ControlScheme::Tilt));

}  // namespace
