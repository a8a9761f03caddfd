/*
 * Checks the table that maps layer names to numbers and back. A test installs a table with
 * set_layer_names and then queries it by name, by number and as a mask. The table is shared by the
 * whole process, hence the fresh-process fixture.
 */
#include "engine/core/layers.h"

#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "engine/core/console.h"
#include "support/process_state.h"

namespace {

using LayersTest = testing_support::FreshProcessTest;

TEST_F(LayersTest, LooksUpTheNamesTheGameGave) {
    const std::array<std::string_view, 4> names = {"Default", "", "Crates", "Crates"};
    engine::set_layer_names(names);
    EXPECT_EQ(engine::layer_by_name("Default"), 0);
    EXPECT_EQ(engine::layer_by_name("Crates"), 2);  // the first of two wins
    EXPECT_EQ(engine::layer_by_name(""), -1);
    EXPECT_EQ(engine::layer_by_name("Player"), -1);  // a name another table had is gone
    EXPECT_EQ(engine::layer_name(2), "Crates");
    EXPECT_EQ(engine::layer_name(31), "");
    EXPECT_EQ(engine::layer_name(-1), "");
    EXPECT_EQ(engine::layer_name(engine::kLayerCount), "");
    // Default is layer 0 and Crates layer 2, so bits 0 and 2 are set: 1 + 4 = 5. The unknown name
    // adds no bit.
    EXPECT_EQ(engine::layer_mask({"Default", "Crates", "Nothing"}), 0b101u);
}

TEST_F(LayersTest, RefusesMoreNamesThanLayers) {
    const std::array<std::string_view, 1> one = {"Only"};
    engine::set_layer_names(one);
    // One entry too many refuses the whole table: the earlier one stays in force, and not even the
    // names that would fit are taken over.
    std::array<std::string_view, engine::kLayerCount + 1> many{};
    many[0] = "Other";
    engine::set_layer_names(many);
    EXPECT_EQ(engine::console::count(engine::console::Level::Error), 1u);
    EXPECT_EQ(engine::layer_by_name("Only"), 0);
    EXPECT_EQ(engine::layer_by_name("Other"), -1);
}

}  // namespace
