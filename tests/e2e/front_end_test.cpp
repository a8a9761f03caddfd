// A player's way through the front end, pressed by on-screen position only: the splash, the main menu, the
// mode and the level, the vehicle selection, the first level of each mode, and back to the menu.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/platform/app.h"
#include "engine/ui/ui.h"
#include "game/core/game_constant.h"
#include "kits/ads/ads.h"
#include "scenes/registry.h"
#include "support/frames.h"
#include "support/process_state.h"

namespace {

using testing_support::kFrame;

class FrontEndFlowTest : public testing_support::FreshProcessTest {
  protected:
    FrontEndFlowTest() {
        scenes::register_all(engine_);
        engine::application().set_system_memory_mb(4096);
    }

    void frame() {
        const engine::Scene* before = &engine_.active_scene();
        engine_.step(kFrame);
        frames_in_scene_ = &engine_.active_scene() == before ? frames_in_scene_ + 1 : 0;
        if (visited_.empty() || visited_.back() != engine_.active_scene_name())
            visited_.push_back(engine_.active_scene_name());
    }
    // The point a player would tap: the centre of the button, when it is shown (a scene is first drawn in
    // its first frame), can be pressed, nothing covers it and no advertisement fills the screen.
    std::optional<engine::Vector2> tap_point(const std::string& name) {
        if (frames_in_scene_ < 1 || kits::ads::AdService::current().on_screen()) return std::nullopt;
        for (const auto& b : engine::ui::visible_buttons())
            if (b.name == name && b.reachable) return b.rect.center();
        return std::nullopt;
    }
    // Waits like a player until the button shows, then taps its position.
    void tap(const std::string& name, double patience = 20) {
        for (double waited = 0; waited < patience; waited += kFrame) {
            if (auto at = tap_point(name)) {
                ASSERT_TRUE(engine::ui::press_button_at(*at)) << name;
                frame();
                return;
            }
            frame();
        }
        FAIL() << "no button " << name << " to press in " << engine_.active_scene_name();
    }
    void wait_for_scene(const std::string& name, double patience = 10) {
        for (double waited = 0; waited < patience && engine_.active_scene_name() != name; waited += kFrame)
            frame();
        ASSERT_EQ(engine_.active_scene_name(), name);
    }
    static int errors() { return static_cast<int>(engine::console::count(engine::console::Level::Error)); }

    engine::Engine engine_;
    std::vector<std::string> visited_;
    int frames_in_scene_ = 0;  // whole frames the active scene has run
};

TEST_F(FrontEndFlowTest, FromTheSplashIntoTheFirstLevelOfEachModeAndBackToTheMenu) {
    struct Mode {
        const char* button;
        const char* level_slot;
        const char* other_slot;
        int mode;
    };
    const std::vector<Mode> modes = {{"MissionMode", "Level_1", "BLevel_1", 0},
                                     {"BuildingMode", "BLevel_1", "Level_1", 1}};

    ASSERT_TRUE(engine_.open_scene(scenes::kFirstScene));
    frame();
    tap("Accept");
    wait_for_scene("MainMenu");

    for (const Mode& m : modes) {
        SCOPED_TRACE(m.button);
        tap("Play");
        tap(m.button);
        tap("LevelButton_1");
        wait_for_scene("SelectionScene");
        EXPECT_EQ(errors(), 0);
        tap("Select");
        wait_for_scene("GamePlay");
        frame();
        EXPECT_EQ(engine_.store().get(GameConstant::SelectedMode), m.mode);
        EXPECT_EQ(engine_.store().get(GameConstant::CurrentLevel), 0);
        EXPECT_EQ(engine_.store().get(GameConstant::SelectedTruckSelection), 0);
        ASSERT_NE(engine_.find_object(m.level_slot), nullptr);
        EXPECT_TRUE(engine_.find_object(m.level_slot)->active_self());
        EXPECT_FALSE(engine_.find_object(m.other_slot)->active_self());

        tap("PauseButton", 30);
        tap("Home");
        wait_for_scene("MainMenu");
        EXPECT_TRUE(engine::ui::is_text_visible("Fire Rescue"));
    }

    const std::vector<std::string> once = {"Loading",        "MainMenu", "Loading",
                                           "SelectionScene", "Loading",  "GamePlay"};
    std::vector<std::string> expected = {"Splash"};
    for (int pass = 0; pass < 2; ++pass) expected.insert(expected.end(), once.begin(), once.end());
    expected.insert(expected.end(), {"Loading", "MainMenu"});
    EXPECT_EQ(visited_, expected);
}

}  // namespace
