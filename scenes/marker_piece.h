// Scene piece: one objective marker as the levels author it.
//
// Builds a root object carrying a ReachMe and its trigger volume (a sphere, or an upright box, on the
// layer "Trigger"), with a flat glowing ring as its first child (the part the marker hides when reached)
// and, when a canvas is given, the on-screen pointer: a TargetIndicator on the marker with its image and
// distance label on that canvas. The marker starts switched off; a level's objective switches it on.
//
// Data only: objects, components and field values. Must not: hold game logic, or switch the marker on.
#pragma once

#include <string>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/math/color.h"
#include "engine/math/math.h"
#include "game/core/reach_me.h"
#include "game/core/single_resposible.h"

namespace scenes {

struct MarkerOptions {
    std::string name = "ReachMe";
    // Canvas (or UI element) for the on-screen pointer; nullptr builds the marker without one.
    engine::SceneObject* canvas = nullptr;
    // An upright box of 2 x radius on each side instead of a sphere of `radius`.
    bool box_volume = false;
    engine::Color ring_color = engine::Color::from_rgba8(255, 214, 40, 190);
    // Objects switched on / off when the marker is reached, in array order.
    engine::Array<engine::Ref<engine::SceneObject>> after_reached;
    engine::Array<engine::Ref<engine::SceneObject>> disable_on_reach;
    // The task fields DoTask reads.
    PlayerAction::Actions task = PlayerAction::Actions::Just_Reach;
    engine::Ref<engine::Transform> next_spawn;
    engine::Ref<engine::SceneObject> side_action_object;
    engine::Ref<SingleResposible> resposible;
};

// The minimum volume radius, world units; smaller, negative or non-finite radii are raised to it.
inline constexpr float kMinMarkerRadius = 0.1f;

// Builds the marker at world `position` with a volume of `radius` (world units) in the scene being built
// (or the active scene) and returns its object, switched off. Its first child is the ring ("Ring").
engine::SceneObject& build_marker(engine::Vector3 position, float radius, const MarkerOptions& options = {});

}  // namespace scenes
