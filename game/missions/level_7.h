// Mission Mode level 7: by truck and on foot to a water phase, then a marker by helicopter and a closing
// cut-scene.
//
// Needs CutScene 2, Positions 3, Directions and Instruction 3, PipeRender 1, FirstActiveObject (switched
// on), and a live rig switcher; a shorter array or a missing reference ends the level's sequence at the
// step that reads it. The firefighter keeps the hose pose and PipeRender[0] stays enabled to the end.
// The closing cut-scene's skip ends the cut-scene (the framework's closing skip), so the level completes
// once and is not restarted.
//
// Owns nothing: every field is scene data held through checked references.
#pragma once

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/media/render.h"
#include "game/missions/level_base.h"

class Level_7 : public LevelBase {
  public:
    // The hose meshes; entry 0 is enabled for the water phase.
    engine::Array<engine::Ref<engine::MeshRenderer>> PipeRender;

    // Starts the level's sequence when its object starts.
    void on_start() override;

  private:
    // The level's steps, in order, each run to its end before the next.
    engine::Sequence Play();
};
