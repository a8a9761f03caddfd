// The autopilot plays each Mission Mode level in the real gameplay scene, from its start (the stored mode 0
// and level index) to the completed panel, as a player would: it sees the screen and works the on-screen
// controls. Each play checks the framework's and the level's console lines against the level's step list,
// the completion coins, the unlock of the next level, and prints the game seconds it took.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/autopilot/autopilot.h"
#include "engine/core/console.h"
#include "engine/media/audio.h"
#include "engine/ui/ui.h"
#include "game/core/game_constant.h"
#include "game/missions/level_base.h"
#include "game/world/v_third_person_input.h"
#include "support/gameplay_fixture.h"
#include "support/mission_levels.h"

namespace {

class MissionLevelPlay : public testing_support::GameplayTest, public ::testing::WithParamInterface<int> {
  protected:
    ~MissionLevelPlay() override {
        engine::AudioListener::reset();
        GameConstant::LoadedScene = "MainMenu";
        vThirdPersonInput::canMove = true;
    }
};

TEST_P(MissionLevelPlay, TheAutopilotPlaysItFromItsStartToTheCompletedPanel) {
    const int index = GetParam();
    e.store().set(GameConstant::SelectedMode, 0);
    e.store().set(GameConstant::CurrentLevel, index);
    e.store().set(GameConstant::UnlockedLevels, index);
    e.store().set(GameConstant::Coin, 0);
    ASSERT_TRUE(e.open_scene("GamePlay"));
    app::autopilot::Autopilot pilot;
    const double start = e.game_time();
    while (!pilot.finished() && e.game_time() - start < 600) {
        pilot.step(e);
        e.step(1.0 / 60.0);
    }
    ASSERT_TRUE(pilot.finished()) << "still " << pilot.activity();
    ASSERT_FALSE(pilot.stalled()) << engine::console::lines().back().text;
    ASSERT_EQ(pilot.reports().size(), 1u);
    const app::autopilot::LevelReport& r = pilot.reports()[0];
    EXPECT_TRUE(r.completed);
    EXPECT_EQ(r.level, index + 1);
    EXPECT_TRUE(engine::ui::is_text_visible("Level Completed"));
    EXPECT_EQ(testing_support::framework_lines_written(), testing_support::mission_level_lines(index));
    EXPECT_EQ(r.coins_earned, 1000 + 100 * testing_support::coins_taken())
        << "the completion's 1000 and 100 a coin";
    EXPECT_EQ(e.store().get(GameConstant::UnlockedLevels), index + 1);
    for (const auto& line : engine::console::lines())
        EXPECT_NE(line.level, engine::console::Level::Error) << line.text;
    std::printf("[ level %d ] completed by the autopilot in %.1f s of game time, %d coins picked up\n",
                index + 1, r.game_seconds, testing_support::coins_taken());
}

INSTANTIATE_TEST_SUITE_P(MissionMode, MissionLevelPlay, ::testing::Range(0, 10),
                         [](const ::testing::TestParamInfo<int>& p) {
                             return "Level" + std::to_string(p.param + 1);
                         });

}  // namespace
