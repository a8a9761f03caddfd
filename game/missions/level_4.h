// Mission Mode level 4: by truck and on foot to a first water phase, then again by truck and on foot to a
// second one.
//
// Needs CutScene 1, Positions 4, Directions and Instruction 4, PipeRender 2, FirstActiveObject (switched
// on); a shorter array or a missing field ends the level's sequence at the step that reads it. Completes
// with the hose pose set and PipeRender[1] enabled.
//
// Owns nothing: every field is scene data held through checked references.
#pragma once

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/media/render.h"
#include "game/missions/level_base.h"

class Level_4 : public LevelBase {
  public:
    // The hose meshes: entry 0 for the first water phase, entry 1 for the second.
    engine::Array<engine::Ref<engine::MeshRenderer>> PipeRender;

    // Starts the level's sequence when its object starts.
    void on_start() override;

  private:
    // The level's steps, in order, each run to its end before the next.
    engine::Sequence Play();
};
