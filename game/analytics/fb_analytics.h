// The analytics facade: the game's single front to the analytics kit.
//
// When it wakes it checks the kit's dependencies; a good check runs the start-up steps (collection on,
// `InitSuccessful`, the one login event, a flush), a bad one writes one console error line and leaves the
// facade not ready for the rest of the process. Event names go through a first-in, first-out queue: each
// is written to the event log (while `IsLogEnabled`) and, once the facade has started, sent at once when
// it is alone in the queue, or drained one every 0.1 s of real time when a backlog has built up (names
// queued before start-up), so a paused game does not slow the drain.
//
// Ownership: a scene may carry a facade; otherwise the first `Instance()` call makes one on a new object
// "FbAnalytics". The registered facade survives every scene change with its queue and its drain loop. A
// copy that a later scene brings destroys its own object when it wakes, but its check still answers and,
// when good, runs the start-up steps once more (another login event). Main thread only: the kit delivers
// the check's answer to the main thread, so the queue needs no lock.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

#include "game/analytics/singleton.h"
#include "kits/analytics/analytics.h"

class FbAnalytics : public KestKit::Singleton<FbAnalytics> {
  public:
    bool IsLogEnabled = true;     // debug lines go to the event log only while true (scene data)
    bool InitSuccessful = false;  // true once collection was switched on; the hooks send nothing before

    // Registers (or destroys a copy, as the base decides), makes the empty queue and begins the check.
    void on_wake() override;

    // Queues `info`, writes its debug line and, once started, flushes.
    void LogEvent(const std::string& info);
    // `s` to the event log, while IsLogEnabled.
    void DebugLog(const std::string& s);
    // Debug line "Logging a login event.", then the kit's standard login event.
    void AnalyticsLogin();

    // Names waiting to be sent (tests).
    std::size_t queued() const { return logEvents.size(); }

  protected:
    bool firebaseInitialized = false;  // the start-up steps have run; LogEvent flushes only then

  private:
    // The answer of this facade's check (main thread); `self` is absent once this copy is gone.
    static void on_checked(engine::Ref<FbAnalytics> self, bool log_enabled,
                           kits::analytics::DependencyStatus status);
    // The start-up steps; `self` absent: a copy that has gone already, whose steps reach only the kit and
    // the event log.
    static void InitializeFirebase(FbAnalytics* self, bool log_enabled);
    // The flush.
    void DequeueLog();
    // Sends the oldest queued name, if any.
    void send_oldest();

    // Nothing reads it; kept as the kit answered.
    kits::analytics::DependencyStatus dependencyStatus = kits::analytics::DependencyStatus::Other;
    std::deque<std::string> logEvents;
};
