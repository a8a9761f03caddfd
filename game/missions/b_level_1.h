// Building Mode level 1: an opening cut-scene, then four markers on foot; the firefighter carries from the
// second marker to the end and never puts down what he carries.
//
// Needs CutScene 1 (read only while isCutsceneSkip is false), Positions 4, Directions and Instruction 4; a
// shorter array ends the level's sequence at the step that reads it. With isCutsceneSkip set the level goes
// from PrepareLevel straight to its first control switch.
//
// Owns nothing. Must not: read valus or FirstActiveObject.
#pragma once

#include <cstdint>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "game/missions/level_base.h"

class BLevel_1 : public LevelBase {
  public:
    // Scene data; nothing reads it.
    int32_t valus = 0;

    // Starts the level's sequence when its object starts.
    void on_start() override;

  private:
    // The level's steps, in order, each run to its end before the next.
    engine::Sequence Play();
};
