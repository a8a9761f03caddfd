// Seeded pseudo-random numbers for gameplay (spawn spots, fire spread, jitter).
//
// Each Random owns its own small xoshiro256** state seeded through splitmix64, so a given seed yields the
// same sequence on every platform and build. random() is one process-wide instance for game code that
// does not need its own stream; it is main-thread only. Nothing here is for security, and nothing here
// may read the clock or std::rand: determinism for a seed is the whole point.
#pragma once

#include <cstdint>

#include "engine/math/math.h"

namespace engine {

class Random {
  public:
    // Same seed, same sequence; seed 0 is as good as any other.
    explicit Random(uint64_t seed = 0);
    // Restarts the sequence as if freshly constructed with this seed.
    void seed(uint64_t seed);
    // Uniform in [0, 1], both ends included (24-bit resolution).
    float value();
    // Uniform in [min, max], both ends included; min > max is swapped first.
    float range(float min, float max);
    // Uniform in [min, max), max excluded and without modulo bias; max <= min returns min.
    int range(int min, int max);
    // Uniform point inside or on the unit sphere.
    Vector3 inside_unit_sphere();
    // Uniform point inside or on the unit circle.
    Vector2 inside_unit_circle();
    // Next raw 64 bits of the stream.
    uint64_t next_u64();
    // How value() maps raw bits to [0, 1]: the top 24 bits over 2^24 - 1, so all-ones is exactly 1.
    static float unit_from_bits(uint64_t bits);

  private:
    uint64_t s_[4];
};

// The process-wide generator (main thread only); starts with seed 0.
Random& random();
// Reseeds the process-wide generator.
void set_random_seed(uint64_t seed);

}  // namespace engine
