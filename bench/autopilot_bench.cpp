// Each Mission Mode level played by the autopilot from its opening cut-scene to the completed panel: the
// average frame, the game's frame and the autopilot's look and acts together, on the virtual clock.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <optional>

#include "app/autopilot/autopilot.h"
#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "game/core/game_constant.h"
#include "game/core/game_facts.h"
#include "scenes/gameplay_scene.h"
#include "scenes/registry.h"

namespace {

// The argument is the level's 0-based index.
void BM_MissionLevelUnderAutopilot(benchmark::State& state) {
    game::register_facts();
    int64_t frames = 0;
    double autopilot_seconds = 0;  // of it, the autopilot's looks and acts
    bool completed = true;
    for (auto _ : state) {
        state.PauseTiming();
        engine::console::clear();
        std::optional<engine::Engine> e;
        e.emplace();
        e->register_scene("GamePlay", scenes::build_gameplay_scene);
        e->alias_scene("Gameplay", "GamePlay");
        scenes::build_splash_services();
        e->run_seconds(2.0);
        e->store().set(GameConstant::SelectedMode, 0);
        e->store().set(GameConstant::CurrentLevel, static_cast<int32_t>(state.range(0)));
        e->open_scene("GamePlay");
        std::optional<app::autopilot::Autopilot> pilot;
        pilot.emplace();
        state.ResumeTiming();

        const double start = e->game_time();
        while (!pilot->finished() && e->game_time() - start < 600) {
            const auto t0 = std::chrono::steady_clock::now();
            pilot->step(*e);
            const auto t1 = std::chrono::steady_clock::now();
            e->step(1.0 / 60.0);
            autopilot_seconds += std::chrono::duration<double>(t1 - t0).count();
            ++frames;
        }

        state.PauseTiming();
        completed = completed && !pilot->reports().empty() && pilot->reports()[0].completed;
        pilot.reset();
        e.reset();
        state.ResumeTiming();
    }
    if (!completed) state.SkipWithError("the autopilot did not complete the level");
    // Seconds per frame, over every frame played.
    state.counters["frame"] = benchmark::Counter(static_cast<double>(frames),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["autopilot"] = autopilot_seconds / static_cast<double>(frames);
    state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MissionLevelUnderAutopilot)
    ->ArgName("level_index")
    ->DenseRange(0, 9)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// One full look at the screen 40 s into level 1 (the firefighter on foot, the HUD, the town drawn).
void BM_AutopilotLookAtLevel1(benchmark::State& state) {
    game::register_facts();
    engine::Engine e;
    e.register_scene("GamePlay", scenes::build_gameplay_scene);
    scenes::build_splash_services();
    e.run_seconds(2.0);
    e.store().set(GameConstant::SelectedMode, 0);
    e.store().set(GameConstant::CurrentLevel, 0);
    e.open_scene("GamePlay");
    e.run_seconds(40.0);
    app::autopilot::Eyes eyes;
    for (auto _ : state) benchmark::DoNotOptimize(eyes.look(e.real_time()));
}
BENCHMARK(BM_AutopilotLookAtLevel1)->Unit(benchmark::kMicrosecond);

}  // namespace
