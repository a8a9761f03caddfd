/*
 * Carries event names through one queue to the analytics kit. Waking starts the dependency check,
 * on_checked takes the answer, and InitializeFirebase switches collection on, logs in and flushes
 * what has gathered. Until then LogEvent only queues. Names leave through send_oldest, called
 * directly for a single name or from a wait loop for more.
 */
#include "game/analytics/fb_analytics.h"

#include <utility>

#include "engine/core/console.h"
#include "game/analytics/coroutine.h"
#include "game/analytics/logger.h"

namespace {

using kits::analytics::AnalyticsService;
using kits::analytics::DependencyStatus;

constexpr float kDrainInterval = 0.1f;  // real seconds between two names of a backlog

void debug_line(bool enabled, const std::string& s) {
    if (enabled) Kest_Logger::Logger::Log<FbAnalytics>(s);
}

}  // namespace

void FbAnalytics::on_wake() {
    Singleton::on_wake();
    logEvents.clear();
    // A copy that is destroying itself still asks: its answer runs the start-up steps all the same.
    AnalyticsService::current().check_dependencies_on_main(
        [self = engine::Ref<FbAnalytics>(this), log_enabled = IsLogEnabled](DependencyStatus status) {
            on_checked(self, log_enabled, status);
        });
}

void FbAnalytics::on_checked(engine::Ref<FbAnalytics> self, bool log_enabled, DependencyStatus status) {
    FbAnalytics* live = self.get();
    if (live) live->dependencyStatus = status;
    if (status != DependencyStatus::Available) {
        engine::console::error("Could not resolve all Firebase dependencies: " +
                               std::string(kits::analytics::status_name(status)));
        return;
    }
    // A live facade's flag is read now, so a change made since the check began counts; the copy
    // taken at wake-up serves only when the facade is gone.
    InitializeFirebase(live, live ? live->IsLogEnabled : log_enabled);
}

void FbAnalytics::InitializeFirebase(FbAnalytics* self, bool log_enabled) {
    AnalyticsService& kit = AnalyticsService::current();
    debug_line(log_enabled, "Enabling data collection.");
    kit.set_collection_enabled(true);
    if (self) self->InitSuccessful = true;
    debug_line(log_enabled, "Set user properties.");
    if (self) {
        self->firebaseInitialized = true;
        // The login is handed over before the flush, so names queued during start-up follow it.
        self->AnalyticsLogin();
        self->DequeueLog();
    } else {
        debug_line(log_enabled, "Logging a login event.");
        kit.log_login();
    }
}

void FbAnalytics::LogEvent(const std::string& info) {
    logEvents.push_back(info);
    DebugLog(info);
    if (firebaseInitialized) DequeueLog();
}

void FbAnalytics::DebugLog(const std::string& s) {
    debug_line(IsLogEnabled, s);
}

void FbAnalytics::AnalyticsLogin() {
    DebugLog("Logging a login event.");
    AnalyticsService::current().log_login();
}

void FbAnalytics::send_oldest() {
    // The wait loop tests the queue before its wait, not after, so the queue may be empty by the
    // time this runs.
    if (logEvents.empty()) return;
    // Moved out first, because pop_front destroys the front element.
    std::string name = std::move(logEvents.front());
    logEvents.pop_front();
    AnalyticsService::current().log_event(name);
}

void FbAnalytics::DequeueLog() {
    if (logEvents.empty()) return;
    // A lone name skips the wait. With three names queued and no more arriving, the loop sends
    // them about 0.1, 0.2 and 0.3 s from now, then ends on the empty queue.
    if (logEvents.size() == 1) {
        send_oldest();
        return;
    }
    // The loop lives on this facade, which outlives scenes; names arriving meanwhile join the drain.
    KestKit::CoroutineStatic::WaitLoop(
        *this, [this] { send_oldest(); }, [this] { return logEvents.empty(); }, kDrainInterval, true);
}
