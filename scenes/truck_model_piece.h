// Scene piece: a fire truck to look at, for the screens that show trucks standing still (the main menu's
// display truck, the selection's garage). Only drawn shapes; nothing drives it.
//
// The root stands where the wheels touch the ground, facing its local forward axis, and carries a Shape of
// kind None; the body, cab, ladder, light bar and wheels are children with their own shapes. Truck `index`
// has the colour of the truck of that index in play, so the one shown is the one driven.
//
// Ownership: everything belongs to the scene being built. Must not: add physics, controllers or cameras.
#pragma once

#include <string>

#include "engine/core/object.h"
#include "engine/math/color.h"
#include "engine/math/math.h"

namespace scenes {

// The body colour of truck `index` (0-based; indices past the palette repeat it).
engine::Color truck_color(int index);

// Builds the truck named `name` at `position` (local to `parent` when given), turned `yaw_deg` degrees
// about the up axis, and returns its root.
engine::SceneObject& build_truck_model(const std::string& name, int index, engine::Vector3 position,
                                       float yaw_deg, engine::SceneObject* parent = nullptr);

}  // namespace scenes
