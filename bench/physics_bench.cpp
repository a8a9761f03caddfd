// Physics step and ray cast costs in a town-sized scene: a 500 m x 500 m ground, 799 buildings on a block
// grid and 200 bodies (half spheres, half boxes) in the streets, 1,000 colliders in all.
// Run the medians with: --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/physics.h"

namespace engine {
namespace {

constexpr int kBuildings = 799;
constexpr int kBodies = 200;
constexpr float kTown = 500;

// A tiny deterministic generator, so every run builds the same town.
struct Lcg {
    uint32_t state = 12345;
    float next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
    float range(float lo, float hi) { return lo + (hi - lo) * next(); }
};

struct Town {
    std::vector<Rigidbody*> bodies;
    std::vector<Vector3> street_spots;
};

// Buildings fill the blocks of a 29 x 28 grid; bodies stand at street corners, `height` m up.
Town build_town(float height) {
    Town town;
    Lcg rng;
    SceneObject& ground = create_object("ground");
    ground.transform().set_position({0, -0.5f, 0});
    ground.add_component<BoxCollider>(Vector3{kTown, 1, kTown});
    const int columns = 29, rows = 28;
    const float cell_x = kTown / columns, cell_z = kTown / rows;
    int made = 0;
    for (int r = 0; r < rows && made < kBuildings; ++r)
        for (int c = 0; c < columns && made < kBuildings; ++c, ++made) {
            const float x = -kTown / 2 + (static_cast<float>(c) + 0.5f) * cell_x,
                        z = -kTown / 2 + (static_cast<float>(r) + 0.5f) * cell_z;
            SceneObject& b = create_object("building");
            const float h = rng.range(4, 30);
            b.transform().set_position({x, h / 2, z});
            b.transform().set_rotation(Quaternion::euler(0, rng.range(-8, 8), 0));
            b.add_component<BoxCollider>(Vector3{rng.range(6, 10), h, rng.range(6, 10)});
            b.set_layer(14);
            town.street_spots.push_back({x + cell_x / 2, 0, z + cell_z / 2});
        }
    for (int i = 0; i < kBodies; ++i) {
        const Vector3 spot = town.street_spots[static_cast<std::size_t>(i * 3 % town.street_spots.size())];
        SceneObject& o = create_object("body");
        o.transform().set_position(
            {spot.x + rng.range(-2, 2), height + rng.range(0.5f, 3), spot.z + rng.range(-2, 2)});
        o.transform().set_rotation(Quaternion::euler(rng.range(0, 40), rng.range(0, 360), 0));
        if (i % 2 == 0)
            o.add_component<SphereCollider>(rng.range(0.3f, 0.8f));
        else
            o.add_component<BoxCollider>(
                Vector3{rng.range(0.4f, 1.5f), rng.range(0.4f, 1.5f), rng.range(0.4f, 1.5f)});
        town.bodies.push_back(&o.add_component<Rigidbody>());
    }
    return town;
}

// Bodies resting on the ground after they have landed and settled.
void BM_PhysicsStepResting(benchmark::State& state) {
    Engine e;
    build_town(0);
    e.run_frames(300, Engine::kFixedDelta);
    PhysicsWorld& world = physics();
    for (auto _ : state) world.physics_step(Engine::kFixedDelta);
    state.counters["colliders"] = static_cast<double>(world.collider_count());
}
BENCHMARK(BM_PhysicsStepResting)->Unit(benchmark::kMicrosecond);

// The same resting bodies kept awake, as if sleeping did not exist: the full cost of resting contacts.
void BM_PhysicsStepRestingAwake(benchmark::State& state) {
    Engine e;
    Town town = build_town(0);
    e.run_frames(300, Engine::kFixedDelta);
    PhysicsWorld& world = physics();
    for (auto _ : state) {
        for (Rigidbody* b : town.bodies) b->wake_up();
        world.physics_step(Engine::kFixedDelta);
    }
}
BENCHMARK(BM_PhysicsStepRestingAwake)->Unit(benchmark::kMicrosecond);

// Bodies falling through the air above the town (lifted back up now and then, outside the timing).
void BM_PhysicsStepFalling(benchmark::State& state) {
    Engine e;
    Town town = build_town(400);
    e.run_frames(10, Engine::kFixedDelta);
    PhysicsWorld& world = physics();
    int steps = 0;
    for (auto _ : state) {
        world.physics_step(Engine::kFixedDelta);
        if (++steps == 250) {
            state.PauseTiming();
            for (Rigidbody* b : town.bodies) {
                Vector3 p = b->transform().position();
                b->transform().set_position({p.x, 400, p.z});
                b->set_velocity({});
            }
            steps = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_PhysicsStepFalling)->Unit(benchmark::kMicrosecond);

// Bodies landing: dropped from 2 to 5 m, settled, and dropped again, so contacts begin and end.
void BM_PhysicsStepLanding(benchmark::State& state) {
    Engine e;
    Town town = build_town(2);
    PhysicsWorld& world = physics();
    int steps = 0;
    for (auto _ : state) {
        world.physics_step(Engine::kFixedDelta);
        if (++steps == 75) {
            state.PauseTiming();
            for (Rigidbody* b : town.bodies) {
                Vector3 p = b->transform().position();
                b->transform().set_position({p.x, 4, p.z});
                b->set_velocity({});
            }
            steps = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_PhysicsStepLanding)->Unit(benchmark::kMicrosecond);

// Street-level rays in random directions, up to 100 m, plus straight down: what line-of-sight checks and
// ground probes ask.
void BM_Raycast(benchmark::State& state) {
    Engine e;
    Town town = build_town(0);
    e.run_frames(300, Engine::kFixedDelta);
    PhysicsWorld& world = physics();
    Lcg rng;
    struct Ray {
        Vector3 origin, direction;
        float reach;
    };
    std::vector<Ray> rays;
    for (int i = 0; i < 256; ++i) {
        const Vector3 spot = town.street_spots[static_cast<std::size_t>(i * 7 % town.street_spots.size())];
        const Vector3 origin{spot.x, 1.5f, spot.z};
        if (i % 4 == 3)
            rays.push_back({origin + Vector3{0, 20, 0}, {0, -1, 0}, 50});
        else
            rays.push_back({origin, {rng.range(-1, 1), rng.range(-0.1f, 0.1f), rng.range(-1, 1)}, 100});
    }
    std::size_t i = 0, hits = 0;
    for (auto _ : state) {
        const Ray& r = rays[i++ & 255];
        auto hit = world.raycast(r.origin, r.direction, r.reach);
        hits += hit.has_value();
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Raycast)->Unit(benchmark::kMicrosecond);

// Rays that cross the whole town: the worst case for the tree walk.
void BM_RaycastAcrossTown(benchmark::State& state) {
    Engine e;
    build_town(0);
    e.run_frames(300, Engine::kFixedDelta);
    PhysicsWorld& world = physics();
    Lcg rng;
    std::vector<Vector3> origins;
    for (int i = 0; i < 256; ++i) origins.push_back({-kTown / 2 - 1, rng.range(2, 40), rng.range(-240, 240)});
    std::size_t i = 0;
    for (auto _ : state) {
        auto hit = world.raycast_all(origins[i++ & 255], {1, 0, 0.05f});
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_RaycastAcrossTown)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace engine
