// The autopilot plays Mission Mode level 1 in the real gameplay scene, from its opening cut-scene to the
// completed panel, and the level's framework lines come in the order of its step list.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/autopilot/autopilot.h"
#include "engine/core/console.h"
#include "engine/media/audio.h"
#include "engine/ui/ui.h"
#include "game/core/game_constant.h"
#include "game/world/v_third_person_input.h"
#include "support/gameplay_fixture.h"
#include "support/mission_levels.h"

namespace {

class AutopilotMission : public testing_support::GameplayTest {
  protected:
    ~AutopilotMission() override {
        engine::AudioListener::reset();
        GameConstant::LoadedScene = "MainMenu";
        vThirdPersonInput::canMove = true;
    }
};

TEST_F(AutopilotMission, PlaysLevelOneFromItsCutSceneToTheCompletedPanel) {
    e.store().set(GameConstant::SelectedMode, 0);
    e.store().set(GameConstant::CurrentLevel, 0);
    ASSERT_TRUE(e.open_scene("GamePlay"));
    app::autopilot::Autopilot pilot;
    const double start = e.game_time();
    // The countdown is 600 s; a player finishes in a few minutes.
    while (!pilot.finished() && e.game_time() - start < 600) {
        pilot.step(e);
        e.step(1.0 / 60.0);
    }
    ASSERT_TRUE(pilot.finished()) << "still " << pilot.activity();
    ASSERT_FALSE(pilot.stalled());
    ASSERT_EQ(pilot.reports().size(), 1u);
    const app::autopilot::LevelReport& r = pilot.reports()[0];
    EXPECT_TRUE(r.completed);
    EXPECT_EQ(r.mode, 0);
    EXPECT_EQ(r.level, 1);
    EXPECT_GT(testing_support::coins_taken(), 0) << "coins lie along the truck's way";
    EXPECT_EQ(r.coins_earned, 1000 + 100 * testing_support::coins_taken())
        << "the completion's 1000 and 100 a coin";
    EXPECT_LT(r.game_seconds, 300);
    EXPECT_TRUE(engine::ui::is_text_visible("Level Completed"));
    EXPECT_TRUE(engine::console::contains(app::autopilot::summary_line(r)));

    // Steps 2, 4, 6, 8, 10, 12, 14 and 18 of the level write these; nothing else may come between.
    const std::set<std::string> framework = {"Cutscene Play", "Change Controller", "ThridPerson", "Truck",
                                             "PickUp Pipe"};
    std::vector<std::string> seen;
    for (const auto& line : engine::console::lines())
        if (framework.count(line.text)) seen.push_back(line.text);
    const std::vector<std::string> expected = {
        "Cutscene Play", "Change Controller", "ThridPerson",       "Change Controller",
        "Truck",         "Change Controller", "ThridPerson",       "PickUp Pipe",
        "PickUp Pipe",   "PickUp Pipe",       "Change Controller", "Truck"};
    EXPECT_EQ(seen, expected);
    for (const auto& line : engine::console::lines())
        EXPECT_NE(line.level, engine::console::Level::Error) << line.text;
}

}  // namespace
