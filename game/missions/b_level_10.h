// Building Mode level 10: one marker by helicopter, one on foot, a water phase, a third marker, then a second
// water phase from a new spawn point. The minimap stays on all through; the level completes with the hose in
// hand, so walking stays locked.
//
// Needs Positions 3, Directions and Instruction 3; a shorter array ends the level's sequence at the step that
// reads it. Owns nothing: Pipe is a scene object held through a checked reference. Must not: switch the
// minimap off, or read FirstActiveObject.
#pragma once

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "game/missions/level_base.h"

class BLevel_10 : public LevelBase {
  public:
    // The hose: on for each water phase, off between them.
    engine::Ref<engine::SceneObject> Pipe;

    // Starts the level's sequence when its object starts.
    void on_start() override;

  private:
    // The level's steps, in order, each run to its end before the next.
    engine::Sequence Play();
};
