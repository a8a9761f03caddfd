// A yaw-only camera rig: its pivot turns by the raw "Mouse X" axis each frame and the rig stands on its
// target.
//
// The pivot turns by the axis value in degrees per frame, unscaled by time or by rotationSpeed, so the rate
// depends on the frame rate. Which objects carry it is scene data; no game code refers to it.
//
// Owns nothing: pivot and target are scene transforms held through checked references. Must not: test
// them (a missing Pivot or Target throws MissingReference, ending that call with one error line), or use
// "Mouse Y" or rotationSpeed for anything.
#pragma once

#include "engine/core/handle.h"
#include "engine/core/object.h"

class PlayerCameraScript : public engine::Component {
  public:
    // Transform that yaws with the axis.
    engine::Ref<engine::Transform> Pivot;
    // Transform followed: its rotation is taken when enabled, its position every frame.
    engine::Ref<engine::Transform> Target;
    // Last reads of the touch axes "Mouse X" (degrees this frame) and "Mouse Y" (stored only), -1..1.
    float _mouseX = 0;
    float _mouseY = 0;
    // Scene data; never read.
    float rotationSpeed = 5;

    // Own world rotation := Target's.
    void on_enable() override;
    // Reads both axes; Pivot's yaw += _mouseX degrees; own position := Target's.
    void on_frame() override;
};
