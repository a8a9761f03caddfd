/*
 * Uses the animator's enabled flag as the climbing state. The start sequence and the pointer
 * handlers write it, and on_frame reads it to move the climber and to take or return its gravity.
 * A set held_ marks a body whose gravity was switched off here, so that let_go knows what to
 * restore.
 */
#include "game/world/climb_up.h"

#include "engine/core/engine.h"

ENGINE_METHOD_TABLE(ClimbUp) {}

void ClimbUp::on_start() {
    start_sequence(climb_for_a_moment());
}

engine::Sequence ClimbUp::climb_for_a_moment() {
    Anim->set_enabled(true);
    co_await engine::wait_seconds(0.5);
    Anim->set_enabled(false);
}

void ClimbUp::on_frame() {
    const bool climbing = Anim->enabled();
    hang_on(climbing);
    if (!climbing) return;
    ClimberObj->translate(transform().up() * static_cast<float>(engine::Time::delta()), engine::Space::World);
}

// Without this, gravity pulls a dynamic climber back down faster than the climb lifts it.
void ClimbUp::hang_on(bool climbing) {
    if (!climbing) {
        let_go();
        return;
    }
    if (!held_) {
        auto* body = ClimberObj->object().get_component<engine::Rigidbody>();
        // A kinematic body, or one already without gravity, is never stored in held_, so let_go
        // cannot give it gravity it did not have before.
        if (!body || body->is_kinematic() || !body->use_gravity()) return;
        body->set_use_gravity(false);
        held_ = body;
    }
    const engine::Vector3 v = held_->velocity();
    held_->set_velocity({v.x, 0, v.z});
}

void ClimbUp::let_go() {
    if (engine::Rigidbody* body = held_.get()) body->set_use_gravity(true);
    held_.reset();
}

void ClimbUp::on_disable() {
    let_go();
}

void ClimbUp::on_pointer_down(const engine::PointerEvent&) {
    Anim->set_enabled(true);
}

void ClimbUp::on_pointer_up(const engine::PointerEvent&) {
    Anim->set_enabled(false);
}
