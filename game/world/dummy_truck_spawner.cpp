/*
 * Reads the saved truck index at start and switches on the display truck it selects.
 */
#include "game/world/dummy_truck_spawner.h"

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/ui/format.h"
#include "game/core/game_constant.h"

void DummyTruckSpawner::on_start() {
    const int32_t index = engine::store().get(GameConstant::SelectedTruckSelection, 0);
    engine::console::info("Current Active Dummy Truck " + engine::to_decimal(index));
    // The index comes from the store and may not fit the list: with three trucks 0 to 2 pass,
    // while -1 or 3 only warn.
    if (index < 0 || index >= Objs.size()) {
        engine::console::warning("DummyTruckSpawner: no display truck for the saved index " +
                                 engine::to_decimal(index));
        return;
    }
    Objs[index]->set_active(true);
}
