// Mission Mode level 3: a marker on foot, a second reached with the hose in hand, after which the hose end
// is fastened to targetPipePos, a third marker on foot, a truck leg, a fifth marker on foot and a water
// phase.
//
// Needs CutScene 1, Positions 3, Directions and Instruction 5, PipeRender 2, FirstActiveObject (switched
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
#include "game/world/fire_pipe_handler.h"

class Level_3 : public LevelBase {
  public:
    // The hose end that is fastened to targetPipePos after objective 1.
    engine::Ref<FirePipeHandler> pipeScript;
    // Where the hose end is fastened.
    engine::Ref<engine::SceneObject> targetPipePos;
    // Scene data the script never reads.
    engine::Ref<engine::SceneObject> targetPipePos_Player;
    // The hose meshes: entry 0 while he carries the hose to its end, entry 1 for the water phase.
    engine::Array<engine::Ref<engine::MeshRenderer>> PipeRender;

    // Starts the level's sequence when its object starts.
    void on_start() override;

  private:
    // The level's steps, in order, each run to its end before the next.
    engine::Sequence Play();
};
