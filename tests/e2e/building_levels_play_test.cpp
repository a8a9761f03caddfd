// The autopilot plays each Building Mode level in the real gameplay scene, from its start (stored mode 1 and
// the level's index) to the completed panel, as a player would: through the buildings' doorways, carrying
// people out, waiting out the axe scenes, flying to the roof where a level starts in the helicopter, and
// spraying the fires. The framework's console lines come in the order of the level's steps, the completion
// pays its coins once, and the next level opens. The game seconds each level took are printed.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/autopilot/autopilot.h"
#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/media/audio.h"
#include "game/core/game_constant.h"
#include "game/missions/level_base.h"
#include "kits/vehicle/vehicle.h"
#include "support/frames.h"
#include "support/gameplay_fixture.h"

namespace {

using testing_support::kFrame;

// The lines the level framework writes, as they must come for each level's steps.
const char* const kCut = "Cutscene Play";
const char* const kSwitch = "Change Controller";
const char* const kOnFoot = "ThridPerson";
const char* const kHose = "PickUp Pipe";

std::vector<std::string> on_foot_switches(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.insert(out.end(), {kSwitch, kOnFoot});
    return out;
}

std::vector<std::string> concat(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

struct LevelCase {
    int level;  // 1-based
    std::vector<std::string> lines;
};

std::vector<LevelCase> cases() {
    return {
        {1, concat({{kCut}, on_foot_switches(4)})},
        {2, on_foot_switches(4)},
        {3, concat({on_foot_switches(6), {kCut}})},
        {4, on_foot_switches(3)},
        {5, on_foot_switches(4)},
        {6, concat({on_foot_switches(1), {kHose, kHose}})},
        {7, concat({{kSwitch}, on_foot_switches(1), {kHose}})},
        {8, on_foot_switches(6)},
        {9, on_foot_switches(8)},
        {10, concat({{kSwitch}, on_foot_switches(1), {kHose, kHose}, on_foot_switches(1), {kHose}})},
    };
}

// The error lines, for a failure's message.
std::string error_lines() {
    std::string out;
    for (const auto& l : engine::console::lines())
        if (l.level == engine::console::Level::Error) out += l.text + "\n";
    return out;
}

std::vector<std::string> framework_lines() {
    std::vector<std::string> out;
    for (const auto& l : engine::console::lines())
        if (l.text == kCut || l.text == kSwitch || l.text == kOnFoot || l.text == kHose)
            out.push_back(l.text);
    return out;
}

class BuildingLevelPlay : public testing_support::GameplayTest,
                          public ::testing::WithParamInterface<LevelCase> {
  protected:
    ~BuildingLevelPlay() override {
        engine::AudioListener::reset();
        GameConstant::LoadedScene = "MainMenu";
        kits::vehicle::set_control_scheme(kits::vehicle::ControlScheme::TouchButtons);
    }
};

TEST_P(BuildingLevelPlay, TheAutopilotPlaysItFromItsStartToTheCompletedPanel) {
    const LevelCase& c = GetParam();
    LevelBase::isCutsceneSkip = false;
    e.store().set(GameConstant::SelectedMode, 1);
    e.store().set(GameConstant::CurrentLevel, c.level - 1);
    e.store().set(GameConstant::UnlockedbuildingLevels, c.level - 1);
    e.store().set(GameConstant::Coin, 500);
    engine::console::clear();
    ASSERT_TRUE(e.open_scene("GamePlay"));

    app::autopilot::Autopilot pilot;
    const double start = e.game_time();
    while (!pilot.finished() && e.game_time() - start < 600) {
        pilot.step(e);
        e.step(kFrame);
    }
    ASSERT_TRUE(pilot.finished()) << pilot.activity();
    ASSERT_FALSE(pilot.stalled()) << error_lines();
    ASSERT_EQ(pilot.reports().size(), 1u);
    const app::autopilot::LevelReport& r = pilot.reports()[0];
    EXPECT_TRUE(r.completed);
    EXPECT_EQ(r.mode, 1);
    EXPECT_EQ(r.level, c.level);
    EXPECT_EQ(r.coins_earned, 1000);
    EXPECT_EQ(e.store().get(GameConstant::UnlockedbuildingLevels, 0), c.level);
    EXPECT_EQ(framework_lines(), c.lines);
    EXPECT_EQ(error_lines(), "");
    std::printf("  Building Mode level %d: %.1f s of game time\n", c.level, r.game_seconds);
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, BuildingLevelPlay, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<LevelCase>& p) {
                             return "Level" + std::to_string(p.param.level);
                         });

}  // namespace
