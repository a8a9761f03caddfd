/*
 * Collects what the 3D view draws in a frame: the camera's matrices, one directional light, and
 * coloured items split into opaque and transparent lists. build_world_view() sets the eye first,
 * then walks the active objects; add_shape() and add_mesh() turn their components into items, and
 * add() sorts each into a list with its distance from the eye. The transparent list is ordered at
 * the end, once it is complete. minimap_view_projection() stands apart and builds the matrix for a
 * top-down map camera.
 */
#include "app/view/world_view.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "kits/minimap/minimap.h"

namespace app::view {

using engine::Color;
using engine::Vector3;

namespace {

// Uses out.eye for the depth, so the camera has to be read before items are added.
void add(WorldView& out, WorldItem item) {
    // Clamping comes before the alpha tests, so an alpha of 1.5 counts as opaque and a negative
    // one is dropped as invisible.
    item.color = item.color.clamped();
    // The fourth column of the model matrix holds its translation, which is the item's centre in
    // the world.
    const Vector3 centre{item.model.at(0, 3), item.model.at(1, 3), item.model.at(2, 3)};
    item.depth = Vector3::distance(centre, out.eye);
    if (item.color.a <= 0) return;
    (item.color.a < 1 ? out.transparent : out.opaque).push_back(std::move(item));
}

void add_shape(WorldView& out, const engine::Shape& shape, const Mat4& pose) {
    const Vector3 s = shape.size;
    auto solid = [&](Primitive p, Vector3 offset, Vector3 scale) {
        WorldItem item;
        item.primitive = p;
        // Offset and scale apply inside the object's own space and the pose after them, so the
        // parts of a capsule turn and move together.
        item.model = pose * Mat4::trs(offset, engine::Quaternion::identity(), scale);
        item.color = shape.color;
        item.glows = shape.glows;
        add(out, std::move(item));
    };
    switch (shape.kind) {
        case engine::ShapeKind::None:
            return;
        case engine::ShapeKind::Box:
            return solid(Primitive::Box, {}, s);
        case engine::ShapeKind::Sphere:
            // Round shapes take their width from size.x alone, so size.z has no effect on a
            // sphere, cylinder or capsule.
            return solid(Primitive::Sphere, {}, {s.x, s.x, s.x});
        case engine::ShapeKind::Cylinder:
            return solid(Primitive::Cylinder, {}, {s.x, s.y, s.x});
        case engine::ShapeKind::Plane:
            return solid(Primitive::Plane, {}, {s.x, 1, s.z});
        case engine::ShapeKind::Capsule: {
            const float d = s.x;
            // The two end caps use up one diameter of the height. With size.x 1 and size.y 2 the
            // cylinder is 1 high and the spheres sit 0.5 above and below the centre. With size.y
            // 0.6 no cylinder is left, and one sphere squashed to 1 x 0.6 x 1 is drawn.
            const float body = std::max(0.0f, s.y - d);
            if (body <= 0) return solid(Primitive::Sphere, {}, {d, s.y, d});
            solid(Primitive::Cylinder, {}, {d, body, d});
            solid(Primitive::Sphere, {0, body * 0.5f, 0}, {d, d, d});
            solid(Primitive::Sphere, {0, -body * 0.5f, 0}, {d, d, d});
            return;
        }
    }
}

void add_mesh(WorldView& out, const std::shared_ptr<engine::Mesh>& mesh, const engine::Renderer& renderer,
              const Mat4& pose) {
    if (!mesh || mesh->vertices.empty()) return;
    const int subs = mesh->sub_mesh_count();
    for (int i = 0; i < subs; ++i) {
        Color c = Color::white();
        // Sub-meshes past the last material use the last one, as a renderer with fewer materials does.
        const auto count = static_cast<int>(renderer.materials.size());
        if (count > 0) {
            // With 2 materials, sub-mesh 3 uses index 1. An empty material slot, like an empty
            // list, leaves the colour white.
            const auto& m = renderer.materials[static_cast<std::size_t>(std::min(i, count - 1))];
            if (m) c = m->color;
        }
        WorldItem item;
        item.primitive = Primitive::Mesh;
        item.model = pose;
        item.color = c;
        item.mesh = mesh;
        item.sub_mesh = i;
        add(out, std::move(item));
    }
}

}  // namespace

void build_world_view(WorldView& out, float width, float height) {
    out.opaque.clear();
    out.transparent.clear();
    // Without a main camera the eye, the matrices and the background keep their earlier values, so
    // has_camera must be checked before they are used.
    out.has_camera = false;

    if (const engine::Camera* cam = engine::Camera::main_camera()) {
        out.has_camera = true;
        const engine::Transform& t = cam->transform();
        out.eye = t.position();
        const engine::Quaternion turn = t.rotation();
        out.eye_right = turn * Vector3::right();
        out.eye_up = turn * Vector3::up();
        out.view = Mat4::view(out.eye, turn);
        // The camera's own aspect wins when it is positive and finite; otherwise the window's is
        // used, with the height held at 1 or more to avoid dividing by zero.
        const float aspect =
            cam->aspect > 0 && std::isfinite(cam->aspect) ? cam->aspect : width / std::max(height, 1.0f);
        float near_clip = std::isfinite(cam->near_clip) && cam->near_clip > 0 ? cam->near_clip : 0.3f;
        float far_clip = std::isfinite(cam->far_clip) && cam->far_clip > near_clip ? cam->far_clip : 1000.0f;
        // Keeps the near plane in front of the far one, which the projection needs: near 0.3 with
        // far 0.4 becomes near 0.2.
        near_clip = std::min(near_clip, far_clip * 0.5f);
        out.far_clip = far_clip;
        out.projection = Mat4::perspective(cam->effective_field_of_view(), aspect, near_clip, far_clip);
        out.background = cam->background.clamped().with_alpha(1);
    }

    // The sun: the first directional light that shines.
    out.light_direction = Vector3{-0.3f, -0.8f, 0.5f}.normalized();
    out.light_color = Color::white();
    // Set by the first enabled directional light found, after which others are ignored. If there
    // is none, the slanted white light set above stays.
    bool lit = false;
    engine::Engine::current().for_each_object([&](engine::SceneObject& o) {
        if (!o.active_in_hierarchy()) return;
        const Mat4* pose_ptr = nullptr;
        Mat4 pose;
        // Builds the object's matrix on first use and keeps it for its other components, so
        // objects with nothing to draw cost no matrix. pose_ptr doubles as the mark that it is
        // built.
        auto pose_of = [&]() -> const Mat4& {
            if (!pose_ptr) {
                const engine::Transform& t = o.transform();
                pose = Mat4::trs(t.position(), t.rotation(), t.lossy_scale());
                pose_ptr = &pose;
            }
            return pose;
        };
        for (const auto& c : o.components()) {
            if (!c->enabled() || c->destroyed()) continue;
            engine::Component* comp = c.get();
            if (auto* shape = dynamic_cast<engine::Shape*>(comp)) {
                add_shape(out, *shape, pose_of());
            } else if (auto* mr = dynamic_cast<engine::MeshRenderer*>(comp)) {
                // A mesh renderer draws only with an enabled mesh filter on the same object, while
                // a skinned one brings its own mesh.
                if (auto* filter = o.get_component<engine::MeshFilter>(); filter && filter->enabled())
                    add_mesh(out, filter->mesh, *mr, pose_of());
            } else if (auto* skinned = dynamic_cast<engine::SkinnedMeshRenderer*>(comp)) {
                add_mesh(out, skinned->shared_mesh, *skinned, pose_of());
            } else if (auto* light = dynamic_cast<engine::Light*>(comp)) {
                if (lit || light->type != engine::LightType::Directional) continue;
                lit = true;
                const Vector3 dir = o.transform().forward();
                // A direction of zero length cannot be normalized, so the default direction is
                // kept in that case.
                if (dir.magnitude() > 0) out.light_direction = dir.normalized();
                const float k =
                    std::isfinite(light->intensity) ? std::clamp(light->intensity, 0.0f, 8.0f) : 1;
                // Channels may go above 1: white at intensity 3 gives 3 in each.
                out.light_color = {light->color.r * k, light->color.g * k, light->color.b * k, 1};
            }
        }
    });
    // Farthest first, so that nearer transparent items blend over those behind them. Distance is
    // taken to each item's centre.
    std::sort(out.transparent.begin(), out.transparent.end(),
              [](const WorldItem& a, const WorldItem& b) { return a.depth > b.depth; });
}

Mat4 minimap_view_projection(const kits::minimap::MinimapCamera& camera, float aspect) {
    // The negated test catches NaN as well as zero and negative values; a square view is used
    // instead.
    if (!(aspect > 0) || !std::isfinite(aspect)) aspect = 1;
    const Vector3 centre = camera.view_center();
    const float h = std::isfinite(camera.heading) ? camera.heading * engine::mathf::kDeg2Rad : 0.0f;
    // Looking straight down: the map's up is the heading on the ground, its right a quarter turn clockwise.
    const Vector3 up{std::sin(h), 0, std::cos(h)};
    const Vector3 right{std::cos(h), 0, -std::sin(h)};
    const Vector3 down{0, -1, 0};
    Mat4 v;
    // The camera's axes form the rows, and the last column shifts the view centre to the origin.
    // With down as the third row, depth grows towards the ground.
    const Vector3 rows[3] = {right, up, down};
    for (int i = 0; i < 3; ++i) {
        v.at(i, 0) = rows[i].x, v.at(i, 1) = rows[i].y, v.at(i, 2) = rows[i].z;
        v.at(i, 3) = -Vector3::dot(rows[i], centre);
    }
    v.at(3, 3) = 1;
    // The depth range grows with the camera's height: at y 50 it runs from 1 above the camera to
    // 300 below it.
    const float size = camera.effective_size();
    // Everything from just above the camera down to far below it shows.
    return Mat4::orthographic(size * aspect, size, -1, std::max(200.0f, std::fabs(centre.y) * 2 + 200)) * v;
}

}  // namespace app::view
