/*
 * Faces an object toward its target in the late step, by easing or in one go.
 */
#include "game/world/look_at_target_controller.h"

#include "engine/core/engine.h"
#include "engine/math/math.h"

void LookAtTargetController::on_late_frame() {
    engine::Transform* target = Target.get();
    if (!target) return;
    engine::Transform& t = transform();
    if (smooth) {
        const engine::Quaternion look = engine::Quaternion::look_rotation(target->position() - t.position());
        // At 0.02 s per frame, damping 6 covers 0.12 of the remaining turn, so the step shrinks as
        // the object closes in.
        t.set_rotation(engine::Quaternion::slerp(t.rotation(), look,
                                                 static_cast<float>(engine::Time::delta()) * damping));
    } else {
        t.look_at(*target);
    }
}
