// What the event log costs per line: it is opened, appended to and closed for every line, so that no line
// waits in a buffer. One iteration logs 10,000 facade lines of a typical event name into a fresh file;
// the per-line figure is the "per_line" counter (real time per line).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/engine.h"
#include "game/analytics/fb_analytics.h"
#include "game/analytics/logger.h"

namespace {

constexpr int kLines = 10000;

void BM_EventLogTenThousandLines(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("fr-event-log-bench-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        engine::Engine e(engine::EngineOptions{dir});
        const std::string message = "Selected_Mode_2Level_No_:5_Complete_panel_Closed";
        for (auto _ : state) {
            state.PauseTiming();
            fs::remove(Kest_Logger::Logger::file());
            state.ResumeTiming();
            for (int i = 0; i < kLines; ++i) Kest_Logger::Logger::Log<FbAnalytics>(message);
        }
        if (fs::file_size(Kest_Logger::Logger::file()) == 0) state.SkipWithError("nothing was written");
        state.counters["per_line"] =
            benchmark::Counter(static_cast<double>(state.iterations()) * kLines,
                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
    fs::remove_all(dir);
}
// Real time: most of the cost is the file system's open and close, which CPU time would not show.
BENCHMARK(BM_EventLogTenThousandLines)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

}  // namespace
