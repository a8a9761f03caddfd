/*
 * Builds meshes from flat rectangular faces. Each maker cleans the requested size, creates the
 * mesh and hands a QuadWriter the centre, edge vectors and normal of each face. The writer puts
 * vertices, normals and texture coordinates straight into the mesh but gathers triangle indices
 * per sub-mesh on the side. Its finish step must come last, because Mesh::set_triangles checks
 * indices against the vertices already present.
 */
#include "engine/media/primitive_meshes.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace engine {

namespace {

// The finite test is needed for infinity, which would pass v > 0. An edge of 0 still produces its
// faces, only flattened, so vertex and triangle counts do not depend on the size.
float edge(float v) {
    return std::isfinite(v) && v > 0 ? v : 0.0f;
}

Vector3 edges(Vector3 size) {
    return {edge(size.x), edge(size.y), edge(size.z)};
}

// Appends quads to a mesh. A quad spans corner + s * u + t * v for s, t in 0..1; u x v must point away
// from the front, which makes its two triangles clockwise seen from the front.
struct QuadWriter {
    Mesh& mesh;
    // Indices waiting for finish(), one list per sub-mesh; set_triangles replaces a whole list, so
    // they cannot be handed over quad by quad.
    std::vector<std::vector<int>> sub_meshes;

    void quad(Vector3 corner, Vector3 u, Vector3 v, Vector3 normal, std::size_t sub_mesh, Vector2 uv_from,
              Vector2 uv_to) {
        // Read before the pushes, so it is the index of this quad's first corner.
        const int a = mesh.vertices.size();
        mesh.vertices.push_back(corner);
        mesh.vertices.push_back(corner + v);
        mesh.vertices.push_back(corner + u + v);
        mesh.vertices.push_back(corner + u);
        mesh.uv.push_back(uv_from);
        mesh.uv.push_back({uv_from.x, uv_to.y});
        mesh.uv.push_back(uv_to);
        mesh.uv.push_back({uv_to.x, uv_from.y});
        for (int i = 0; i < 4; ++i) mesh.normals.push_back(normal);
        if (sub_meshes.size() <= sub_mesh) sub_meshes.resize(sub_mesh + 1);
        // The second quad starts at a = 4 and gives triangles 4 5 6 and 4 6 7, which share the
        // diagonal from corner to corner + u + v.
        for (int i : {a, a + 1, a + 2, a, a + 2, a + 3}) sub_meshes[sub_mesh].push_back(i);
    }

    // A face centred at `center` with full edge vectors u and v, split into columns x rows quads.
    void face(Vector3 center, Vector3 u, Vector3 v, Vector3 normal, std::size_t sub_mesh, int columns = 1,
              int rows = 1) {
        const Vector3 origin = center - u * 0.5f - v * 0.5f;
        const float cols = static_cast<float>(columns), rws = static_cast<float>(rows);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                // Fractions come from the whole column and row numbers rather than a running sum,
                // so neighbours get identical texture coordinates on their shared edge. With 4
                // columns, column 1 spans 0.25 to 0.5.
                const float s0 = static_cast<float>(c) / cols, t0 = static_cast<float>(r) / rws;
                const float s1 = static_cast<float>(c + 1) / cols, t1 = static_cast<float>(r + 1) / rws;
                quad(origin + u * s0 + v * t0, u * (s1 - s0), v * (t1 - t0), normal, sub_mesh, {s0, t0},
                     {s1, t1});
            }
    }

    // Moves the index lists out, so call it once, after the last face.
    std::shared_ptr<Mesh> finish(std::shared_ptr<Mesh> owner) {
        for (std::size_t s = 0; s < sub_meshes.size(); ++s)
            mesh.set_triangles(std::move(sub_meshes[s]), static_cast<int>(s));
        return owner;
    }
};

}  // namespace

std::shared_ptr<Mesh> make_box_mesh(Vector3 size, std::string name) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = std::move(name);
    const Vector3 s = edges(size), h = s * 0.5f;
    const Vector3 x{s.x, 0, 0}, y{0, s.y, 0}, z{0, 0, s.z};
    QuadWriter w{*mesh, {}};
    w.face({0, 0, -h.z}, x, y, Vector3::back(), 0);
    // u is flipped against the front face so that u x v points to -z, away from this face's
    // normal.
    w.face({0, 0, h.z}, -x, y, Vector3::forward(), 0);
    w.face({h.x, 0, 0}, z, y, Vector3::right(), 0);
    w.face({-h.x, 0, 0}, -z, y, Vector3::left(), 0);
    w.face({0, h.y, 0}, x, z, Vector3::up(), 0);
    w.face({0, -h.y, 0}, x, -z, Vector3::down(), 0);
    return w.finish(mesh);
}

std::shared_ptr<Mesh> make_door_slab_mesh(Vector3 size, int columns, int rows, std::string name) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = std::move(name);
    // face() divides by these counts, so they must be at least 1; the upper limit holds the mesh
    // to 2 * 64 * 64 * 4 + 16 = 32784 vertices.
    columns = std::clamp(columns, 1, 64);
    rows = std::clamp(rows, 1, 64);
    const Vector3 s = edges(size), h = s * 0.5f;
    const Vector3 x{s.x, 0, 0}, y{0, s.y, 0}, z{0, 0, s.z};
    QuadWriter w{*mesh, {}};
    w.face({0, 0, -h.z}, x, y, Vector3::back(), 0, columns, rows);
    w.face({0, 0, h.z}, -x, y, Vector3::forward(), 0, columns, rows);
    w.face({0, h.y, 0}, x, z, Vector3::up(), 1);
    w.face({0, -h.y, 0}, x, -z, Vector3::down(), 1);
    w.face({h.x, 0, 0}, z, y, Vector3::right(), 1);
    w.face({-h.x, 0, 0}, -z, y, Vector3::left(), 1);
    return w.finish(mesh);
}

std::shared_ptr<Mesh> make_plane_mesh(Vector2 size, std::string name) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = std::move(name);
    QuadWriter w{*mesh, {}};
    // The second component of size becomes the z edge; x cross z points down, as an upward face
    // needs.
    w.face({}, {edge(size.x), 0, 0}, {0, 0, edge(size.y)}, Vector3::up(), 0);
    return w.finish(mesh);
}

}  // namespace engine
