// The simulated analytics service. A check is a timer on real time, like the answers of the advertising
// and consent kits; once due, its continuation is either posted to the main-thread queue or handed to the
// kit's one worker thread, the way a real service completes its check off the main thread.
#include "kits/analytics/analytics.h"

#include <algorithm>
#include <utility>

#include "kits/settings/settings_file.h"

namespace kits::analytics {

namespace {

using settings::applied;
using settings::bad_value;
using settings::lower;
using settings::Outcome;
using settings::parse_bool;
using settings::parse_seconds;
using settings::unknown_key;

struct StatusWord {
    std::string_view word;  // in the settings file
    DependencyStatus status;
};
// Words must be lower case, since apply() lowers the value before comparing. A new status also
// needs its word in the bad_value text below and a case in status_name().
constexpr StatusWord kStatusWords[] = {
    {"available", DependencyStatus::Available},
    {"disabled", DependencyStatus::Disabled},
    {"invalid", DependencyStatus::Invalid},
    {"missing", DependencyStatus::Missing},
    {"no_permission", DependencyStatus::NoPermission},
    {"needs_update", DependencyStatus::NeedsUpdate},
    {"updating", DependencyStatus::Updating},
    {"other", DependencyStatus::Other},
};

// Each branch writes to s only after its value has parsed, so a bad line leaves the default or an
// earlier line's value standing.
Outcome apply(Settings& s, std::string_view key, std::string_view value) {
    if (key == "dependency_status") {
        const std::string l = lower(value);
        for (const StatusWord& w : kStatusWords)
            if (l == w.word) {
                s.dependency_status = w.status;
                return applied();
            }
        return bad_value(
            "available, disabled, invalid, missing, no_permission, needs_update, updating or other");
    }
    if (key == "check_delay") {
        auto d = parse_seconds(value);
        if (!d) return bad_value("seconds, 0 or more");
        s.check_delay = *d;
        return applied();
    }
    if (key == "collection") {
        auto b = parse_bool(value);
        if (!b) return bad_value("true or false");
        s.collection = *b;
        return applied();
    }
    return unknown_key();
}

}  // namespace

// The switch has no default, so a number cast from outside the enumeration, such as 8, falls
// through to the last return.
std::string_view status_name(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::Disabled:
            return "Disabled";
        case DependencyStatus::Invalid:
            return "Invalid";
        case DependencyStatus::Missing:
            return "Missing";
        case DependencyStatus::NoPermission:
            return "NoPermission";
        case DependencyStatus::NeedsUpdate:
            return "NeedsUpdate";
        case DependencyStatus::Updating:
            return "Updating";
        case DependencyStatus::Other:
            return "Other";
    }
    return "Unknown";
}

// Starts from the defaults and lets the callback overwrite one field per accepted line, so keys
// absent from the text keep their defaults.
Settings parse_settings(std::string_view text, std::string_view source) {
    Settings s;
    settings::for_each_setting(
        text, source, [&s](std::string_view key, std::string_view value) { return apply(s, key, value); });
    return s;
}

Settings read_settings_file(const std::filesystem::path& file) {
    const auto text = settings::read_text_file(file, "default analytics settings used");
    return text ? parse_settings(*text, file.filename().string()) : Settings{};
}

// --- The service ----------------------------------------------------------------------------------------

AnalyticsService::AnalyticsService() {
    reload_settings();
    // Copied once, here: the live switch is separate from settings_.collection, so later reloads
    // or edits of the settings don't move it.
    collection_ = settings_.collection;
}

// The jthread member stops and joins first; jobs not yet begun go with the queue.
AnalyticsService::~AnalyticsService() = default;

AnalyticsService& AnalyticsService::current() {
    return engine::Engine::current().service<AnalyticsService>();
}

void AnalyticsService::reload_settings() {
    const auto file = settings::data_file(kSettingsFile);
    settings_ = file ? read_settings_file(*file) : Settings{};
}

// Firing a due timer doesn't run the caller's continuation here; it only posts it or queues it for
// the worker.
void AnalyticsService::late_frame() {
    timers_.fire_due();
}

