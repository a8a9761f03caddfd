// The real menu and selection scenes as the game reaches them: the advertising facade and the audio service
// up and settled for 2 s (the splash leaves them), "MainMenu" and "SelectionScene" registered, and a stand-in
// "Loading" holding only "LoadingMarker", so a scene change stops there. Each test gets its own engine and
// the process-wide state of a fresh launch; the fixture opens no scene.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/ui/ui.h"
#include "game/ads/ads_manager.h"
#include "game/core/game_constant.h"
#include "game/core/sound_manager.h"
#include "game/frontend/main_menu_controller.h"
#include "game/frontend/player_selection.h"
#include "scenes/ads_manager_piece.h"
#include "scenes/audio_service_piece.h"
#include "scenes/main_menu_scene.h"
#include "scenes/selection_scene.h"
#include "support/console_lines.h"
#include "support/frames.h"
#include "support/process_state.h"

namespace testing_support {

class FrontEndTest : public FreshProcessTest {
  protected:
    static constexpr double kFrame = testing_support::kFrame;

    FrontEndTest() {
        e.register_scene("MainMenu", scenes::build_main_menu_scene);
        e.register_scene("SelectionScene", scenes::build_selection_scene);
        e.register_scene("Loading", [] { engine::create_object("LoadingMarker"); });
        scenes::build_ads_manager();
        scenes::build_audio_service();
        e.run_seconds(2.0, kFrame);
        engine::console::clear();
    }

    // Opens the scene (its builder runs, nothing has started yet).
    void open_unstarted(const std::string& name) { ASSERT_TRUE(e.open_scene(name)) << name; }
    // Opens the scene and runs its first frame, in which it starts.
    void open(const std::string& name) {
        open_unstarted(name);
        e.step(kFrame);
    }
    void run(double seconds) { e.run_seconds(seconds, kFrame); }

    MainMenuController& menu() { return MainMenuController::instance.checked(); }
    PlayerSelection& selection() { return PlayerSelection::instance.checked(); }
    engine::KeyValueStore& store() { return e.store(); }
    int coins() { return e.store().get(GameConstant::Coin); }

    engine::SceneObject& object(const std::string& name) {
        engine::SceneObject* o = e.find_object(name);
        if (!o) throw std::runtime_error("no object " + name);
        return *o;
    }
    // The button of that name as a player sees it, when it is shown and can be pressed.
    std::optional<engine::ui::ButtonInfo> shown(const std::string& name) {
        for (auto& b : engine::ui::visible_buttons())
            if (b.name == name) return b;
        return std::nullopt;
    }
    // Presses like a player: at the centre of the button's rectangle on screen, if nothing covers it.
    bool press(const std::string& name) {
        auto b = shown(name);
        return b && b->reachable && engine::ui::press_button_at(b->rect.center());
    }

    static int count_lines(const std::string& text) {
        int n = 0;
        for (const auto& line : engine::console::lines()) n += line.text == text;
        return n;
    }
    static std::vector<std::string> errors() { return testing_support::error_lines(); }
    // Button clicks played so far.
    int clicks() {
        int n = 0;
        for (const auto& p : e.service<engine::AudioService>().plays()) n += p.clip == "ButtonClick";
        return n;
    }
    // Interstitials the facade has shown so far.
    static int interstitials() { return count_lines("showing ads interstitial "); }

    engine::Engine e;
};

}  // namespace testing_support
