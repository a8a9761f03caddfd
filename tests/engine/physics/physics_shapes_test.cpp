#include "engine/physics/physics_shapes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine::geom {
namespace {

Shape box_at(Vector3 size, Vector3 position, Quaternion rotation = Quaternion::identity()) {
    LocalShape local;
    local.kind = ShapeKind::Box;
    local.size = size;
    return place(local, position, rotation, Vector3::one());
}

// A 40 m ground whose top face is at y = 0.
Shape ground() {
    return box_at({40, 1, 40}, {0, -0.5f, 0});
}

TEST(BoxContactTest, BoxesOnAGroundTouchWithTheirLowFaceOnly) {
    struct Case {
        const char* what;
        Shape box;
        float separation;  // expected, m
        int points;
        float highest;  // m: no point's gap is above this
    };
    const std::vector<Case> cases = {
        // A 5 cm piece lying flat: its four bottom corners, none of its top ones (5 cm up).
        {"thin piece lying flat", box_at({0.3f, 0.05f, 0.2f}, {0, 0.024f, 0}), -0.001f, 4, 0.001f},
        // Tilted a little, its lifted bottom corners still count (within half its thickness).
        {"thin piece tilted", box_at({0.3f, 0.05f, 0.2f}, {0, 0.03f, 0}, Quaternion::euler(0, 0, 3)),
         -0.00282f, 4, 0.013f},
        // A fragment lying all but flat keeps the corners it is about to settle on (3 mm up).
        {"flat fragment", box_at({0.4f, 0, 0.3f}, {0, 0.0015f, 0}, Quaternion::euler(0, 0, 0.5f)), -0.000245f,
         4, 0.0033f},
        // Tilted further, only the corners within half its height off the ground.
        {"flat fragment tilted", box_at({0.4f, 0, 0.3f}, {0, 0.0095f, 0}, Quaternion::euler(0, 0, 6)),
         -0.0114f, 2, -0.0114f},
        // Over the edge of the ground: only the corners over it.
        {"crate over the edge", box_at({1, 1, 1}, {19.8f, 0.49f, 0}), -0.01f, 2, -0.01f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Manifold m;
        ASSERT_TRUE(collide(c.box, ground(), 0.01f, m));
        EXPECT_NEAR(m.normal.y, 1.0f, 1e-4f);
        EXPECT_NEAR(m.separation, c.separation, 2e-4f);
        EXPECT_EQ(m.count, c.points);
        for (int k = 0; k < m.count; ++k) {
            EXPECT_LE(m.gaps[k], c.highest + 1e-4f) << "point " << k;
            EXPECT_LE(m.points[k].x, 20.0f + 1e-4f) << "point " << k << " beyond the ground";
        }
    }
}

TEST(BoxContactTest, BoxesMeetAlongTheAxisOfLeastOverlap) {
    struct Case {
        const char* what;
        Shape a, b;
        Vector3 normal;  // from b to a
        float separation;
    };
    const std::vector<Case> cases = {
        {"small box in the middle of a big one's face",
         box_at({1, 1, 1}, {0.3f, 0.45f, -2}),
         ground(),
         {0, 1, 0},
         -0.05f},
        {"big box on a small one's face", ground(), box_at({1, 1, 1}, {0.3f, 0.45f, -2}), {0, -1, 0}, -0.05f},
        {"box against the side of a big one",
         box_at({1, 1, 1}, {20.48f, -0.5f, 0}),
         ground(),
         {1, 0, 0},
         -0.02f},
        // Two cubes turned 45 degrees about different axes meet edge to edge.
        {"crossed edges",
         box_at({1, 1, 1}, {0, 1.4f, 0}, Quaternion::euler(45, 0, 0)),
         box_at({1, 1, 1}, {0, 0, 0}, Quaternion::euler(0, 0, 45)),
         {0, 1, 0},
         1.4f - 2 * 0.70711f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Manifold m;
        ASSERT_TRUE(collide(c.a, c.b, 0.01f, m));
        EXPECT_NEAR(m.normal.x, c.normal.x, 1e-3f);
        EXPECT_NEAR(m.normal.y, c.normal.y, 1e-3f);
        EXPECT_NEAR(m.normal.z, c.normal.z, 1e-3f);
        EXPECT_NEAR(m.separation, c.separation, 1e-3f);
        EXPECT_GE(m.count, 1);
    }
    Manifold m;
    EXPECT_FALSE(collide(box_at({1, 1, 1}, {0, 0.52f, 0}), ground(), 0.01f, m)) << "2 cm above the ground";
}

}  // namespace
}  // namespace engine::geom
