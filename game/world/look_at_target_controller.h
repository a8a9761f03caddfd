// Turns its object toward a target after every frame's updates: the checkpoint course's arrow.
//
// With smooth it eases toward the target by frame time x damping each frame; without, it faces it at
// once. Without a target it does nothing.
//
// Owns nothing. Must not: move its object.
#pragma once

#include "engine/core/handle.h"
#include "engine/core/object.h"

class LookAtTargetController : public engine::Component {
  public:
    // What to face; empty or destroyed: nothing happens.
    engine::Ref<engine::Transform> Target;
    bool smooth = true;
    // Easing rate per second.
    float damping = 6;

    void on_late_frame() override;
};
