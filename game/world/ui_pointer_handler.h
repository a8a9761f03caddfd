// A hold button of the helicopter's on-screen controls: pressed while a pointer is down on it.
//
// The pointer sets isWorking at once; Values follows it in the button's own frame call (2 while pressed,
// 0 otherwise), so the flight controller sees a press from the next frame on. Letting go, or the button
// going off while pressed, clears both.
//
// Owns nothing. Must not: invoke Action or ResetPointer (they exist for bindings and are never raised).
#pragma once

#include "engine/core/events.h"
#include "engine/ui/ui.h"

class UIPointerHandler : public engine::PointerHandler {
  public:
    // Bindable events; nothing raises them.
    engine::Event<> Action;
    engine::Event<> ResetPointer;
    // True from pointer down to pointer up.
    bool isWorking = false;
    // 2 while pressed, 0 otherwise; updated every frame.
    int Values = 0;

    void on_pointer_down(const engine::PointerEvent& event) override;
    void on_pointer_up(const engine::PointerEvent& event) override;
    void on_frame() override;
    // A button switched off mid-press would stay pressed forever: it lets go instead.
    void on_disable() override;
};
