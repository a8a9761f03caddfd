// The helicopter's checkpoint course: shows one checkpoint at a time, in list order, with the arrow
// pointing at it, and moves on each time the current one is entered.
//
// Only the current checkpoint is on and listened to. Entering the last one switches it and the arrow off;
// nothing else happens at the end, and nothing is reported to the level.
//
// Owns nothing: checkpoints and arrow are scene references. Must not: test them (a missing one ends the
// start or the handler at that point with one error line).
#pragma once

#include "engine/core/events.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "game/world/checkpoint.h"
#include "game/world/look_at_target_controller.h"

class CheckpointController : public engine::Component {
  public:
    // The course, in flying order.
    engine::Array<engine::Ref<Checkpoint>> CheckpointsList;
    // Points at the current checkpoint; switched off at the end.
    engine::Ref<LookAtTargetController> Arrow;
    engine::Ref<Checkpoint> CurrentCheckpoint;
    // Index of the current checkpoint in CheckpointsList.
    int CheckpointId = 0;

    // Every checkpoint off, then the first one current; an empty list does nothing.
    void on_start() override;
    void on_destroy() override;

    // The previous current one off and no longer listened to; this one listened to, pointed at and on.
    void SetCurrentCheckpoint(Checkpoint& checkpoint);
    // The current checkpoint was entered: on to the next, or the end of the course.
    void CheckpointActivated();

  private:
    void stop_listening();
    engine::Event<>::Id subscription_ = 0;
};
