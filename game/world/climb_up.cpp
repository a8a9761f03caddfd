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
    if (!Anim->enabled()) return;
    ClimberObj->translate(transform().up() * static_cast<float>(engine::Time::delta()), engine::Space::World);
}

void ClimbUp::on_pointer_down(const engine::PointerEvent&) {
    Anim->set_enabled(true);
}

void ClimbUp::on_pointer_up(const engine::PointerEvent&) {
    Anim->set_enabled(false);
}
