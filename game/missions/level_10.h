// Mission Mode level 10: on foot, by truck and on foot to a water phase, then a closing cut-scene during
// which the skip button runs RequestSkipEnding.
//
// Needs CutScene 2, Positions 3, Directions and Instruction 3, PipeRender 1, FirstActiveObject (switched
// off after the water phase; its state before is the scene's), a live rig switcher and the controller's
// skip button; a shorter array or a missing reference ends the level's sequence at the step that reads it.
// Completes with the hose pose set and every rig off.
//
// Owns nothing: every field is scene data held through checked references.
#pragma once

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/media/render.h"
#include "game/missions/level_base.h"

class Level_10 : public LevelBase {
  public:
    // The hose meshes; entry 0 is enabled for the water phase.
    engine::Array<engine::Ref<engine::MeshRenderer>> PipeRender;

    // Starts the level's sequence when its object starts.
    void on_start() override;

  private:
    // The level's steps, in order, each run to its end before the next.
    engine::Sequence Play();
    // Click handler of the skip button during the closing cut-scene: a rewarded advertisement whose
    // reward ends the cut-scene, after which the level completes once.
    void RequestSkipEnding();
};
