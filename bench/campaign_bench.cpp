// The whole campaign, headless, as `fire-rescue --headless --autopilot` plays it with an empty data folder:
// the splash, the menus, the selection and every level of both modes on the virtual clock. Figures: wall
// time, frames, average and worst frame (the campaign's look and acts plus the engine's frame), peak resident
// memory of the process, and the game time the campaign took. The frame's CPU time is given beside its wall
// time, which a busy machine stretches. Run it alone (--benchmark_filter=BM_WholeCampaign): the peak memory
// is the process's.
//
// One iteration: the game keeps process-wide values (the skip flag, the loading scene's first visit) that a
// second campaign in the same process would start from.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "app/autopilot/campaign.h"
#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/math/random.h"
#include "game/core/game_facts.h"
#include "scenes/registry.h"

namespace {

// CPU time of this thread, s: the frame's own cost, whatever else the machine runs.
double thread_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double peak_rss_mb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void BM_WholeCampaign(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path data = fs::temp_directory_path() / ("fr-campaign-bench-" + std::to_string(::getpid()));
    int64_t frames = 0;
    double worst = 0, total = 0, cpu = 0, game_seconds = 0;
    int completed = 0;
    std::string failure;
    for (auto _ : state) {
        fs::remove_all(data);
        fs::create_directories(data);
        engine::console::set_echo(false);
        engine::console::clear();
        game::register_facts();
        std::optional<app::autopilot::Campaign> campaign;
        campaign.emplace();
        {
            engine::EngineOptions eo;
            eo.data_dir = data;
            engine::Engine e(eo);
            engine::set_random_seed(1);
            scenes::register_all(e);
            e.open_scene(scenes::kFirstScene);
            const double cpu_start = thread_cpu_seconds();
            const auto start = std::chrono::steady_clock::now();
            auto last = start;
            while (!campaign->finished()) {
                campaign->step(e);
                e.step(1.0 / 60.0);
                const auto now = std::chrono::steady_clock::now();
                worst = std::max(worst, std::chrono::duration<double>(now - last).count());
                last = now;
                ++frames;
            }
            total = std::chrono::duration<double>(last - start).count();
            cpu = thread_cpu_seconds() - cpu_start;
            game_seconds = e.game_time();
            campaign->write_summary(e);
            for (const auto& level : campaign->levels()) completed += level.completed;
            failure = campaign->failure();
        }
        campaign.reset();
    }
    fs::remove_all(data);
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["avg_frame_us"] = frames ? total / static_cast<double>(frames) * 1e6 : 0;
    state.counters["avg_frame_cpu_us"] = frames ? cpu / static_cast<double>(frames) * 1e6 : 0;
    state.counters["worst_frame_ms"] = worst * 1e3;
    state.counters["wall_s"] = total;
    state.counters["game_s"] = game_seconds;
    state.counters["peak_rss_MB"] = peak_rss_mb();
    state.counters["levels_completed"] = completed;
    if (!failure.empty()) state.SetLabel("stopped: " + failure);
}
BENCHMARK(BM_WholeCampaign)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
