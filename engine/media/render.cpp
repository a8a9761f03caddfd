// Camera projection and the small amount of bookkeeping behind the render records.
#include "engine/media/render.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/platform/app.h"

namespace engine {

namespace {

constexpr double kScreenLimit = 1e9;  // pixels; keeps far-off and grazing points finite
// Highest accepted sub-mesh index is 1023, so a stray large index cannot make the list grow
// without bound.
constexpr int kMaxSubMeshes = 1024;

double hold(double v) {
    return std::clamp(v, -kScreenLimit, kScreenLimit);
}

struct Screen {
    double width;
    double height;
};

// Asks the application each time, so a changed screen size takes effect at the next projection.
Screen screen() {
    Application& app = Engine::current().service<Application>();
    return {static_cast<double>(app.screen_width()), static_cast<double>(app.screen_height())};
}

}  // namespace

bool Bounds::contains(Vector3 p) const {
    // Points on the border count as inside; a NaN coordinate fails its comparisons and counts as
    // outside.
    const Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

// --- Camera ------------------------------------------------------------------------------------------------

Camera* Camera::main_camera() {
    // Asked every frame by markers and views; the walk's answer holds until an object or component is
    // made, destroyed, switched, re-tagged or moved (or another engine runs).
    struct Kept {
        // Only compared with the current engine, not followed, so it may outlive the engine it
        // names.
        const Engine* engine = nullptr;
        std::uint64_t changes = 0;
        Camera* camera = nullptr;
    };
    static Kept kept;
    Engine& engine = Engine::current();
    // Both must match, since the change count alone does not tell which engine was walked. A kept
    // null is a valid answer too and saves the walk when there is no main camera.
    if (kept.engine == &engine && kept.changes == detail::g_scene_changes) return kept.camera;
    Camera* found = nullptr;
    engine.for_each_object([&](SceneObject& o) {
        // The walk itself is not cut short; once a camera is found the remaining objects return
        // here, so the first in walk order wins.
        if (found || !o.active_in_hierarchy() || !o.compare_tag("MainCamera")) return;
        // Walked in place: asked every frame, it must not build a list.
        for (const auto& comp : o.components())
            if (auto* c = fast_cast<Camera>(comp.get()); c && !c->destroyed() && c->enabled()) {
                found = c;
                return;
            }
    });
    // The camera pointer is good only together with this count. Anything that can remove or switch
    // off a camera has to raise g_scene_changes, or a stale pointer would be returned.
    kept = {&engine, detail::g_scene_changes, found};
    return found;
}

float Camera::effective_aspect() const {
    if (std::isfinite(aspect) && aspect > 0) return aspect;
    const Screen s = screen();
    return static_cast<float>(s.width / s.height);
}

float Camera::effective_field_of_view() const {
    if (!std::isfinite(field_of_view)) return 60.0f;
    // Holds the half angle between 0.5 and 89.5 degrees, where its tangent is positive and finite,
    // so the projection can divide by it.
    return std::clamp(field_of_view, 1.0f, 179.0f);
}

// Moves the point into camera space, then scales its sideways offset by pixels per unit over
// depth. On a 1920 x 1080 screen with a 60 degree view and matching aspect, px and py are about
// 935, so local (1, 0, 5) lands at x = 960 + 935 / 5, about 1147. The returned z is the depth
// along the view, negative behind the camera.
Vector3 Camera::world_to_screen(Vector3 world) const {
    const Screen s = screen();
    const double cx = s.width * 0.5, cy = s.height * 0.5;
    const Vector3 eye = transform().position();
    const Quaternion turn = transform().rotation();
    if (!finite(world) || !finite(eye) || !finite(turn)) return {float(cx), float(cy), 0.0f};
    const Vector3 local = turn.inverse() * (world - eye);
    // Finite inputs can still overflow in the subtraction or rotation, hence the second test.
    if (!finite(local)) return {float(cx), float(cy), 0.0f};

    const double half_tan = std::tan(double(effective_field_of_view()) * 0.5 * double(mathf::kDeg2Rad));
    // Pixels per unit of (lateral offset / depth).
    const double px = cx / (half_tan * double(effective_aspect()));
    const double py = cy / half_tan;
    const double depth = local.z;
    if (depth == 0.0) {
        // On the camera plane the projection runs off to infinity along the offset; stop at the limit.
        const double dx = local.x * px, dy = local.y * py;
        const double len = std::hypot(dx, dy);
        // Written as a negation so NaN is caught too; a point exactly at the eye has no direction
        // and maps to the screen centre.
        if (!(len > 0.0) || !std::isfinite(len)) return {float(cx), float(cy), 0.0f};
        return {float(hold(cx + dx / len * kScreenLimit)), float(hold(cy + dy / len * kScreenLimit)), 0.0f};
    }
    // Dividing by a negative depth is the same as projecting the point mirrored through the camera.
    const double x = hold(cx + double(local.x) / depth * px);
    // Local (1, 0, -5) in the example above gives x = 960 - 187 = 773, so callers must look at the
    // sign of z to tell it from a point in front.
    const double y = hold(cy + double(local.y) / depth * py);
    return {float(x), float(y), local.z};
}

// Inverse of world_to_screen: it turns the pixel into a camera-space direction, then rotates that
// into the world. The ray starts on the near plane rather than at the eye.
ScreenRay Camera::screen_to_world_ray(Vector2 pixel) const {
    const Screen s = screen();
    if (!std::isfinite(pixel.x) || !std::isfinite(pixel.y))
        pixel = {float(s.width * 0.5), float(s.height * 0.5)};
    const double half_tan = std::tan(double(effective_field_of_view()) * 0.5 * double(mathf::kDeg2Rad));
    // Maps 0..width to -1..1, so pixel 960 of 1920 gives 0. Pixels outside the screen are allowed
    // and give values beyond that range.
    const double nx = hold(pixel.x) / s.width * 2.0 - 1.0;
    const double ny = hold(pixel.y) / s.height * 2.0 - 1.0;
    // Depth is exactly 1 here, so along * near below has depth near for every pixel. Normalising
    // first would put the start points on a sphere instead of a plane.
    const Vector3 along{float(nx * half_tan * effective_aspect()), float(ny * half_tan), 1.0f};
    const Quaternion turn = transform().rotation();
    // An unusable or non-positive near distance becomes 0, which starts the ray at the camera
    // position.
    const float near = std::isfinite(near_clip) && near_clip > 0 ? std::min(near_clip, 1e6f) : 0.0f;
    return {transform().position() + turn * (along * near), (turn * along).normalized()};
}

// --- Mesh --------------------------------------------------------------------------------------------------

void Mesh::set_sub_mesh_count(int count) {
    // Shrinking discards the lists past the new count and growing adds empty ones. Bounds stay as
    // they are because they come from vertices alone.
    sub_meshes_.resize(static_cast<std::size_t>(std::clamp(count, 0, kMaxSubMeshes)));
}

// The reference points into sub_meshes_, so do not hold it across a call that resizes or clears
// the sub-meshes.
const Array<int>& Mesh::triangles(int sub_mesh) const {
    if (sub_mesh < 0 || sub_mesh >= sub_mesh_count())
        throw MissingReference("mesh \"" + name + "\" has no sub-mesh " + std::to_string(sub_mesh) +
                               " (it has " + std::to_string(sub_mesh_count()) + ")");
    return sub_meshes_[static_cast<std::size_t>(sub_mesh)];
}

// All checks run before the first change, so a refused call leaves the old triangles and the
// sub-mesh count intact. Vertices have to be in place first, since indices are checked against
// them.
bool Mesh::set_triangles(std::vector<int> indices, int sub_mesh) {
    const auto refuse = [&](const std::string& why) {
        console::error("Mesh::set_triangles: mesh \"" + name + "\": " + why + "; the triangles were not set");
        return false;
    };
    if (sub_mesh < 0 || sub_mesh >= kMaxSubMeshes)
        return refuse("sub-mesh " + std::to_string(sub_mesh) + " is out of range");
    if (indices.size() % 3 != 0)
        return refuse(std::to_string(indices.size()) + " indices are not whole triangles");
    for (int i : indices)
        if (i < 0 || i >= vertices.size())
            return refuse("index " + std::to_string(i) + " is outside " + std::to_string(vertices.size()) +
                          " vertices");
    // Fills any gap with empty sub-meshes: setting number 3 on a mesh with none creates 0 to 2 as
    // well.
    if (sub_mesh >= sub_mesh_count()) sub_meshes_.resize(static_cast<std::size_t>(sub_mesh) + 1);
    sub_meshes_[static_cast<std::size_t>(sub_mesh)] = Array<int>(std::move(indices));
    recalculate_bounds();
    return true;
}

std::vector<int> Mesh::all_triangles() const {
    std::vector<int> out;
    // Sub-meshes index one shared vertex list, so their indices can be joined without an offset.
    for (const Array<int>& s : sub_meshes_) out.insert(out.end(), s.begin(), s.end());
    return out;
}

int Mesh::triangle_count() const {
    std::size_t n = 0;
    for (const Array<int>& s : sub_meshes_) n += s.items().size() / 3;
    return static_cast<int>(n);
}

// Covers every finite vertex, whether or not a triangle uses it.
void Mesh::recalculate_bounds() {
    bool any = false;
    Vector3 lo, hi;
    for (Vector3 v : vertices) {
        if (!finite(v)) continue;
        if (!any) {
            // The first finite vertex seeds both corners; starting from a fixed point would
            // stretch the box to include that point.
            lo = hi = v;
            any = true;
            continue;
        }
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    // Stored as centre and full size: x from 1 to 5 gives centre 3 and size 4. With no finite
    // vertex the bounds go back to their default.
    bounds_ = any ? Bounds{(lo + hi) * 0.5f, hi - lo} : Bounds{};
}

// Adds each triangle's face vector to its three corners, then normalises the sums. Triangles that
// share a vertex index blend into a smooth normal, while corners with vertices of their own keep
// sharp edges.
void Mesh::recalculate_normals() {
    const std::size_t n = vertices.items().size();
    std::vector<Vector3> sum(n);
    for (const Array<int>& s : sub_meshes_) {
        const std::vector<int>& t = s.items();
        for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
            const int a = t[i], b = t[i + 1], c = t[i + 2];
            // Checked again because vertices can be replaced or shortened after set_triangles
            // accepted the indices.
            if (a < 0 || b < 0 || c < 0 || std::size_t(a) >= n || std::size_t(b) >= n || std::size_t(c) >= n)
                continue;
            const std::vector<Vector3>& v = vertices.items();
            // Unnormalised cross product: its length is twice the area, which weights the mean.
            const Vector3 face =
                Vector3::cross(v[std::size_t(b)] - v[std::size_t(a)], v[std::size_t(c)] - v[std::size_t(a)]);
            if (!finite(face)) continue;
            sum[std::size_t(a)] += face;
            sum[std::size_t(b)] += face;
            sum[std::size_t(c)] += face;
        }
    }
    std::vector<Vector3> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Vector3 u = finite(sum[i]) ? sum[i].normalized() : Vector3::zero();
        // Unused vertices, flat triangles and faces that cancel out leave no direction, so they
        // get up; every normal is then usable and the count matches the vertices.
        out[i] = u == Vector3::zero() || !finite(u) ? Vector3::up() : u;
    }
    normals = Array<Vector3>(std::move(out));
}

void Mesh::clear() {
    vertices.clear();
    normals.clear();
    uv.clear();
    sub_meshes_.clear();
    // The name is kept, so a cleared mesh can be refilled under it.
    bounds_ = {};
}

// --- Materials and renderers -------------------------------------------------------------------------------

void Material::set_main_texture_offset(Vector2 offset) {
    // Both parts must be finite, so a bad value cannot leave the offset half updated.
    if (std::isfinite(offset.x) && std::isfinite(offset.y)) offset_ = offset;
}

void Material::set_main_texture_scale(Vector2 scale) {
    if (std::isfinite(scale.x) && std::isfinite(scale.y)) scale_ = scale;
}

Mesh& MeshFilter::checked_mesh() const {
    // mesh may be empty at any time, so it is tested at each use and the error names the object to
    // look at.
    if (!mesh) throw MissingReference("the mesh filter on \"" + object().name() + "\" has no mesh");
    return *mesh;
}

Material& Renderer::material() const {
    // Covers an empty list as well as an empty first slot; later slots are not tried.
    if (materials.empty() || !materials[0])
        throw MissingReference("the renderer on \"" + object().name() + "\" has no material");
    return *materials[0];
}

// --- Particles ---------------------------------------------------------------------------------------------

void ParticleSystem::play() {
    if (!is_active_and_enabled()) return;
    playing_ = true;
    // Counts calls, so playing again while already playing still raises it.
    ++times_played_;
}

void ParticleSystem::on_enable() {
    // Sets the state directly instead of calling play(), so the start does not hang on the
    // active-and-enabled test there.
    if (!play_on_wake) return;
    playing_ = true;
    ++times_played_;
}

void ParticleSystem::on_disable() {
    // times_played_ is left alone, so the count carries on when the system comes back on.
    playing_ = false;
}

}  // namespace engine
