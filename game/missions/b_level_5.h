// Building Mode level 5: four markers on foot, carrying from the second marker to the end (the same steps
// as Building Mode level 2).
//
// Needs Positions 4, Directions and Instruction 4; a shorter array ends the level's sequence at the step that
// reads it. Owns nothing. Must not: release the grab, or read FirstActiveObject.
#pragma once

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "game/missions/level_base.h"

class BLevel_5 : public LevelBase {
  public:
    // Starts the level's sequence when its object starts.
    void on_start() override;

  private:
    // The level's steps, in order, each run to its end before the next.
    engine::Sequence Play();
};
