// The window's particles: each playing ParticleSystem emits round billboards that the front end draws.
//
// The engine records only whether an effect plays and how it looks (render.h); the motion lives here, on
// the game's frame time, with a random source of its own so that drawing never changes the game's random
// sequence. One pool per effect, keyed by its handle, dropped when the effect is gone. Pools keep their
// capacity, so a steady frame does not allocate. Must not: write anything into the game.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/handle.h"
#include "engine/math/color.h"
#include "engine/math/math.h"

namespace app::view {

struct Billboard {
    engine::Vector3 position;  // centre, world units
    float size = 1;            // diameter, world units
    engine::Color color;       // alpha already faded by age
};

class ParticleField {
  public:
    // Most live particles one effect may have; more are not emitted until some die.
    static constexpr int kMaxPerEffect = 400;

    // Ages, moves and emits for `dt` seconds of game time (clamped to 0..0.25 s), then fills `out` with
    // every live particle of every effect on an active object.
    void update(double dt, std::vector<Billboard>& out);
    // Live particles over all effects.
    int live_count() const;
    // Forgets every effect (a new scene).
    void clear() { pools_.clear(); }

  private:
    struct Particle {
        engine::Vector3 position, velocity;
        float age = 0;
    };
    struct Pool {
        std::vector<Particle> live;
        double owed = 0;  // fractional particles carried to the next frame
        int times_played = -1;
        uint64_t seen = 0;  // update count when last found
    };
    struct Key {
        std::size_t operator()(engine::HandleId id) const {
            return (static_cast<std::size_t>(id.generation) << 32) ^ id.slot;
        }
    };
    float random01();

    std::unordered_map<engine::HandleId, Pool, Key> pools_;
    uint64_t updates_ = 0;
    uint32_t seed_ = 0x2545F491u;
};

}  // namespace app::view
