// The display copy of the chosen truck: where the main menu shows the truck the player drives.
//
// When its object starts it writes "Current Active Dummy Truck <index>" for the index saved under
// "S_TruckSelection" (0 when nothing is saved) and switches the display truck at that index on; the other
// display trucks keep their authored state. A saved index outside Objs shows no display truck (one
// warning line), never an out-of-range read.
//
// Owns nothing: the display trucks are scene objects. Must not: write the store or switch any display
// truck off.
#pragma once

#include "engine/core/handle.h"
#include "engine/core/object.h"

class DummyTruckSpawner : public engine::Component {
  public:
    // One display truck per selectable truck index (scene data).
    engine::Array<engine::Ref<engine::SceneObject>> Objs;

    void on_start() override;
};
