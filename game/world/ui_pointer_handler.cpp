/*
 * Latches pointer presses into a flag and turns that flag into a number once per frame for the
 * flight controls.
 */
#include "game/world/ui_pointer_handler.h"

void UIPointerHandler::on_pointer_down(const engine::PointerEvent& /*event*/) {
    isWorking = true;
}

void UIPointerHandler::on_pointer_up(const engine::PointerEvent& /*event*/) {
    isWorking = false;
}

void UIPointerHandler::on_frame() {
    Values = isWorking ? 2 : 0;
}

void UIPointerHandler::on_disable() {
    isWorking = false;
    Values = 0;
}
