// Building Mode level 4: three markers on foot with one carry, put down at the last marker.
//
// Needs Positions 3, Directions and Instruction 3; a shorter array ends the level's sequence at the step that
// reads it. Owns nothing. Must not: read FirstActiveObject.
#pragma once

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "game/missions/level_base.h"

class BLevel_4 : public LevelBase {
  public:
    // Starts the level's sequence when its object starts.
    void on_start() override;

  private:
    // The level's steps, in order, each run to its end before the next.
    engine::Sequence Play();
};
