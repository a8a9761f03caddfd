/*
 * Answers two questions about the current world, one by comparing a point with the boxes of road
 * pieces and the other by casting rays. Both select objects by layer name, so a piece on the wrong
 * layer changes the answer.
 */
#include "support/level_world.h"

#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/media/render.h"
#include "engine/physics/physics.h"

namespace testing_support {

using engine::Vector3;

bool on_road(Vector3 p) {
    const int road = engine::layer_by_name("Road");
    for (const auto& o : engine::Engine::current().active_scene().objects()) {
        if (o->layer() != road || !o->active_in_hierarchy()) continue;
        const auto* shape = o->get_component<engine::Shape>();
        if (!shape) continue;
        const Vector3 c = o->transform().position();
        const Vector3 h = shape->size * 0.5f;
        if (p.x >= c.x - h.x && p.x <= c.x + h.x && p.z >= c.z - h.z && p.z <= c.z + h.z) return true;
    }
    return false;
}

std::string blocked_walk(Vector3 from, Vector3 to) {
    // Levels the rays, so the heights passed in do not matter.
    from.y = to.y = 1.0f;
    const float length = Vector3::distance(from, to);
    // Inverted mask: a newly added layer counts as solid unless it is listed here.
    const uint32_t solids = ~engine::layer_mask({"Ground", "Player"});
    for (float side : {-0.35f, 0.0f, 0.35f}) {  // both shoulders and the middle
        const Vector3 across = Vector3::cross(Vector3::up(), (to - from).normalized()) * side;
        // Returns the first ray's hit in the order of the sides, not the nearest of the three.
        if (auto hit = engine::physics().raycast(from + across, to - from, length, solids))
            return hit->collider->object().name();
    }
    return "";
}

}  // namespace testing_support
