/*
 * Eases this object's position and heading toward the target's in each physics step, blending by a
 * rate multiplied by the step time.
 */
#include "game/world/follow_target_camera.h"

#include "engine/core/engine.h"
#include "engine/math/math.h"

void FollowTargetCamera::on_physics_step() {
    using engine::Quaternion;
    using engine::Vector3;
    engine::Transform* target = Target.get();
    if (!target) return;
    const float dt = static_cast<float>(engine::Time::fixed_delta());

    Vector3 d = target->rotation() * Vector3::forward();
    d.y = 0;
    // Straight up or down leaves only rounding noise, which has no heading worth following.
    d = d.magnitude() > engine::mathf::kEpsilon ? d.normalized() : Vector3::forward();

    engine::Transform& t = transform();
    // At a rate of 5 and a step of 0.02 the factor is 0.1, a tenth of the remaining distance; the
    // clamp keeps a large rate from overshooting.
    t.set_position(Vector3::lerp(t.position(), target->position(),
                                 engine::mathf::clamp(PositionFolowForce * dt, 0.0f, 1.0f)));
    t.set_rotation(Quaternion::slerp(t.rotation(), Quaternion::look_rotation(d),
                                     engine::mathf::clamp(RotationFolowForce * dt, 0.0f, 1.0f)));
}
