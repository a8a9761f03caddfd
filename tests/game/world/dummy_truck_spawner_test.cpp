/*
 * Opens a menu scene with different stored truck selections and checks which display trucks are
 * on, the line written to the console and whether there is a warning. The scene is registered once
 * and reopened for each case, after the selection has been stored.
 */
#include "game/world/dummy_truck_spawner.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "game/core/game_constant.h"
#include "support/engine_fixture.h"

namespace {

class DummyTruckSpawnerTest : public testing_support::EngineTest {};

TEST_F(DummyTruckSpawnerTest, ShowsTheStoredTrucksDisplayCopyAndNoneForAnIndexOutsideTheList) {
    struct Case {
        std::optional<int32_t> stored;  // nullopt: nothing stored
        std::vector<bool> on;           // after start, trucks 0..2 (truck 2 is authored on)
        const char* line;
        bool warned;
    };
    // The case with nothing stored has to come first, since the loop never removes a value it has
    // stored. Truck 2 stays on in all rows because the spawner switches the chosen truck on
    // without switching others off.
    const std::vector<Case> cases = {
        {std::nullopt, {true, false, true}, "Current Active Dummy Truck 0", false},
        {1, {false, true, true}, "Current Active Dummy Truck 1", false},
        {2, {false, false, true}, "Current Active Dummy Truck 2", false},
        {3, {false, false, true}, "Current Active Dummy Truck 3", true},
        {-1, {false, false, true}, "Current Active Dummy Truck -1", true},
    };
    engine_.register_scene("Menu", [] {
        auto& spawner = engine::create_object("DummyTruckSpawner").add_component<DummyTruckSpawner>();
        for (int i = 0; i < 3; ++i) {
            engine::SceneObject& truck = engine::create_object("DisplayTruck_" + std::to_string(i));
            truck.set_active(i == 2);
            spawner.Objs.push_back(truck.ref());
        }
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        engine::console::clear();
        if (c.stored) engine_.store().set(GameConstant::SelectedTruckSelection, *c.stored);
        ASSERT_TRUE(engine_.open_scene("Menu"));
        engine_.step(1.0 / 60);
        std::vector<bool> on;
        // Opening the scene creates new trucks, so they are looked up by name each time.
        for (int i = 0; i < 3; ++i)
            on.push_back(engine_.find_object("DisplayTruck_" + std::to_string(i))->active_self());
        EXPECT_EQ(on, c.on);
        EXPECT_TRUE(engine::console::contains(c.line));
        // With three trucks the last valid index is 2, so 3 and -1 warn; the console line still
        // shows the index as stored.
        EXPECT_EQ(engine::console::count(engine::console::Level::Warning), c.warned ? 1u : 0u);
        EXPECT_TRUE(errors().empty());
    }
}

}  // namespace
