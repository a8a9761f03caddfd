// One ring of the helicopter's checkpoint course: a trigger volume that reports every body entering it.
//
// Each entry writes "Activate" to the console and raises CheckpointActivated when something listens;
// repeated entries all count. Needs a trigger collider on its own object.
//
// Owns nothing. Must not: switch itself off (the course controller does that).
#pragma once

#include "engine/core/events.h"
#include "engine/core/object.h"
#include "engine/physics/physics.h"

class Checkpoint : public engine::Component {
  public:
    // Raised on each entry while it has a subscriber.
    engine::Event<> CheckpointActivated;

    void on_trigger_enter(engine::Collider& other) override;
};
