#include "app/autopilot/world_view.h"

#include <gtest/gtest.h>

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
        d.center = {0, 0.5f * (c.bottom + c.top), 0};
        d.half_axes = {Vector3{1, 0, 0}, Vector3{0, 0.5f * (c.top - c.bottom), 0}, Vector3{0, 0, 0.2f}};
        d.bottom = c.bottom;
        d.top = c.top;
        EXPECT_EQ(blocks_walking(d, layers, c.floor), c.blocks);
    }
}

}  // namespace
