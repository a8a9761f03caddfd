/*
 * Turns the active, enabled shapes and meshes of the scene into world-space boxes and answers
 * geometric questions about them. drawn_shapes() walks the loaded objects and passes each box
 * through add_box(), which fixes its layer, its half axes and its vertical span. Callers then sort
 * the results by layer, blocks_walking() or as_ramp(), and take outline() or footprint_size() for
 * work on the ground plane, where a Vector2 holds world x and z. Nothing is cached, so each call
 * to drawn_shapes() walks the scene again.
 */
#include "app/autopilot/world_view.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/layers.h"
#include "engine/media/render.h"

namespace app::autopilot {

namespace {

using engine::finite;

using engine::Vector2;
using engine::Vector3;

// The full size of the box a shape of this kind fills, before its object's scale.
Vector3 box_size(const engine::Shape& s) {
    switch (s.kind) {
        case engine::ShapeKind::Sphere:
            return {s.size.x, s.size.x, s.size.x};
        case engine::ShapeKind::Capsule:
        case engine::ShapeKind::Cylinder:
            return {s.size.x, s.size.y, s.size.x};
        case engine::ShapeKind::Plane:
            return {s.size.x, 0, s.size.z};
        default:
            return s.size;
    }
}

// The root itself counts as below; with a null root nothing does, so drawn_shapes(nullptr) skips
// no object.
bool below(const engine::SceneObject& o, const engine::SceneObject* root) {
    if (!root) return false;
    for (const engine::Transform* t = &o.transform(); t; t = t->parent())
        if (&t->object() == root) return true;
    return false;
}

void add_box(std::vector<DrawnShape>& out, engine::SceneObject& o, Vector3 local_center, Vector3 size) {
    const engine::Transform& t = o.transform();
    const Vector3 scale = t.lossy_scale();
    const engine::Quaternion q = t.rotation();
    DrawnShape d;
    d.object = o.ref();
    d.layer = effective_layer(o);
    d.center = t.transform_point(local_center);
    d.half_axes = {q * Vector3{0.5f * size.x * scale.x, 0, 0}, q * Vector3{0, 0.5f * size.y * scale.y, 0},
                   q * Vector3{0, 0, 0.5f * size.z * scale.z}};
    // The half axes may be tilted or mirrored by a negative scale, so the vertical reach is the
    // sum of their absolute y parts. A half axis 2 m long pitched 30 degrees adds 1 m.
    const float reach_y =
        std::fabs(d.half_axes[0].y) + std::fabs(d.half_axes[1].y) + std::fabs(d.half_axes[2].y);
    d.bottom = d.center.y - reach_y;
    d.top = d.center.y + reach_y;
    // NaN fails every comparison, so such a box could slip past the height tests in
    // blocks_walking() and upset the sort in outline().
    if (!finite(d.center) || !std::isfinite(reach_y)) return;
    out.push_back(d);
}

// Positive when b lies left of the line from o to a, negative when right, zero when the three are
// in line.
float cross(Vector2 o, Vector2 a, Vector2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

}  // namespace

// The nearest non-zero layer going up the parents; a flame on layer 0 under a "Fire" parent counts
// as fire.
int effective_layer(const engine::SceneObject& object) {
    for (const engine::Transform* t = &object.transform(); t; t = t->parent())
        if (t->object().layer() != 0) return t->object().layer();
    return 0;
}

WorldLayers WorldLayers::current() {
    WorldLayers l;
    // solid and traffic are bit masks to be shifted and tested; road and fire are single layer
    // numbers to be compared.
    l.solid = engine::layer_mask({"Default", "Building", "Prop", "Vehicle", "Helicopter"});
    l.road = engine::layer_by_name("Road");
    l.fire = engine::layer_by_name("Fire");
    l.traffic = engine::layer_mask({"Traffic"});
    return l;
}

bool blocks_walking(const DrawnShape& d, const WorldLayers& layers, float floor) {
    if (d.layer < 0 || d.layer >= engine::kLayerCount || !((layers.solid >> d.layer) & 1u)) return false;
    // With the floor at 0, a kerb 0.1 m high is stepped over and a beam starting at 2.1 m is
    // walked under.
    if (d.top < floor + 0.2f || d.top - d.bottom < 0.15f || d.bottom > floor + 2.0f) return false;
    const Vector2 size = d.footprint_size();
    return size.x >= 0.3f || size.y >= 0.3f;
}

std::optional<RampSeen> as_ramp(const DrawnShape& d) {
    // The thinnest axis is the slab's normal; the other axis that climbs runs up the slope.
    std::size_t thin = 0;
    for (std::size_t i = 1; i < 3; ++i)
        if (d.half_axes[i].magnitude() < d.half_axes[thin].magnitude()) thin = i;
    const float half_thick = d.half_axes[thin].magnitude();
    // The lower bound keeps the division below from zero, so a flat Plane shape, which has no
    // thickness, is never a ramp.
    if (half_thick > 0.25f || half_thick < 1e-4f) return std::nullopt;
    Vector3 normal = d.half_axes[thin] * (1 / half_thick);
    if (normal.y < 0) normal = normal * -1.0f;
    const float tilt = std::acos(engine::mathf::clamp(normal.y, -1.0f, 1.0f)) * engine::mathf::kRad2Deg;
    if (tilt < 5 || tilt > 30) return std::nullopt;
    const std::size_t a = (thin + 1) % 3, b = (thin + 2) % 3;
    const bool a_climbs = std::fabs(d.half_axes[a].y) >= std::fabs(d.half_axes[b].y);
    Vector3 along = d.half_axes[a_climbs ? a : b];
    if (along.y < 0) along = along * -1.0f;
    // The ends are taken on the upper face, not through the middle of the slab, so their heights
    // compare directly with the walker's feet.
    const Vector3 top = d.center + normal * half_thick;
    return RampSeen{top - along, top + along, d.half_axes[a_climbs ? b : a].magnitude()};
}

bool is_road(const DrawnShape& d, const WorldLayers& layers) {
    return layers.road >= 0 && d.layer == layers.road && d.top - d.bottom <= 0.2f;
}

Outline DrawnShape::outline() const {
    std::vector<Vector2> corners;
    corners.reserve(8);
    for (int i = 0; i < 8; ++i) {
        const Vector3 p = center + half_axes[0] * ((i & 1) ? 1.0f : -1.0f) +
                          half_axes[1] * ((i & 2) ? 1.0f : -1.0f) + half_axes[2] * ((i & 4) ? 1.0f : -1.0f);
        corners.push_back({p.x, p.z});
    }
    // Monotone chain hull.
    std::sort(corners.begin(), corners.end(),
              [](Vector2 a, Vector2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    const std::size_t n = corners.size();
    Outline hull(2 * n);
    std::size_t k = 0;
    for (std::size_t i = 0; i < n; ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], corners[i]) <= 0) --k;
        hull[k++] = corners[i];
    }
    // The upper chain runs back from the last point but one; lower stops it from popping points of
    // the finished lower chain.
    for (std::size_t i = n - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], corners[i]) <= 0) --k;
        hull[k++] = corners[i];
    }
    // The walk ends on its starting point again, so the repeated last corner is dropped.
    hull.resize(k - 1);
    return hull;
}

