/*
 * Checks how drawn shapes are judged for walking: whether one stands in the way at a given floor
 * height, and whether one is a ramp. Shapes are described by a centre and three half axes, filled
 * in by hand instead of being taken from a scene. The ramp test also compares the ends and width
 * that come back with values worked out from the slab's size and pitch.
 */
#include "app/autopilot/world_view.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/layers.h"
#include "support/engine_fixture.h"

namespace {

using app::autopilot::blocks_walking;
using app::autopilot::DrawnShape;
using app::autopilot::WorldLayers;
using engine::Vector3;

class WalkingFloor : public testing_support::EngineTest {};

TEST_F(WalkingFloor, ThingsBlockBySizeAndHeightAboveTheFloorHeWalksOn) {
    struct Case {
        const char* name;
        float bottom, top, floor;
        bool blocks;
    };
    // Height counts from the floor he is on, not from the ground. The building from 0 to 12 does
    // not block at floor 12 because it ends there, while the parapet from 12 to 13 does; a lintel
    // that starts 2.6 m up leaves room to pass beneath.
    const Case cases[] = {
        {"a wall on the ground", 0, 3, 0, true},
        {"a kerb", 0, 0.1f, 0, false},
        {"a lintel over a doorway", 2.6f, 3.2f, 0, false},
        {"the building under the roof he stands on", 0, 12, 12, false},
        {"a parapet on his roof", 12, 13, 12, true},
        {"a housing on his roof", 12, 15, 12, true},
        {"a roof slab seen from the ground", 2.9f, 3.2f, 0, false},
        {"a wall of the storey below him", 0, 3.2f, 3.2f, false},
    };
    const WorldLayers layers = WorldLayers::current();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawnShape d;
        d.layer = engine::layer_by_name("Building");
        // The centre and the upright half axis are derived from bottom and top so that both
        // descriptions agree: 12 to 13 gives a centre of 12.5 and a half height of 0.5.
        d.center = {0, 0.5f * (c.bottom + c.top), 0};
        d.half_axes = {Vector3{1, 0, 0}, Vector3{0, 0.5f * (c.top - c.bottom), 0}, Vector3{0, 0, 0.2f}};
        d.bottom = c.bottom;
        d.top = c.top;
        EXPECT_EQ(blocks_walking(d, layers, c.floor), c.blocks);
    }
}

// A box `size` (width, thickness, length) turned by `pitch` about x, as a drawn shape.
DrawnShape slab(Vector3 size, float pitch, Vector3 center) {
    const engine::Quaternion turn = engine::Quaternion::euler(pitch, 0, 0);
    DrawnShape d;
    d.center = center;
    // Each half axis is half an edge of the box, turned with it, so its length still gives the
    // size and its direction the tilt.
    d.half_axes = {turn * Vector3{0.5f * size.x, 0, 0}, turn * Vector3{0, 0.5f * size.y, 0},
                   turn * Vector3{0, 0, 0.5f * size.z}};
    return d;
}

TEST_F(WalkingFloor, ARampIsAThinSlabRisingFiveToThirtyDegrees) {
    struct Case {
        const char* name;
        Vector3 size;
        float pitch;  // negative: rising toward +z
        bool ramp;
    };
    const Case cases[] = {
        {"a ramp of 15 degrees", {3, 0.3f, 12}, -15, true},
        {"the same turned round", {3, 0.3f, 12}, 15, true},
        {"a flat floor", {3, 0.3f, 12}, 0, false},
        {"a slab too steep to walk", {3, 0.3f, 12}, -45, false},
        {"a thick block tilted", {3, 2, 12}, -15, false},
        {"a railing beside a ramp", {0.15f, 1, 12}, -15, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = app::autopilot::as_ramp(slab(c.size, c.pitch, {0, 2, 0}));
        ASSERT_EQ(r.has_value(), c.ramp);
        if (!r) continue;
        // The ends lie on its top surface, 12 m apart along it; the higher one where it rises to.
        EXPECT_NEAR(Vector3::distance(r->low, r->high), 12, 1e-3f);
        // Both accepted slabs are pitched by 15 degrees, so the rise is 12 * sin 15 = 3.11 m; a
        // ramp case with another pitch would need its own angle here and below.
        EXPECT_NEAR(r->high.y - r->low.y, 12 * std::sin(15 * 3.14159265f / 180), 1e-3f);
        EXPECT_EQ(r->high.z > r->low.z, c.pitch < 0);
        EXPECT_NEAR(r->half_width, 1.5f, 1e-3f);
        // The middle of the top surface lies half the thickness from the centre along the tilted
        // normal, so it is 0.15 * cos 15 = 0.145 m above the centre's height of 2.
        EXPECT_NEAR(0.5f * (r->low.y + r->high.y), 2 + 0.15f * std::cos(15 * 3.14159265f / 180), 1e-3f);
    }
}

}  // namespace
