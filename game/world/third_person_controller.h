// A stand-alone rigid-body walker for the firefighter model, driven by the touch axes.
//
// Every physics step it reads "Horizontal" and "Vertical", writes the input strength to the model's
// animator ("Movement"), switches the footstep source on its own object on while the body moves at 0.5 m/s
// or more, sets the body's velocity along the camera's ground plane and turns the object toward the input
// direction. Which objects carry it is scene data; no game code refers to it.
//
// Owns nothing: the animator, camera and body are scene components held through checked references.
// Must not: keep a falling speed (the velocity it writes is flat), or test its references (a missing
// camera, body, animator or footstep source throws MissingReference, which ends that step with one error
// line; what the step already changed stays).
#pragma once

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/math/math.h"
#include "engine/media/animation.h"
#include "engine/physics/physics.h"

class ThirdPersonController : public engine::Component {
  public:
    // The model's animator; its object is moved onto this object every physics step.
    engine::Ref<engine::Animator> _animController;
    // Velocity written to the body in the last movement step, m/s.
    engine::Vector3 _targetMovement;
    // Last reads of the touch axes "Vertical" and "Horizontal", -1..1.
    float _verticalInput = 0;
    float _horizontalInput = 0;
    // Input strength of the last step: min(|h + v|, 1), 0..1.
    float range = 0;
    // Speed at full input, units per second.
    float movementSpeed = 100;
    // Turning factor per second; the turn of one step is rotationSpeed x 0.02 s, held at 1 (a full turn).
    float rotationSpeed = 100;
    // Camera whose forward and right axes orient the input.
    engine::Ref<engine::Transform> CameraObj;
    // The body on this object, taken at start.
    engine::Ref<engine::Rigidbody> player_Rig;
    // Scene data; never read.
    bool isMobile = false;
    // While true every walker skips its movement step; cleared when any walker starts, set by nothing here.
    static inline bool lockPosition = false;

    // Clears lockPosition and takes the Rigidbody of this object into player_Rig (empty when it has none).
    void on_start() override;
    // Animator follow, axes, "Movement", footsteps, movement step (unless locked), turning step.
    void on_physics_step() override;
};
