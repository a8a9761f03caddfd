// Building Mode level 3: a marker before a locked door, an axe scene of 6 s after which the door goes,
// five more markers with two carries (both starting again at Positions[2]), then a closing cut-scene.
//
// Needs CutScene 1 (read only while isCutsceneSkip is false), Positions 5 (entry 2 is read twice), Directions
// and Instruction 6. The rig switcher must live when the axe scene begins: that step does not test for it,
// and without one the sequence ends there. The closing cut-scene's skip stops the cut-scene and the level
// completes once (the skip button is rebound to the closing skip first); the level is never restarted from
// it. With isCutsceneSkip set the level completes right after its last grab release.
//
// Owns nothing: AxeAnim and Door are scene objects held through checked references. Must not: read
// Positions[5] or FirstActiveObject.
#pragma once

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "game/missions/level_base.h"

class BLevel_3 : public LevelBase {
  public:
    // The axe scene: on for the 6 s wait, then off.
    engine::Ref<engine::SceneObject> AxeAnim;
    // The locked door: switched off after the axe scene.
    engine::Ref<engine::SceneObject> Door;

    // Starts the level's sequence when its object starts.
    void on_start() override;

  private:
    // The level's steps, in order, each run to its end before the next.
    engine::Sequence Play();
};
