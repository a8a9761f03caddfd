// The helicopter's camera holder: every physics step it eases onto its target's position and turns toward
// the target's heading, ignoring its pitch and roll. A child camera object gives the view its offset.
//
// A target pointing straight up or down has no heading; world forward is used then. Without a target the
// step does nothing.
//
// Owns nothing. Must not: move the target.
#pragma once

#include "engine/core/handle.h"
#include "engine/core/object.h"

class FollowTargetCamera : public engine::Component {
  public:
    engine::Ref<engine::Transform> Target;
    // Position easing rate, per second.
    float PositionFolowForce = 5;
    // Rotation easing rate, per second.
    float RotationFolowForce = 5;

    void on_physics_step() override;
};
