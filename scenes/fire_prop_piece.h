// A fire that scenes can place: a volume on the "Fire" layer that the water jet's ray finds, with a
// visible flame (an orange shape, a particle effect and a flickering glow) on a child the level scripts may
// switch.
//
// The volume is a trigger, so walkers and vehicles pass through it while the jet's ray, which counts
// triggers on its mask, still hits it; putting the fire out disables that collider, and the flame goes out
// with it (it comes back if the collider is switched on again). The piece only builds; the scene owns what
// it creates. Must not: add game behaviour (the jet and the levels drive the fire).
#pragma once

#include "engine/core/object.h"
#include "engine/math/math.h"

namespace scenes {

// Creates "Fire" at `position` (world, the flame's base) in the scene being built: a trigger BoxCollider of
// size x 1.5 size x size on layer "Fire" standing on the base, and the child "Flame" with an orange capsule
// Shape, a playing ParticleSystem and a flickering orange light "FireLight" above it (props_piece.h).
// `size` is the fire's width in world units; a value that is not
// positive and finite gives 1. Returns the root object.
engine::SceneObject& build_fire(engine::Vector3 position, float size = 1);

}  // namespace scenes
