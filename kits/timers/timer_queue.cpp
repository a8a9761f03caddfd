#include "kits/timers/timer_queue.h"

#include <cmath>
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
    timers_.add(engine::TimeBase::Real, real_now() + clean_delay(delay), std::move(fire));
}

void TimerQueue::fire_due() {
    // A hair of slack so that a delay of exactly N frames of 1/60 s is not pushed to the next frame by
    // rounding in the accumulated real time.
    timers_.fire_due(engine::TimeBase::Real, real_now() + 1e-9,
                     [](engine::TimerId, std::function<void()>& fire, void*) { fire(); });
}

}  // namespace kits::timers
