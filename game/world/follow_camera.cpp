/*
 * Makes one follow step per call, position first and rotation second, so look_at aims from where
 * the camera has just moved.
 */
#include "game/world/follow_camera.h"

ENGINE_METHOD_TABLE(FollowCamera) {
    t.method("Refresh", &FollowCamera::Refresh);
}

void FollowCamera::Refresh() {
    engine::Transform* t = target.get();
    if (!t) return;
    if (offsetPositionSpace == engine::Space::Self) {
        const engine::Vector3 p = transform().position();
        const engine::Vector3 q = t->transform_point(offsetPosition);
        // From 10 units away one call covers 0.5 and leaves 9.5.
        transform().set_position(p + (q - p) * 0.05f);
    } else {
        transform().set_position(t->position() + offsetPosition);
    }
    if (lookAt) {
        transform().look_at(*t);
    } else {
        transform().set_rotation(t->rotation());
    }
}
