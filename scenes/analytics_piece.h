// Scene pieces of the analytics: the facade and the stand-alone start-up check that the first scene
// carries, the hook listener every screen binds to, and the gameplay scene's bindings with its frame-rate
// counter.
//
// Ownership: everything made belongs to the scene being built (or the active scene); the facade moves to
// the persistent scene when it wakes. Must not: hold game logic; bind anything but the listener's hooks.
#pragma once

#include <string>

#include "engine/core/handle.h"
#include "engine/core/object.h"

class FireBaseListener;
class GameplayController;
class MainMenuModel;
class PlayerSelection;

namespace scenes {

// The facade's object "FbAnalytics" and an object "FirebaseIntegration" with the stand-alone check. Built
// before anything that calls a hook, so the hooks find this facade rather than making one.
void build_analytics_start_up();

// A root object "FireBaseListener" carrying the hook listener.
FireBaseListener& build_analytics_listener();

// Binds `opened` and `closed` hooks of `listener` to `panel` being shown and hidden (either may be empty).
void bind_panel_hooks(engine::SceneObject& panel, FireBaseListener& listener, const std::string& opened,
                      const std::string& closed);

// The gameplay scene's analytics: its listener (scene opened and closed, kept in the controller's
// `FBListener`), the pause, completed and failed panels' hooks, the win panel's mode-completed hook, and
// the frame-rate counter in the canvas's top-left corner, under the coin box.
void add_gameplay_analytics(GameplayController& controller, engine::SceneObject& canvas);

// The main menu's analytics: a listener, and the hooks of the main menu screen, the mode and level
// selection screens and the exit panel, each sent as the panel is shown and hidden.
void add_main_menu_analytics(const MainMenuModel& menu);

// The vehicle selection's analytics: a listener, and the truck (or, with `isHelicopter`, helicopter)
// selection screen's hooks, sent as its canvas is shown with the scene and hidden as the scene goes.
void add_selection_analytics(const PlayerSelection& selection);

}  // namespace scenes