// The extent along the world axes, not the box's own sides: a 4 by 1 m box turned 45 degrees gives
// about 3.5 by 3.5.
Vector2 DrawnShape::footprint_size() const {
    float x = 0, z = 0;
    for (const Vector3& a : half_axes) {
        x += std::fabs(a.x);
        z += std::fabs(a.z);
    }
    return {2 * x, 2 * z};
}

std::vector<DrawnShape> drawn_shapes(const engine::SceneObject* skip) {
    std::vector<DrawnShape> out;
    engine::Engine::current().for_each_object([&](engine::SceneObject& o) {
        if (!o.active_in_hierarchy()) return;
        for (const auto& c : o.components()) {
            if (c->destroyed() || !c->enabled()) continue;
            if (auto* s = dynamic_cast<const engine::Shape*>(c.get())) {
                if (s->kind == engine::ShapeKind::None || below(o, skip)) continue;
                add_box(out, o, Vector3::zero(), box_size(*s));
            } else if (dynamic_cast<const engine::MeshRenderer*>(c.get())) {
                const auto* filter = o.get_component<engine::MeshFilter>();
                if (!filter || !filter->mesh || below(o, skip)) continue;
                // A mesh need not be centred on its object's origin, so the centre of its bounds
                // goes along with the size.
                const engine::Bounds b = filter->mesh->bounds();
                add_box(out, o, b.center, b.size);
            }
        }
    });
    return out;
}

float heading_of(Vector2 d) {
    // With signed zeros atan2 can give 180 degrees, so no direction is pinned to 0. Otherwise +z
    // is 0 and +x is 90, growing to the right.
    if (d.x == 0 && d.y == 0) return 0;
    return std::atan2(d.x, d.y) * engine::mathf::kRad2Deg;
}

float distance_to_outline(const Outline& outline, Vector2 p) {
    if (outline.empty()) return std::numeric_limits<float>::infinity();
    if (outline.size() == 1) return Vector2::distance(outline[0], p);
    bool inside = outline.size() >= 3;
    float sign = 0;
    float best = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const Vector2 a = outline[i], b = outline[(i + 1) % outline.size()];
        const float side = cross(a, b, p);
        // Inside means on the same side of every edge, whichever way the outline winds, which
        // holds only for convex outlines. A point in line with an edge has no say here.
        if (side != 0) {
            if (sign == 0) sign = side;
            if ((side > 0) != (sign > 0)) inside = false;
        }
        const Vector2 ab = b - a;
        const float len2 = Vector2::dot(ab, ab);
        const float t = len2 > 0 ? engine::mathf::clamp01(Vector2::dot(p - a, ab) / len2) : 0;
        best = std::min(best, Vector2::distance(a + ab * t, p));
    }
    return inside ? 0 : best;
}

}  // namespace app::autopilot
