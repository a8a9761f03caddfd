// The engine's per-frame costs: dispatch, sequences, scene loads.
#include <benchmark/benchmark.h>

#include "engine/core/console.h"
#include "engine/core/engine.h"

namespace {

using namespace engine;

struct Counter : Component {
    int n = 0;
    void on_frame() override { ++n; }
};

// Per-frame dispatch: one frame over 10,000 components with a frame call.
void BM_FrameDispatch10k(benchmark::State& state) {
    Engine e;
    for (int i = 0; i < 10000; ++i) create_object("C").add_component<Counter>();
    e.step(0.016);
    for (auto _ : state) e.step(0.016);
    state.counters["ns_per_component"] =
        benchmark::Counter(10000.0 * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameDispatch10k)->Unit(benchmark::kMicrosecond);

struct Looper : Component {
    Sequence Loop() {
        for (;;) co_await next_frame();
    }
    Sequence ThreeWaits() {
        co_await next_frame();
        co_await next_frame();
        co_await next_frame();
    }
};

// 10,000 sequences waiting on the next frame, all resumed in one frame.
void BM_Resume10kSequences(benchmark::State& state) {
    Engine e;
    auto& o = create_object("Host");
    auto& l = o.add_component<Looper>();
    for (int i = 0; i < 10000; ++i) l.start_sequence(l.Loop());
    e.step(0.016);
    for (auto _ : state) e.step(0.016);
    state.counters["ns_per_sequence"] =
        benchmark::Counter(10000.0 * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Resume10kSequences)->Unit(benchmark::kMicrosecond);

// Start and finish of a sequence with three waits, in batches of 1,000.
void BM_SequenceWithThreeWaits(benchmark::State& state) {
    Engine e;
    auto& l = create_object("Host").add_component<Looper>();
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) l.start_sequence(l.ThreeWaits());
        for (int f = 0; f < 4; ++f) e.step(0.016);
    }
    state.counters["ns_per_sequence"] =
        benchmark::Counter(1000.0 * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SequenceWithThreeWaits)->Unit(benchmark::kMicrosecond);

// A scene of 10,000 objects opened, then replaced by an empty one.
void BM_LoadAndUnload10kObjects(benchmark::State& state) {
    Engine e;
    e.register_scene("Big", [] {
        for (int i = 0; i < 10000; ++i) create_object("Object");
    });
    e.register_scene("Empty", [] {});
    for (auto _ : state) {
        e.open_scene("Big");
        e.open_scene("Empty");
    }
}
BENCHMARK(BM_LoadAndUnload10kObjects)->Unit(benchmark::kMillisecond);

}  // namespace
