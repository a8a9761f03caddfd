// A scene hook: lists of callbacks that the scene wires to an object's start, enable, disable and destroy.
//
// Each list runs its callbacks in the order they were added, each inside the engine's exception boundary,
// so one that fails writes one error line and the rest still run. Scene builders fill the lists while
// building; nothing in the game adds to them at run time.
//
// Owns the callbacks; what they refer to is the scene's, held by them through checked references. Must
// not: run a list from anywhere but its own lifecycle call.
#pragma once

#include "engine/core/object.h"
#include "engine/ui/ui.h"

class Enable_Disable_Handler : public engine::Component {
    ENGINE_METHODS(Enable_Disable_Handler, engine::Component)
  public:
    using SceneEvent = engine::GuardedEvent<>;

    SceneEvent start{"Enable_Disable_Handler start", this};
    SceneEvent onEnable{"Enable_Disable_Handler onEnable", this};
    SceneEvent onDisable{"Enable_Disable_Handler onDisable", this};
    SceneEvent onDestroy{"Enable_Disable_Handler onDestroy", this};

    void on_start() override { start.invoke(); }
    void on_enable() override { onEnable.invoke(); }
    void on_disable() override { onDisable.invoke(); }
    void on_destroy() override { onDestroy.invoke(); }
};
