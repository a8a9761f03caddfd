// Building Mode level 8: two axe scenes of 6 s, each followed by its door going, and six markers with two
// carries.
//
// Needs Positions 6, Directions and Instruction 6, _characterAxeAnim and Door 2 each. The rig switcher must
// live when an axe scene begins: those steps do not test for it, and without one the sequence ends there.
// A shorter array ends the level's sequence at the step that reads it.
//
// Owns nothing: the axe scenes and doors are scene objects held through checked references. Must not: read
// FirstActiveObject.
#pragma once

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "game/missions/level_base.h"

class BLevel_8 : public LevelBase {
  public:
    // The two axe scenes, entry 0 first: each on for its 6 s wait, then off.
    engine::Array<engine::Ref<engine::SceneObject>> _characterAxeAnim;
    // The two locked doors: entry 0 goes after the first axe scene, entry 1 after the second.
    engine::Array<engine::Ref<engine::SceneObject>> Door;

    // Starts the level's sequence when its object starts.
    void on_start() override;

  private:
    // The level's steps, in order, each run to its end before the next.
    engine::Sequence Play();
};
