/*
 * Copies the target's world rotation each frame, and its position only while the target is active.
 */
#include "game/world/fire_pipe_handler.h"

void FirePipeHandler::on_frame() {
    engine::Transform& target = *Target;
    if (target.object().active_in_hierarchy()) transform().set_position(target.position());
    transform().set_rotation(target.rotation());
}