void AnalyticsService::check_dependencies_on_main(CheckCallback on_done) {
    ++check_calls_;
    // Taken now and captured by value, so settings changed during the delay don't alter this
    // answer.
    const DependencyStatus status = settings_.dependency_status;
    timers_.add(settings_.check_delay, [status, on_done = std::move(on_done)] {
        // Calling an empty std::function would throw, hence the test. The timer is added even
        // then, so such a check still counts in check_calls() and pending().
        if (on_done) timers::post([status, on_done] { on_done(status); });
    });
}

void AnalyticsService::check_dependencies(CheckCallback on_done) {
    ++check_calls_;
    const DependencyStatus status = settings_.dependency_status;
    timers_.add(settings_.check_delay, [this, status, on_done = std::move(on_done)] {
        // The job carries its own copies of the status and callback, so the worker reads no
        // service fields to answer.
        if (on_done) hand_to_worker([status, on_done] { on_done(status); });
    });
}

// Repeated values are recorded too, and events already logged keep the collected flag they arrived
// with.
void AnalyticsService::set_collection_enabled(bool enabled) {
    collection_ = enabled;
    collection_switches_.push_back(enabled);
}

void AnalyticsService::log_event(std::string_view name) {
    events_.push_back({std::string(name), false, collection_, timers::real_now()});
}

void AnalyticsService::log_login() {
    events_.push_back({std::string(kLoginEvent), true, collection_, timers::real_now()});
}

std::vector<std::string> AnalyticsService::event_names() const {
    std::vector<std::string> out;
    out.reserve(events_.size());
    for (const SentEvent& e : events_) out.push_back(e.name);
    return out;
}

int AnalyticsService::login_count() const {
    // Counts by flag, not by name: log_event("login") shows up in event_names() but adds nothing
    // here.
    return static_cast<int>(
        std::count_if(events_.begin(), events_.end(), [](const SentEvent& e) { return e.login; }));
}

// Checks under way are untouched: one asked before the clear still answers, though check_calls()
// is back at 0.
void AnalyticsService::clear_records() {
    events_.clear();
    collection_switches_.clear();
    check_calls_ = 0;
}

// --- The worker thread ----------------------------------------------------------------------------------

void AnalyticsService::hand_to_worker(std::function<void()> job) {
    {
        std::lock_guard lock(worker_mutex_);
        worker_jobs_.push_back(std::move(job));
        // Started under the lock, so the new thread can't look at the queue before this block
        // ends. Later calls find it joinable and reuse it, which keeps jobs in the order they were
        // handed over.
        if (!worker_.joinable()) worker_ = std::jthread([this](std::stop_token stop) { worker_loop(stop); });
    }
    // A wake sent before the worker is waiting isn't lost, because its wait tests the queue before
    // sleeping.
    worker_wake_.notify_one();
}

// Holds the lock except while a job runs, so the main thread can queue more work without waiting
// for a slow continuation.
void AnalyticsService::worker_loop(std::stop_token stop) {
    std::unique_lock lock(worker_mutex_);
    while (true) {
        // Once the service is going, jobs not yet begun are dropped.
        if (!worker_wake_.wait(lock, stop, [this] { return !worker_jobs_.empty(); }) || stop.stop_requested())
            return;
        std::function<void()> job = std::move(worker_jobs_.front());
        worker_jobs_.pop_front();
        // Set before unlocking: the queue may already be empty, and wait_for_worker() would
        // otherwise return with this job still running.
        worker_busy_ = true;
        lock.unlock();
        // A continuation that throws must not take the process down with it.
        try {
            job();
        } catch (const std::exception& e) {
            engine::console::error(std::string("analytics continuation failed: ") + e.what());
        } catch (...) {
            engine::console::error("analytics continuation failed: unknown failure");
        }
        // Destroys the callback's captures while the lock is free and the worker still counts as
        // busy, so a waiter resumes only after they are gone.
        job = nullptr;
        lock.lock();
        worker_busy_ = false;
        // With two jobs queued, the first finishes without a notice and the second sends it.
        if (worker_jobs_.empty()) worker_idle_.notify_all();
    }
}

// Covers jobs already handed over, not checks whose timers haven't fired; those need late_frame()
// first. Must not be called from a continuation on the worker: worker_busy_ stays true until that
// continuation returns, so the wait would never end.
void AnalyticsService::wait_for_worker() {
    std::unique_lock lock(worker_mutex_);
    worker_idle_.wait(lock, [this] { return worker_jobs_.empty() && !worker_busy_; });
}

}  // namespace kits::analytics
