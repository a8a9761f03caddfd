// What one frame's save costs: a single changed value on a store of typical size, flushed to disk
// (temporary file, fsync, rename, fsync of the folder). The budget is 1 ms per flushed change.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/store.h"

namespace {

void BM_StoreSetAndFlush(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("fr-store-bench-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    {
        engine::KeyValueStore store(dir / "store.txt");
        for (int k = 0; k < 40; ++k) store.set("U_CarSelection" + std::to_string(k), k * 37);
        if (!store.flush()) {
            state.SkipWithError("cannot write the store in the temporary folder");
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
BENCHMARK(BM_StoreSetAndFlush)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(10);

}  // namespace
