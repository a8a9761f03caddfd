// Building Mode level 7: one marker by helicopter, one on foot, then a water phase; the level completes with
// the hose still in hand, so walking stays locked.
//
// Needs Positions 2, Directions and Instruction 2; a shorter array ends the level's sequence at the step that
// reads it. Owns nothing: Pipe is a scene object held through a checked reference. Must not: put the hose
// down, or read FirstActiveObject.
#pragma once

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "game/missions/level_base.h"

class BLevel_7 : public LevelBase {
  public:
    // The hose: switched on when the water phase begins.
    engine::Ref<engine::SceneObject> Pipe;

    // Starts the level's sequence when its object starts.
    void on_start() override;

  private:
    // The level's steps, in order, each run to its end before the next.
    engine::Sequence Play();
};
