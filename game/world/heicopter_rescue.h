// The helicopter's rescue seat: whatever enters its trigger volume is put on the seat and held there.
//
// On an object with a trigger volume. Any entering collider (there is no filter) switches the seat's
// object on, is moved to the seat's position and rotation, and the rigid body on the collider's own object,
// if it has one, gets all six axes frozen; a body without one is only moved.
//
// Owns nothing: the seat is a scene transform held through a checked reference; the canvas and camera are
// scene data nothing reads. Must not: test the seat (a missing one ends that entry with one error line).
#pragma once

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/physics/physics.h"

class HeicopterRescue : public engine::Component {
    ENGINE_METHODS(HeicopterRescue, engine::Component)
  public:
    engine::Ref<engine::Transform> Position;            // the seat
    engine::Ref<engine::SceneObject> HelicopterCanvas;  // never read
    engine::Ref<engine::SceneObject> HelicopterCamera;  // never read

    // Seat on; the entering collider's transform to the seat's pose; its own body frozen on every axis.
    void on_trigger_enter(engine::Collider& other) override;
};
