// What saving costs the main thread: a single changed value on a store of typical size, flushed to disk.
// The budget is 200 us per frame that changes one stored value.
//
// The files go to a folder under the working directory (the build folder), not the temporary folder, which
// is often a RAM file system where a sync costs nothing and the figure would mean nothing.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/core/store.h"

namespace {

namespace fs = std::filesystem;

fs::path bench_folder(const char* what) {
    return fs::current_path() / ("fr-store-bench-" + std::string(what) + "-" + std::to_string(::getpid()));
}

void fill(engine::KeyValueStore& store) {
    for (int k = 0; k < 40; ++k) store.set("U_CarSelection" + std::to_string(k), k * 37);
}

// Back to back, as fast as the main thread can change and flush: the worst case.
void BM_StoreSetAndFlush(benchmark::State& state) {
    const fs::path dir = bench_folder("flush");
    fs::remove_all(dir);
    {
        engine::KeyValueStore store(dir / "store.txt");
        fill(store);
        if (!store.flush()) {
            state.SkipWithError("cannot write the store in the bench folder");
            return;
        }
        int32_t value = 0;
        for (auto _ : state) {
            store.set("U_CarSelection7", ++value);  // always a change, so every flush writes
            benchmark::DoNotOptimize(store.flush());
        }
    }
    fs::remove_all(dir);
}
// Real time: the cost is waiting on the disk, which CPU time would not show.
BENCHMARK(BM_StoreSetAndFlush)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5);

struct CoinWriter : engine::Component {
    int32_t coins = 0;
    void on_frame() override { engine::store().set("totalcoins", ++coins); }
};

// One whole engine frame in which one stored value changes, at the game's 60 frames a second: only the
// frame is timed, the rest of the 16.7 ms is the time a real frame leaves the disk between saves.
void BM_FrameChangingOneStoredValue(benchmark::State& state) {
    const fs::path dir = bench_folder("frame");
    fs::remove_all(dir);
    {
        engine::EngineOptions options;
        options.data_dir = dir;
        engine::Engine e(options);
        engine::create_object("Writer").add_component<CoinWriter>();
        e.step(1.0 / 60.0);
        if (e.store().dirty()) {
            state.SkipWithError("cannot write the store in the bench folder");
            return;
        }
        using Clock = std::chrono::steady_clock;
        for (auto _ : state) {
            const Clock::time_point start = Clock::now();
            e.step(1.0 / 60.0);
            const std::chrono::duration<double> took = Clock::now() - start;
            state.SetIterationTime(took.count());
            std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
        }
    }
    engine::console::clear();
    fs::remove_all(dir);
}
BENCHMARK(BM_FrameChangingOneStoredValue)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Iterations(300)
    ->Repetitions(5);

}  // namespace
