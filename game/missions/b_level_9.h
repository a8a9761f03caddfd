// Building Mode level 9: eight markers on foot with two carries.
//
// Needs Positions 8, Directions and Instruction 8; a shorter array ends the level's sequence at the step that
// reads it. Owns nothing. Must not: read FirstActiveObject.
#pragma once

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "game/missions/level_base.h"

class BLevel_9 : public LevelBase {
  public:
    // Starts the level's sequence when its object starts.
    void on_start() override;

  private:
    // The level's steps, in order, each run to its end before the next.
    engine::Sequence Play();
};
