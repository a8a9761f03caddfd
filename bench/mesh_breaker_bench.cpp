// The mesh breaker's burst: a 200-triangle door slab standing on the ground bursts into 200 pieces with
// bodies in one frame, which then fall and tumble for a second.
// Targets: the burst frame within 2 ms; each physics step of the falling pieces within 100 us.
// Run the medians with: --benchmark_filter=Burst --benchmark_repetitions=10
// --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/media/primitive_meshes.h"
#include "engine/media/render.h"
#include "engine/physics/physics.h"
#include "game/core/game_facts.h"
#include "game/world/mesh_breaker.h"
#include "scenes/props_piece.h"

namespace {

using engine::Engine;
using engine::Vector3;

constexpr double kFrame = 1.0 / 60;
constexpr int kFallingSteps = 50;  // one second of physics

// Ground and a door slab of 4 x 12 panel quads (192 + 8 triangles) whose breaker is about to burst: the
// breaker has started and waits its one frame.
void build_door_about_to_burst(Engine& e) {
    game::register_facts();
    scenes::configure_prop_layers();  // as every scene with breakables has it: pieces do not pile up
    engine::SceneObject& ground = engine::create_object("Ground");
    ground.add_component<engine::BoxCollider>(Vector3{100, 1, 100}, Vector3{0, -0.5f, 0});
    engine::SceneObject& door = engine::create_object("Door");
    door.transform().set_position({0, 1.05f, 0});
    auto mesh = engine::make_door_slab_mesh();
    door.add_component<engine::MeshFilter>().mesh = mesh;
    auto& r = door.add_component<engine::MeshRenderer>();
    r.materials.push_back(std::make_shared<engine::Material>("wood"));
    r.materials.push_back(std::make_shared<engine::Material>("frame"));
    door.add_component<engine::BoxCollider>(mesh->bounds().size);
    door.add_component<MeshBreaker>();
    e.step(kFrame);
}

void BM_BurstFrame200Triangles(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        {
            auto e = std::make_unique<Engine>();
            build_door_about_to_burst(*e);
            state.ResumeTiming();
            e->step(kFrame);
            state.PauseTiming();
            state.counters["bodies"] = static_cast<double>(engine::physics().body_count());
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BurstFrame200Triangles)->Unit(benchmark::kMillisecond);

// Per physics step, over the first second after the burst (pieces flying, landing and piling up).
void BM_BurstFallingStep(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        {
            auto e = std::make_unique<Engine>();
            build_door_about_to_burst(*e);
            e->step(kFrame);
            engine::PhysicsWorld& world = engine::physics();
            state.ResumeTiming();
            for (int i = 0; i < kFallingSteps; ++i) world.physics_step(Engine::kFixedDelta);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.counters["step_us"] = benchmark::Counter(
        kFallingSteps * 1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BurstFallingStep)->Unit(benchmark::kMillisecond);

}  // namespace
