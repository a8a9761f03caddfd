/*
 * Turns a body entering the trigger into one console line and one event.
 */
#include "game/world/checkpoint.h"

#include "engine/core/console.h"

void Checkpoint::on_trigger_enter(engine::Collider& /*other*/) {
    engine::console::info("Activate");
    if (!CheckpointActivated.empty()) CheckpointActivated.invoke();
}
