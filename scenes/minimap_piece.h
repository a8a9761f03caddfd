// Scene piece: the gameplay scene's minimap set.
//
// Builds the route (a root object "MinimapRoute"), the on-screen minimap ("MiniMap", a UI element in the
// top-right corner of the given canvas carrying the renderer, which draws the route and shows camera 0 to
// begin with) and three top-down minimap cameras ("MinimapCamera_ThirdPerson", "_Truck", "_Helicopter"),
// one per player role in role order, and returns them as the holder's MiniMap record.
//
// Data only: objects, components and field values. The route's ends stay absent; the change of control
// and the objectives point them. Must not: hold game logic, or decide which camera is shown later.
#pragma once

#include <array>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/math/math.h"
#include "game/core/single_resposible.h"

namespace scenes {

struct MinimapOptions {
    // What each role's camera rides above (firefighter, truck, helicopter); an absent one stays put.
    std::array<engine::Ref<engine::Transform>, 3> targets;
    // Half the ground distance each role's camera shows, world units (> 0): a vehicle sees further.
    std::array<float, 3> view_sizes{30, 60, 90};
    // Height above the target at which the cameras ride, world units.
    float camera_height = 60;
    // The minimap's size on the canvas and its centre's offset from the canvas's top-right corner,
    // canvas units: below the pause and radio buttons of the top bar, itself below the top banner.
    engine::Vector2 size{360, 360};
    engine::Vector2 offset{-220, -490};
};

// Builds the set in the scene being built (or the active scene); the minimap element goes under
// `canvas`, which must be a UI element or a canvas. The record's camera array has exactly three entries.
MiniMap build_minimap(engine::SceneObject& canvas, const MinimapOptions& options = {});

}  // namespace scenes
