#include "game/world/control_panel.h"

#include <algorithm>

#include "engine/core/engine.h"

void ControlPanel::on_start() {
    keyCodes = {SpeedUp, SpeedDown, Forward, Back, Left, Right, TurnLeft, TurnRight};
    pressed_.reserve(keyCodes.size());
}

void ControlPanel::on_physics_step() {
    pressed_.clear();
    const engine::Input& keys = engine::input();
    // Only the eight places PressedKeyCode names, whatever else a scene put in the list.
    const std::size_t count = std::min<std::size_t>(keyCodes.size(), 8);
    for (std::size_t i = 0; i < count; ++i)
        if (keys.key_held(keyCodes[i])) pressed_.push_back(static_cast<PressedKeyCode>(i));
    if (!KeyPressed.empty()) KeyPressed.invoke(pressed_);
}
