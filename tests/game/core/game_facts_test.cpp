/*
 * Checks that registering the game's facts puts each layer name at its fixed index and leaves the
 * neighbouring places unnamed.
 */
#include "game/core/game_facts.h"

#include <gtest/gtest.h>

#include "engine/core/layers.h"
#include "support/process_state.h"

namespace {

using GameFactsTest = testing_support::FreshProcessTest;

// Scenes and masks refer to layers by index, so the game's table must keep its places.
TEST_F(GameFactsTest, NamesTheGameLayersAtTheirFixedIndices) {
    // Emptying the table first means that the names found below come from register_facts() alone.
    engine::set_layer_names({});
    game::register_facts();
    const struct {
        const char* name;
        int index;
    } cases[] = {{"Default", 0},   {"Ignore Raycast", 2}, {"Water", 4}, {"UI", 5},          {"Particle", 8},
                 {"Player", 9},    {"Vehicle", 10},       {"Fire", 11}, {"Trigger", 12},    {"Ground", 13},
                 {"Building", 14}, {"Traffic", 15},       {"Prop", 16}, {"Helicopter", 17}, {"Minimap", 18},
                 {"Detector", 19}, {"Road", 20}};
    for (const auto& c : cases) EXPECT_EQ(engine::layer_by_name(c.name), c.index) << c.name;
    // Index 3 is a gap inside the table and 21 is the first place after Road at 20.
    EXPECT_EQ(engine::layer_name(3), "");
    EXPECT_EQ(engine::layer_name(21), "");
}

}  // namespace
