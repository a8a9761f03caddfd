/*
 * Simulates the particles of the scene's effects and hands them out as billboards. On each update
 * an active effect finds its pool by handle, ages and moves what lives there, drops the expired,
 * emits new particles and appends the result to the output. Pools are stamped with the update
 * count, and those left without the current stamp are removed at the end. One random state serves
 * all effects.
 */
#include "app/view/particles.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/media/render.h"

namespace app::view {

using engine::Vector3;

namespace {
// NaN and infinity give the fallback, which is not clamped itself; finite values are pulled into
// the range. One NaN setting would otherwise spread into positions and stay there.
float finite_or(float v, float fallback, float lo, float hi) {
    return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}
}  // namespace

float ParticleField::random01() {
    // xorshift: quick, and independent of the game's random source.
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    // Takes the low 24 bits over 2^24, which a float holds exactly, so the result is at least 0
    // and stays below 1. The state must never be set to zero, since xorshift would then stay at
    // zero.
    return static_cast<float>(seed_ & 0xFFFFFF) / static_cast<float>(0x1000000);
}

int ParticleField::live_count() const {
    int n = 0;
    for (const auto& [id, pool] : pools_) n += static_cast<int>(pool.live.size());
    return n;
}

void ParticleField::update(double dt_in, std::vector<Billboard>& out) {
    out.clear();
    ++updates_;
    // After a two-second stall the particles advance by 0.25 s only, which also bounds the number
    // of births in one update.
    const float dt = static_cast<float>(std::isfinite(dt_in) ? std::clamp(dt_in, 0.0, 0.25) : 0.0);

    engine::Engine::current().for_each_object([&](engine::SceneObject& o) {
        if (!o.active_in_hierarchy()) return;
        for (const auto& c : o.components()) {
            auto* ps = dynamic_cast<engine::ParticleSystem*>(c.get());
            if (!ps || !ps->enabled() || ps->destroyed()) continue;
            // Creates an empty pool the first time an effect is met.
            Pool& pool = pools_[ps->handle()];
            pool.seen = updates_;
            if (pool.times_played != ps->times_played()) {  // restarted: begin afresh
                pool.times_played = ps->times_played();
                pool.live.clear();
                pool.owed = 0;
            }
            const float life = finite_or(ps->lifetime, 1, 0.01f, 60);
            const float gravity = finite_or(ps->gravity, 0, -1000, 1000);
            // Old particles move before new ones are born, because a newborn already gets its own
            // share of this frame below.
            for (Particle& p : pool.live) {
                p.age += dt;
                p.velocity.y -= gravity * dt;
                p.position += p.velocity * dt;
            }
            // Removing the expired before emission frees their places under the cap in the same
            // update.
            std::erase_if(pool.live, [&](const Particle& p) { return p.age >= life; });

            // An effect that has stopped emits nothing, but its living particles go on moving and
            // fading out.
            if (ps->is_playing() && ps->emission_enabled) {
                const engine::Transform& t = o.transform();
                const Vector3 origin = t.position();
                const engine::Quaternion turn = t.rotation();
                const float speed = finite_or(ps->start_speed, 1, -1000, 1000);
                const float spread = finite_or(ps->spread, 0, 0, 180) * engine::mathf::kDeg2Rad;
                // At a rate of 50 and 1/60 s a frame, 0.83 is owed after the first frame and none
                // is born; the second brings 1.67, so one is born and 0.67 carries over.
                pool.owed += static_cast<double>(finite_or(ps->rate, 0, 0, 10000)) * dt;
                while (pool.owed >= 1) {
                    pool.owed -= 1;
                    // The debt is already paid at this point, so births refused at the cap are
                    // lost and do not burst out later.
                    if (static_cast<int>(pool.live.size()) >= kMaxPerEffect) continue;
                    // A direction in the cone around the up axis, uniform in angle.
                    const float tilt = spread * random01();
                    const float around = 2 * engine::mathf::kPi * random01();
                    // A unit vector, so `speed` alone sets the pace. With a spread of 0 it is
                    // straight along the object's up axis; at 180 degrees it can point any way.
                    const Vector3 local{std::sin(tilt) * std::cos(around), std::cos(tilt),
                                        std::sin(tilt) * std::sin(around)};
                    Particle p;
                    p.velocity = (turn * local) * speed;
                    // Spread births over the frame so a jet does not come out in rings.
                    p.age = dt * random01();
                    p.position = origin + p.velocity * p.age;
                    pool.live.push_back(p);
                }
            }

            const engine::Color tint = ps->start_color.clamped();
            const float size = finite_or(ps->start_size, 0.5f, 0.001f, 1000);
            const float grow = finite_or(ps->end_size, 1, 0, 100);
            for (const Particle& p : pool.live) {
                const float k = p.age / life;
                // `end_size` is a factor on the start size: with size 0.5 and factor 3, a particle
                // halfway through its life is 0.5 * (1 + 2 * 0.5) = 1 across, at half its alpha.
                out.push_back({p.position, size * (1 + (grow - 1) * k), tint.with_alpha(tint.a * (1 - k))});
            }
        }
    });
    // Effects that were not seen (destroyed, or their object switched off) lose their particles.
    std::erase_if(pools_, [&](const auto& entry) { return entry.second.seen != updates_; });
}

}  // namespace app::view
