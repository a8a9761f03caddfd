// Smooth 2-D gradient noise for terrain tint, smoke drift and flicker.
//
// Pure function of its inputs: no state, no seed, safe from any thread. The lattice table is this
// engine's own fixed shuffle, so the pattern never changes between builds; it repeats every 256 units
// on each axis. It must stay cheap (no allocation) because effects call it every frame per particle.
#pragma once

namespace engine {

// Gradient noise at (x, y), remapped to [0, 1]: exactly 0.5 on integer lattice points, continuous with a
// continuous first derivative, same value for the same input. Non-finite input gives 0.5.
float perlin_noise(float x, float y);

}  // namespace engine
