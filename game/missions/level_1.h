// Mission Mode level 1: from the fire station to the bakery fire and back.
//
// Six objectives: on foot to the truck, by truck to the fire, on foot to the hydrant, with the hose in hand
// to the spray spot, a water phase after which the hose and the fire go off, on foot back to the truck, and
// by truck back to the station (Positions[4]). Needs CutScene 1, Positions 5 (entry 3 is never read),
// Directions and Instruction 6; a shorter array ends the level's sequence at the step that reads it.
//
// Owns nothing: WaterPipe and Fire are scene objects held through checked references. Must not: undo the
// hose pose or anything else before Completed, or read FirstActiveObject.
#pragma once

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "game/missions/level_base.h"

class Level_1 : public LevelBase {
  public:
    // The hose laid out for the water phase; switched off after it.
    engine::Ref<engine::SceneObject> WaterPipe;
    // The fire's object; switched off after the water phase.
    engine::Ref<engine::SceneObject> Fire;

    // Starts the level's sequence when its object starts.
    void on_start() override;

  private:
    // The level's steps, in order, each run to its end before the next.
    engine::Sequence Play();
};
