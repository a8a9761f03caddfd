#include "kits/timers/timer_queue.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "engine/core/engine.h"

namespace kits::timers {

void post(std::function<void()> callback) {
    if (engine::Engine* e = engine::Engine::try_current()) e->post(std::move(callback));
}

// A negative or NaN delay would otherwise schedule into the past or never.
double clean_delay(double seconds) {
    return std::isnan(seconds) || seconds < 0 ? 0.0 : seconds;
}

double real_now() {
    engine::Engine* e = engine::Engine::try_current();
    return e ? e->real_time() : 0.0;
}

void TimerQueue::add(double delay, std::function<void()> fire) {
    timers_.push_back({real_now() + clean_delay(delay), ++order_, std::move(fire)});
}

void TimerQueue::fire_due() {
    if (timers_.empty()) return;
    // A hair of slack so that a delay of exactly N frames of 1/60 s is not pushed to the next frame by
    // rounding in the accumulated real time.
    const double t = real_now() + 1e-9;
    auto first_due =
        std::stable_partition(timers_.begin(), timers_.end(), [t](const Timer& x) { return x.due > t; });
    if (first_due == timers_.end()) return;
    std::vector<Timer> due(std::make_move_iterator(first_due), std::make_move_iterator(timers_.end()));
    timers_.erase(first_due, timers_.end());
    std::sort(due.begin(), due.end(), [](const Timer& a, const Timer& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (Timer& x : due) x.fire();  // may add timers; they wait for a later call
}

}  // namespace kits::timers
