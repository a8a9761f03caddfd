// A smoothed follow camera: each frame it closes 5 % of the way to a point fixed in its target's local
// space (or jumps to a world offset from it) and looks at the target or copies its rotation.
//
// The smoothing is per frame, not per second, so the camera lags more at lower frame rates. Which objects
// carry it is scene data; no game code refers to it.
//
// Owns nothing: the target is a scene transform held through a checked reference. Must not: complain about
// a missing target (without one it does nothing).
#pragma once

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/math/math.h"

class FollowCamera : public engine::Component {
    ENGINE_METHODS(FollowCamera, engine::Component)
  public:
    // What is followed; empty or destroyed: Refresh does nothing.
    engine::Ref<engine::Transform> target;
    // Offset from the target: in its local space (Self) or in world units (World).
    engine::Vector3 offsetPosition;
    // Which space offsetPosition is in; default Self (the smoothed follow).
    engine::Space offsetPositionSpace = engine::Space::Self;
    // True: look at the target; false: copy its world rotation.
    bool lookAt = true;

    // One follow step. Bindable by name as "Refresh".
    void Refresh();
    // Refresh().
    void on_frame() override { Refresh(); }
};
