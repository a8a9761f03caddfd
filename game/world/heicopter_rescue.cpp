/*
 * Seats whatever enters the trigger by copying the seat's pose and freezing the body.
 */
#include "game/world/heicopter_rescue.h"

ENGINE_METHOD_TABLE(HeicopterRescue) {}

void HeicopterRescue::on_trigger_enter(engine::Collider& other) {
    // Dereferenced before anything changes, so a missing seat leaves the entering object
    // untouched.
    engine::Transform& seat = *Position;
    seat.object().set_active(true);
    other.transform().set_position(seat.position());
    other.transform().set_rotation(seat.rotation());
    if (auto* body = other.object().get_component<engine::Rigidbody>())
        body->set_constraints(engine::freeze::kAll);
}
