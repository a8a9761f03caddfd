// Timers: what a frame pays for waits and delayed calls that are not due, and what a wait that comes due
// costs to resume.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/core/methods.h"
#include "kits/tween/tween.h"

namespace {

using namespace engine;

constexpr double kFrame = 1.0 / 60.0;
constexpr int kCount = 10000;

struct Waiter : Component {
    ENGINE_METHODS(Waiter, Component)
    uint64_t resumes = 0;
    Sequence Forever() { co_await wait_seconds(1e9); }
    // Waits `first` seconds, then 0.04 s (every third frame at 60 frames a second) again and again.
    Sequence Repeat(double first) {
        co_await wait_seconds(first);
        for (;;) {
            ++resumes;
            co_await wait_seconds(0.04);
        }
    }
    void Ring() {}
};

}  // namespace

ENGINE_METHOD_TABLE(Waiter) {
    t.method("Ring", &Waiter::Ring);
}

namespace {

// A frame with nothing in it: what every frame costs before any timer.
void BM_EmptyFrame(benchmark::State& state) {
    Engine e;
    e.step(kFrame);
    for (auto _ : state) e.step(kFrame);
}
BENCHMARK(BM_EmptyFrame);

// 10,000 sequences waiting on game time that never comes due, one frame.
void BM_Frame10kPendingWaits(benchmark::State& state) {
    Engine e;
    auto& w = create_object("Host").add_component<Waiter>();
    for (int i = 0; i < kCount; ++i) w.start_sequence(w.Forever());
    e.step(kFrame);
    for (auto _ : state) e.step(kFrame);
}
BENCHMARK(BM_Frame10kPendingWaits);

// 10,000 delayed calls by name that never come due, one frame.
void BM_Frame10kPendingInvokes(benchmark::State& state) {
    Engine e;
    auto& w = create_object("Host").add_component<Waiter>();
    for (int i = 0; i < kCount; ++i) w.invoke("Ring", 1e9);
    e.step(kFrame);
    for (auto _ : state) e.step(kFrame);
}
BENCHMARK(BM_Frame10kPendingInvokes);

// 10,000 tween-service delayed calls that never come due, one frame.
void BM_Frame10kPendingTweenCalls(benchmark::State& state) {
    Engine e;
    for (int i = 0; i < kCount; ++i) kits::tween::delayed_call(1e9, [] {});
    e.step(kFrame);
    for (auto _ : state) e.step(kFrame);
}
BENCHMARK(BM_Frame10kPendingTweenCalls);

// 10,000 sequences on repeated timed waits, a third of them coming due each frame: the cost of one
// resume of a wait that came due (the frame's own cost included).
void BM_TimedWaitResume(benchmark::State& state) {
    Engine e;
    auto& w = create_object("Host").add_component<Waiter>();
    for (int i = 0; i < state.range(0); ++i) w.start_sequence(w.Repeat(kFrame * (i % 3)));
    for (int f = 0; f < 10; ++f) e.step(kFrame);
    const uint64_t before = w.resumes;
    for (auto _ : state) e.step(kFrame);
    state.counters["ns_per_resume"] = benchmark::Counter(
        static_cast<double>(w.resumes - before), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TimedWaitResume)->Arg(kCount)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
