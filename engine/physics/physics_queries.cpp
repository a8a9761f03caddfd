// Queries: ray casts and sphere overlaps against every member.
#include "engine/physics/physics_internal.h"

namespace engine {

// Runs read_pose on the slots listed in fresh that still have a collider. Each query calls this
// before it looks at a shape; the list itself is left as it was.
void PhysicsWorld::State::refresh_fresh() {
    for (uint32_t idx : fresh) {
        Slot& s = slots[idx];
        if (s.collider) read_pose(s);
    }
}

std::optional<RaycastHit> PhysicsWorld::raycast(Vector3 origin, Vector3 direction, float max_distance,
                                                uint32_t layer_mask, bool hit_triggers) {
    const float len = length(direction);
    // Written as negated comparisons so that NaN fails them too. An infinite max_distance passes.
    if (!(len > 0) || !std::isfinite(len) || !finite(origin) || !(max_distance >= 0)) return std::nullopt;
    // With unit length, t is a world distance: direction (0, 0, 5) with max_distance 10 reaches 10
    // units, not 50.
    const Vector3 d = direction * (1.0f / len);
    State& s = *s_;
    s.refresh_fresh();
    float best = max_distance;
    int64_t best_slot = -1;
    Vector3 best_normal;
    s.ray_candidates(origin, d, max_distance, [&](uint32_t idx, float& limit) {
        const auto& slot = s.slots[idx];
        if (!s.eligible(slot, layer_mask, hit_triggers)) return;
        float t = 0;
        Vector3 n;
        // The nearest hit so far is also the reach for the next shape. A first hit at exactly
        // max_distance counts, through best_slot < 0; after that an equal distance doesn't replace
        // the one held. Shapes that contain the origin give no hit.
        if (geom::raycast(slot.shape, origin, d, best, t, n) && (best_slot < 0 || t < best)) {
            best = t;
            best_slot = idx;
            best_normal = n;
            limit = best;
        }
    });
    if (best_slot < 0) return std::nullopt;
    RaycastHit hit;
    hit.collider = Ref<Collider>(s.slots[static_cast<std::size_t>(best_slot)].collider);
    hit.point = origin + d * best;
    hit.normal = best_normal;
    hit.distance = best;
    return hit;
}

std::vector<RaycastHit> PhysicsWorld::raycast_all(Vector3 origin, Vector3 direction, float max_distance,
                                                  uint32_t layer_mask, bool hit_triggers) {
    std::vector<RaycastHit> hits;
    const float len = length(direction);
    if (!(len > 0) || !std::isfinite(len) || !finite(origin) || !(max_distance >= 0)) return hits;
    const Vector3 d = direction * (1.0f / len);
    State& s = *s_;
    s.refresh_fresh();
    // The limit stays untouched here, since shortening it could drop hits further along.
    s.ray_candidates(origin, d, max_distance, [&](uint32_t idx, float&) {
        const auto& slot = s.slots[idx];
        if (!s.eligible(slot, layer_mask, hit_triggers)) return;
        float t = 0;
        Vector3 n;
        if (geom::raycast(slot.shape, origin, d, max_distance, t, n))
            hits.push_back({Ref<Collider>(slot.collider), origin + d * t, n, t});
    });
    // Hits at equal distances come out in no fixed order.
    std::sort(hits.begin(), hits.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

std::vector<Ref<Collider>> PhysicsWorld::overlap_sphere(Vector3 center, float radius, uint32_t layer_mask,
                                                        bool hit_triggers) {
    std::vector<Ref<Collider>> out;
    if (!(radius >= 0) || !std::isfinite(radius) || !finite(center)) return out;
    State& s = *s_;
    s.refresh_fresh();
    geom::Shape probe;
    probe.kind = geom::ShapeKind::Sphere;
    probe.center = center;
    probe.radius = radius;
    const Aabb box = geom::bounds(probe);
    auto test = [&](uint32_t idx) {
        const auto& slot = s.slots[idx];
        if (!s.eligible(slot, layer_mask, hit_triggers)) return;
        geom::Manifold m;
        // Touching counts: a probe of radius 1 whose centre is 3 from that of a sphere of radius 2
        // has separation 3 - 1 - 2 = 0.
        if (geom::collide(probe, slot.shape, 0, m) && m.separation <= 0)
            out.push_back(Ref<Collider>(slot.collider));
    };
    s.settled_overlapping(box, test);
    // find_pairs refreshes the boxes in these entries only when it runs, so the slot's own box is
    // tested.
    for (const LooseEntry& e : s.loose)
        if (s.slots[e.slot].where == kLoose && s.slots[e.slot].box.overlaps(box)) test(e.slot);
    return out;
}

}  // namespace engine
