// The minimap's projection and route layout. Everything here is plain geometry on the ground plane: the
// camera is orthographic and looks straight down, so a world point's x and z are all that matter.
#include "kits/minimap/minimap.h"

#include <algorithm>
#include <cmath>

namespace kits::minimap {

using engine::UiBox;
using engine::Vector2;
using engine::Vector3;

namespace {

using engine::finite;

constexpr float kDefaultSize = 30;
constexpr float kMinSize = 0.01f;

// Clips the segment a-b to the box (edges included); false when no part of it lies inside.
bool clip_to_box(Vector2& a, Vector2& b, const UiBox& box) {
    const Vector2 d = b - a;
    float t0 = 0, t1 = 1;
    // Each pair is one edge: p * t <= q keeps the point on the inner side.
    const float p[4] = {-d.x, d.x, -d.y, d.y};
    const float q[4] = {a.x - box.x, box.x + box.width - a.x, a.y - box.y, box.y + box.height - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;  // parallel to this edge and outside it
            continue;
        }
        const float t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    const Vector2 from = a + d * t0;
    b = a + d * t1;
    a = from;
    return true;
}

// An icon for a point: where it is when inside the box, else on the border toward it from the centre.
RouteIcon pin_inside(Vector2 p, const UiBox& box) {
    const Vector2 c = box.center();
    const Vector2 d = p - c;
    const float hw = box.width * 0.5f, hh = box.height * 0.5f;
    if (std::fabs(d.x) <= hw && std::fabs(d.y) <= hh) return {p, false};
    float t = 1;
    if (d.x != 0) t = std::min(t, hw / std::fabs(d.x));
    if (d.y != 0) t = std::min(t, hh / std::fabs(d.y));
    return {c + d * t, true};
}

}  // namespace

float Route::straight_line_distance() const {
    const engine::Transform* a = start.get();
    const engine::Transform* b = destination.get();
    if (!a || !b) return 0;
    const float d = Vector3::distance(a->position(), b->position());
    return std::isfinite(d) ? d : 0;
}

float MinimapCamera::effective_size() const {
    if (!std::isfinite(size)) return kDefaultSize;
    return std::max(size, kMinSize);
}

Vector3 MinimapCamera::view_center() const {
    return transform().position();
}

Vector2 MinimapCamera::view_point(Vector3 world, float aspect) const {
    if (!(aspect > 0) || !std::isfinite(aspect)) aspect = 1;
    const float h = std::isfinite(heading) ? heading * engine::mathf::kDeg2Rad : 0;
    // Map up is the heading direction on the ground; map right is a quarter turn clockwise from it.
    const float up_x = std::sin(h), up_z = std::cos(h);
    const float right_x = up_z, right_z = -up_x;
    const Vector3 c = view_center();
    const float dx = world.x - c.x, dz = world.z - c.z;
    const float s = effective_size();
    return {(dx * right_x + dz * right_z) / (s * aspect), (dx * up_x + dz * up_z) / s};
}

void MinimapCamera::follow() {
    const engine::Transform* t = target.get();
    if (!t) return;
    if (turn_with_target) {
        const Vector3 f = t->forward();
        // A target looking straight up or down has no heading; keep the last one.
        if (f.x * f.x + f.z * f.z > 1e-8f) heading = std::atan2(f.x, f.z) * engine::mathf::kRad2Deg;
    }
    const float lift = std::isfinite(height) ? height : 0;
    transform().set_position(t->position() + Vector3{0, lift, 0});
    // The pose is for a front end that renders the view: looking down, map up along the heading.
    const float h = std::isfinite(heading) ? heading * engine::mathf::kDeg2Rad : 0;
    transform().set_rotation(
        engine::Quaternion::look_rotation(Vector3::down(), Vector3{std::sin(h), 0, std::cos(h)}));
}

void MinimapCamera::on_late_frame() {
    follow();
}

Vector2 project_to_rect(const MinimapCamera& camera, Vector3 world, const UiBox& rect) {
    if (rect.empty()) return rect.min();
    const Vector2 v = camera.view_point(world, rect.width / rect.height);
    const Vector2 c = rect.center();
    return {c.x + v.x * rect.width * 0.5f, c.y + v.y * rect.height * 0.5f};
}

RouteLayout layout_route(const Route& route, const MinimapCamera& camera, const UiBox& rect) {
    RouteLayout out;
    if (rect.empty()) return out;
    std::optional<Vector2> a, b;
    if (const engine::Transform* s = route.start.get()) a = project_to_rect(camera, s->position(), rect);
    if (const engine::Transform* d = route.destination.get())
        b = project_to_rect(camera, d->position(), rect);
    // A point thrown to infinity has no place on the map; leave it out rather than draw garbage.
    if (a && !finite(*a)) a.reset();
    if (b && !finite(*b)) b.reset();
    if (a) out.start_icon = pin_inside(*a, rect);
    if (b) out.destination_icon = pin_inside(*b, rect);
    if (a && b) {
        Vector2 from = *a, to = *b;
        if (clip_to_box(from, to, rect)) {
            out.line_visible = true;
            out.line_from = from;
            out.line_to = to;
        }
    }
    return out;
}

RouteLayout MinimapRenderer::route_layout() const {
    const MinimapCamera* camera = camera_.get();
    const Route* route = route_.get();
    const engine::UiRect* rect = get_component<engine::UiRect>();
    if (!camera || !route || !rect) return {};
    return layout_route(*route, *camera, rect->screen_rect());
}

void MinimapRenderer::on_wake() {
    engine::ui::rect_of(object());
}

}  // namespace kits::minimap
