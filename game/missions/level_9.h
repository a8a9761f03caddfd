// Mission Mode level 9: on foot, by truck and on foot to a water phase, then a fourth marker on foot and a
// fifth by truck from Positions[3].
//
// Needs CutScene 1, Positions 4, Directions and Instruction 5, PipeRender 1, FirstActiveObject (switched
// on); a shorter array or a missing field ends the level's sequence at the step that reads it. Drops the
// hose pose before its last objectives.
//
// Owns nothing: every field is scene data held through checked references.
#pragma once

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/media/render.h"
#include "game/missions/level_base.h"

class Level_9 : public LevelBase {
  public:
    // The hose meshes; entry 0 is enabled for the water phase.
    engine::Array<engine::Ref<engine::MeshRenderer>> PipeRender;

    // Starts the level's sequence when its object starts.
    void on_start() override;

  private:
    // The level's steps, in order, each run to its end before the next.
    engine::Sequence Play();
};
