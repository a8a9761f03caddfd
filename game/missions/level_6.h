// Mission Mode level 6: by truck and on foot to one water phase.
//
// Needs CutScene 1, Positions 2, Directions and Instruction 2, PipeRender 1; a shorter array ends the
// level's sequence at the step that reads it. Completes with the hose pose set and PipeRender[0] enabled.
//
// Owns nothing: every field is scene data held through checked references.
#pragma once

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/media/render.h"
#include "game/missions/level_base.h"

class Level_6 : public LevelBase {
  public:
    // The hose meshes; entry 0 is enabled for the water phase.
    engine::Array<engine::Ref<engine::MeshRenderer>> PipeRender;

    // Starts the level's sequence when its object starts.
    void on_start() override;

  private:
    // The level's steps, in order, each run to its end before the next.
    engine::Sequence Play();
};
