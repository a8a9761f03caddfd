// Building Mode level 6: an instruction without a marker, a water phase from where he spawns, then one
// marker on foot. Directions[0] is never shown; the hose pose begins once Instruction[0] is typed.
//
// Needs Positions 1, Directions and Instruction 2; a shorter array ends the level's sequence at the step that
// reads it. Owns nothing: FireObject and Pipe are scene objects held through checked references. Must not:
// switch Pipe on (the scene lays it out), or read FirstActiveObject.
#pragma once

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "game/missions/level_base.h"

class BLevel_6 : public LevelBase {
  public:
    // The fire: switched off after the water phase.
    engine::Ref<engine::SceneObject> FireObject;
    // The hose laid out to him: switched off after the water phase.
    engine::Ref<engine::SceneObject> Pipe;

    // Starts the level's sequence when its object starts.
    void on_start() override;

  private:
    // The level's steps, in order, each run to its end before the next.
    engine::Sequence Play();
};
