// A traffic car on a waypoint loop that stops for whatever enters the trigger volume ahead of it.
//
// On the car, beside its waypoint follower; the trigger volume is on the car or on a child of it. Every
// 0.5 s ("Movement") a moving follower is set to 3 units per second and a stopped one stays stopped; the
// same value spins the wheels, in degrees per frame, after every frame's per-frame calls. A body entering
// the trigger stops the follower (animator bool "idle" on, when the car has an animator); each body
// leaving schedules its own resume 2 s of game time later at desireSpeed ("idle" off), also while another
// body is still inside.
//
// Owns nothing: the wheels and the follower are scene objects held through checked references. Must not:
// test them (a missing one ends that call with one error line), or allocate in its per-frame step.
#pragma once

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/physics/physics.h"
#include "kits/waypoints/waypoints.h"

class trafficCarHandler : public engine::Component {
    ENGINE_METHODS(trafficCarHandler, engine::Component)
  public:
    engine::Array<engine::Ref<engine::Transform>> Wheels;  // spun about their own x axes
    float speed = 0;        // wheel spin, degrees per frame; also the follower speed "Movement" writes
    float desireSpeed = 0;  // follower speed restored 2 s after a body leaves, units per second
    engine::Ref<kits::waypoints::WaypointFollower> traveler;  // on this object, taken at start

    // Repeating "Movement" from 0.5 s, every 0.5 s; traveler := the follower on this object.
    void on_start() override;
    // Wheels turn by `speed` degrees about their own x axes.
    void on_late_frame() override;
    // Stop: follower speed 0, "idle" on.
    void on_trigger_enter(engine::Collider& other) override;
    // A resume 2 s later.
    void on_trigger_exit(engine::Collider& other) override;

    // speed := 0 when the follower stands (speed exactly 0), else 3; follower speed := speed.
    void Movement();

  private:
    engine::Sequence resume_after_exit();
};
