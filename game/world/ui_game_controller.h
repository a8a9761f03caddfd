// The helicopter's information panel: open when its object starts, closed and reopened by buttons.
//
// While the panel is open the engine-force label and the restart and info buttons are hidden; while it is
// closed they show. RestartGame does nothing.
//
// Owns nothing: the four objects are scene references. Must not: write EngineForceView (its text is the
// scene's), or test the objects (a missing one ends the call with one error line).
#pragma once

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/ui/ui.h"

class UIGameController : public engine::Component {
    ENGINE_METHODS(UIGameController, engine::Component)
  public:
    engine::Ref<engine::Text> EngineForceView;
    engine::Ref<engine::SceneObject> RestartButton;
    engine::Ref<engine::SceneObject> InfoButton;
    engine::Ref<engine::SceneObject> InfoPanel;
    // The first one started while none lives; nothing reads it.
    static inline engine::Ref<UIGameController> runtime;

    // Takes runtime when it is empty, then opens the panel.
    void on_start() override;

    // For buttons, by name: "ShowInfoPanel" (bool), "ShowInfo", "HideInfo", "RestartGame".
    void ShowInfoPanel(bool show);
    void ShowInfo() { ShowInfoPanel(true); }
    void HideInfo() { ShowInfoPanel(false); }
    void RestartGame() {}
};
