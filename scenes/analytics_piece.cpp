/*
 * Ties a listener's hook methods, given by name as strings, to engine objects being shown and
 * hidden. The three screen builders each make a listener of their own and take their panels from
 * fields of the controller, menu or selection passed in, so those fields must be filled before the
 * call. The bindings only wait here: a hook runs later, when its panel changes visibility.
 */
#include "scenes/analytics_piece.h"

#include "engine/core/engine.h"
#include "engine/ui/ui.h"
#include "engine/ui/visibility_events.h"
#include "game/analytics/fb_analytics.h"
#include "game/analytics/fire_base_listener.h"
#include "game/analytics/firebase_integration.h"
#include "game/analytics/fpscounterscript.h"
#include "game/core/gameplay_controller.h"
#include "game/frontend/main_menu_model.h"
#include "game/frontend/player_selection.h"
#include "scenes/build_helpers.h"

namespace scenes {

// The two components sit on separate root objects, so moving or removing one object does not carry
// the other along.
void build_analytics_start_up() {
    empty_object("FbAnalytics", {0, 0, 0}).add_component<FbAnalytics>();
    empty_object("FirebaseIntegration", {0, 0, 0}).add_component<FirebaseIntegration>();
}

FireBaseListener& build_analytics_listener() {
    return empty_object("FireBaseListener", {0, 0, 0}).add_component<FireBaseListener>();
}

void bind_panel_hooks(engine::SceneObject& panel, FireBaseListener& listener, const std::string& opened,
                      const std::string& closed) {
    auto& events = panel.add_component<engine::VisibilityEvents>();
    // The events component receives the listener only as a plain Component, so the strings alone
    // pick the method. The compiler cannot check them: renaming a hook in the listener means
    // changing its string here too.
    const engine::Ref<engine::Component> target(listener);
    // An empty name leaves that side unbound. The win panel uses this: it passes a hook for being
    // shown and "" for being hidden, so closing it calls nothing.
    if (!opened.empty()) events.bind_shown(target, opened);
    if (!closed.empty()) events.bind_hidden(target, closed);
}

void add_gameplay_analytics(GameplayController& controller, engine::SceneObject& canvas) {
    FireBaseListener& listener = build_analytics_listener();
    controller.FBListener = engine::Ref<engine::Component>(listener);
    // The listener reads the mode and level as the scene starts; the same start sends the level-start
    // event a second later, and the scene unloading sends the closed one.
    bind_panel_hooks(listener.object(), listener, "GamePlay_Scene_Opened", "GamePlay_Scene_Closed");
    bind_panel_hooks(controller.LevelPausePanel.checked(), listener, "Pause_Panel_Opened",
                     "Pause_Panel_Closed");
    bind_panel_hooks(controller.LevelCompletedPanel.checked(), listener, "LevelComplete_Panel_Opened",
                     "LevelComplete_Panel_Closed");
    bind_panel_hooks(controller.LevelFailedPanel.checked(), listener, "LevelFailed_Panel_Opened",
                     "LevelFailed_Panel_Closed");
    // The win panel opens the completion sequence: the level's mode result.
    bind_panel_hooks(controller.WinPanel.checked(), listener, "Current_Mode_Completed", "");

    // Under the coins at the left end of the HUD's top row.
    engine::Text& fps = text("FpsText", canvas, "", {150, -(kBelowTopBanner + 145)}, {260, 60}, 34, kTopLeft);
    // The text's centre lies 150 units from the left edge and 176 + 145 = 321 below the top, so
    // its 260 x 60 box spans x 20 to 280. Left alignment keeps the text starting at 20 however
    // long it gets.
    fps.set_alignment(engine::TextAlign::Left);
    fps.object().add_component<fpscounterscript>().fpsText = fps;
}

void add_main_menu_analytics(const MainMenuModel& menu) {
    FireBaseListener& listener = build_analytics_listener();
    bind_panel_hooks(menu.MainMenuPanel.checked(), listener, "MenuScreenOpen", "MenuScreenClose");
    bind_panel_hooks(menu.ModeSelectionPanel.checked(), listener, "ModeSelectionOpen", "ModeSelectionClose");
    bind_panel_hooks(menu.LevelSelectionPanel.checked(), listener, "LevelSelectionOpen",
                     "LevelSelectionClose");
    bind_panel_hooks(menu.ExitPanel.checked(), listener, "Exit_Panel_Opened", "Exit_Panel_Closed");
}

void add_selection_analytics(const PlayerSelection& selection) {
    FireBaseListener& listener = build_analytics_listener();
    // Both cases bind the same canvas and differ only in the hook names. The flag is read once,
    // here, so changing it later does not rebind anything.
    if (selection.isHelicopter)
        bind_panel_hooks(selection.MainCanvas.checked(), listener, "HelicopterSelectionOpen",
                         "HelicopterSelectionClose");
    else
        bind_panel_hooks(selection.MainCanvas.checked(), listener, "FireTruckSelectionOpen",
                         "FireTruckSelectionClose");
}

}  // namespace scenes
