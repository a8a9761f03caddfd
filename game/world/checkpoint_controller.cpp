/*
 * Walks a list of checkpoints one at a time. on_start hides them all and arms the first; each
 * event from the armed one advances the index and arms the next, until the list runs out.
 * subscription_ belongs to CurrentCheckpoint, so the old one must be unsubscribed before that
 * reference is replaced.
 */
#include "game/world/checkpoint_controller.h"

void CheckpointController::on_start() {
    if (CheckpointsList.empty()) return;
    for (auto& c : CheckpointsList) c->object().set_active(false);
    CheckpointId = 0;
    SetCurrentCheckpoint(*CheckpointsList[0]);
}

void CheckpointController::on_destroy() {
    stop_listening();
}

void CheckpointController::stop_listening() {
    if (Checkpoint* current = CurrentCheckpoint.get())
        current->CheckpointActivated.unsubscribe(subscription_);
    subscription_ = 0;
}

void CheckpointController::SetCurrentCheckpoint(Checkpoint& checkpoint) {
    if (Checkpoint* current = CurrentCheckpoint.get()) {
        current->object().set_active(false);
        stop_listening();
    }
    CurrentCheckpoint = checkpoint;
    // Through a checked reference, so a controller destroyed first is never called.
    subscription_ =
        checkpoint.CheckpointActivated.subscribe([self = engine::Ref<CheckpointController>(this)] {
            if (CheckpointController* c = self.get()) c->CheckpointActivated();
        });
    Arrow->Target = checkpoint.transform();
    // Comes last, so that the handler is attached before the checkpoint becomes active.
    checkpoint.object().set_active(true);
}

void CheckpointController::CheckpointActivated() {
    // With three checkpoints the index goes 0, 1, 2 and then 3, where the bound test fails and the
    // course ends.
    ++CheckpointId;
    if (CheckpointId < CheckpointsList.size()) {
        SetCurrentCheckpoint(*CheckpointsList[CheckpointId]);
        return;
    }
    CurrentCheckpoint->object().set_active(false);
    stop_listening();
    Arrow->object().set_active(false);
}
