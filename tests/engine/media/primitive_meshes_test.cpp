/*
 * Checks generated box, door slab and plane meshes against a table of expected triangle counts and
 * sizes. One loop puts the rows through the same checks, ending with a comparison of the stored
 * normals to ones recomputed from the triangles. A second test passes negative, NaN and
 * out-of-range arguments and reads the outcome from bounds and index counts.
 */
#include "engine/media/primitive_meshes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/math/math.h"
#include "engine/media/render.h"

using engine::Mesh;
using engine::Vector2;
using engine::Vector3;

namespace {

struct Made {
    const char* what;
    std::shared_ptr<Mesh> mesh;
    std::vector<int> triangles_per_sub_mesh;
    Vector3 size;
};

TEST(PrimitiveMeshes, CountsBoundsAttributesAndWindingAgree) {
    // A door slab has four triangles per split cell in sub-mesh 0, so 2 x 3 gives 24; sub-mesh 1
    // stays at 8.
    const Made cases[] = {
        {"box", engine::make_box_mesh({2, 3, 4}), {12}, {2, 3, 4}},
        {"door slab", engine::make_door_slab_mesh(), {192, 8}, {1, 2.1f, 0.08f}},
        {"door slab 2 x 3", engine::make_door_slab_mesh({1, 2, 0.1f}, 2, 3), {24, 8}, {1, 2, 0.1f}},
        {"plane", engine::make_plane_mesh({5, 8}), {2}, {5, 0, 8}},
    };
    for (const Made& m : cases) {
        SCOPED_TRACE(m.what);
        const Mesh& mesh = *m.mesh;
        // Stops here on a mismatch, because the loop below indexes the expected counts by
        // sub-mesh.
        ASSERT_EQ(mesh.sub_mesh_count(), static_cast<int>(m.triangles_per_sub_mesh.size()));
        for (int s = 0; s < mesh.sub_mesh_count(); ++s)
            EXPECT_EQ(mesh.triangles(s).size(), 3 * m.triangles_per_sub_mesh[static_cast<std::size_t>(s)]);
        EXPECT_EQ(mesh.normals.size(), mesh.vertices.size());
        EXPECT_EQ(mesh.uv.size(), mesh.vertices.size());
        EXPECT_EQ(mesh.bounds().center, Vector3::zero());
        EXPECT_NEAR(Vector3::distance(mesh.bounds().size, m.size), 0.0f, 1e-5f);
        for (const Vector2 uv : mesh.uv) {
            EXPECT_GE(uv.x, 0.0f);
            EXPECT_LE(uv.x, 1.0f);
            EXPECT_GE(uv.y, 0.0f);
            EXPECT_LE(uv.y, 1.0f);
        }
        // Clockwise seen from the front: the normals the mesh computes from its own triangles are the given
        // ones, and none points inward.
        Mesh again = mesh;
        again.recalculate_normals();
        for (int v = 0; v < mesh.vertices.size(); ++v) {
            EXPECT_LT(Vector3::distance(again.normals[v], mesh.normals[v]), 1e-5f) << "vertex " << v;
            // The mesh is centred on the origin, so an outward normal never opposes its vertex
            // position; on the flat plane the product is 0.
            EXPECT_GE(Vector3::dot(mesh.normals[v], mesh.vertices[v]), 0.0f) << "vertex " << v;
        }
    }
}

TEST(PrimitiveMeshes, InvalidSizesReadAsZeroAndSplitsAreHeldInRange) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const auto box = engine::make_box_mesh({-1, nan, 2});
    EXPECT_EQ(box->bounds().size, (Vector3{0, 0, 2}));
    EXPECT_EQ(box->triangle_count(), 12);
    // Splits of 0 and 100 are held to 1 and 64.
    EXPECT_EQ(engine::make_door_slab_mesh({1, 2, 0.1f}, 0, 100)->triangles(0).size(), 3 * 4 * 1 * 64);
    EXPECT_EQ(engine::make_plane_mesh({nan, 3})->bounds().size, (Vector3{0, 0, 3}));
}

}  // namespace
