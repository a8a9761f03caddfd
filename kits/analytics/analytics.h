// The analytics kit: our stand-in for a mobile analytics service. It checks that the service's
// dependencies are present, switches collection on and off, and takes events by name without parameters
// and the standard login event, all simulated on the engine's real time.
//
// Ownership: AnalyticsService is the engine's service (Engine::service<AnalyticsService>()), made on first
// use and destroyed with the engine. It owns one worker thread, started on the first check that asks for
// a plain continuation; destroying the service lets the continuation under way finish, drops the ones not
// yet begun, and joins the thread. Sent events are kept in memory for the game's tests to read; nothing is
// written to disk.
//
// Delivery rules (what callers may rely on):
//   - A dependency check answers after `check_delay` real seconds with the status the settings held when
//     it was asked; a paused game (time scale 0.001) does not stretch it.
//   - check_dependencies_on_main: the continuation is posted to the engine's main-thread queue and runs at
//     the start of a later frame, never inside the call that asked for it.
//   - check_dependencies: the continuation runs on the kit's worker thread, never on the main thread, so
//     it must touch only what is safe from another thread (the console, its own locked state,
//     default_app()).
//   - Everything else is main-thread only and takes effect inside the call. Nothing here throws towards
//     the caller except current() without an engine.
//
// Answers come from Settings: read from <data>/analytics-settings.txt when the service is made (defaults
// without a data folder or file), and changed by tests through the controller functions. One `key = value`
// per line; blank lines and lines starting with '#' are skipped; a malformed line, an unknown key or a bad
// value writes one console warning and is ignored. Later lines win.
//   dependency_status = available   available | disabled | invalid | missing | no_permission |
//                                   needs_update | updating | other: what every check answers
//   check_delay = 0.5               real seconds until a check answers
//   collection = true               whether collection is on before the game switches it
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "kits/timers/timer_queue.h"

namespace kits::analytics {

// The outcome of a dependency check; 0 means the service can be used.
enum class DependencyStatus : int32_t {
    Available = 0,
    Disabled = 1,      // the service is switched off on the device
    Invalid = 2,       // the installed service is damaged
    Missing = 3,       // the service is not installed
    NoPermission = 4,  // the application may not use it
    NeedsUpdate = 5,   // the installed service is too old
    Updating = 6,      // an update is under way
    Other = 7,         // unavailable for any other reason
};
// "Available", "Disabled", "Invalid", "Missing", "NoPermission", "NeedsUpdate", "Updating", "Other";
// "Unknown" for a value outside the enumeration.
std::string_view status_name(DependencyStatus status);

// The service's default application handle; a plain value, the same for the service's whole life.
struct AppHandle {
    std::string name = "[default]";
    bool operator==(const AppHandle&) const = default;
};

struct Settings {
    DependencyStatus dependency_status = DependencyStatus::Available;
    double check_delay = 0.5;  // real seconds, >= 0
    bool collection = true;
};

// Reads settings text (format above) over the defaults. Problems are console warnings that start with
// `source` and the line number; never throws.
Settings parse_settings(std::string_view text, std::string_view source = "analytics-settings.txt");
// The file's settings; defaults, silently, when it does not exist; one warning when it cannot be read.
Settings read_settings_file(const std::filesystem::path& file);

using CheckCallback = std::function<void(DependencyStatus status)>;

// One event the service received.
struct SentEvent {
    std::string name;        // the event's name; kLoginEvent for the standard login event
    bool login = false;      // true for the standard login event
    bool collected = false;  // collection was on when it arrived (off: the service drops it)
    double real_time = 0;    // engine real time of arrival, seconds
};

class AnalyticsService final : public engine::FrameService {
  public:
    static constexpr std::string_view kSettingsFile = "analytics-settings.txt";
    // The name the standard login event carries.
    static constexpr std::string_view kLoginEvent = "login";

    // Reads <data>/analytics-settings.txt of the current engine (defaults without a data folder).
    AnalyticsService();
    ~AnalyticsService() override;
    AnalyticsService(const AnalyticsService&) = delete;
    AnalyticsService& operator=(const AnalyticsService&) = delete;
    // The current engine's service, made on first use. Throws std::logic_error without an engine.
    static AnalyticsService& current();

    // --- What the game calls --------------------------------------------------------------------------
    // Checks the dependencies; `on_done` (may be empty) gets the status on the main thread.
    void check_dependencies_on_main(CheckCallback on_done);
    // Checks the dependencies; `on_done` (may be empty) gets the status on the kit's worker thread.
    void check_dependencies(CheckCallback on_done);
    void set_collection_enabled(bool enabled);
    bool collection_enabled() const { return collection_; }
    // An event without parameters; any name is taken as it is.
    void log_event(std::string_view name);
    // The standard login event, without parameters.
    void log_login();
    // The default application handle; safe from any thread.
    const AppHandle& default_app() const { return app_; }

    // --- Settings and the test controller ------------------------------------------------------------
    const Settings& settings() const { return settings_; }
    // Replaces every setting; checks under way keep the answers they took.
    void set_settings(Settings settings) { settings_ = std::move(settings); }
    // Settings to change in place (tests).
    Settings& edit_settings() { return settings_; }
    // Re-reads <data>/analytics-settings.txt (defaults without a data folder or file); collection is kept.
    void reload_settings();
    // Blocks until the worker thread has run every continuation handed to it so far (tests).
    void wait_for_worker();

    // --- Records --------------------------------------------------------------------------------------
    // Every event received, in order of arrival, the login events among them.
    const std::vector<SentEvent>& events() const { return events_; }
    // The names of the events received, login events as kLoginEvent.
    std::vector<std::string> event_names() const;
    int login_count() const;
    int check_calls() const { return check_calls_; }
    // Every value passed to set_collection_enabled, in order.
    const std::vector<bool>& collection_switches() const { return collection_switches_; }
    // Checks not yet answered.
    std::size_t pending() const { return timers_.size(); }
    // Forgets the records above (not the settings or the collection state).
    void clear_records();

    // Frame hook: checks that came due answer.
    void late_frame() override;

  private:
    void hand_to_worker(std::function<void()> job);
    void worker_loop(std::stop_token stop);

    Settings settings_;
    bool collection_ = true;
    const AppHandle app_;
    timers::TimerQueue timers_;
    std::vector<SentEvent> events_;
    std::vector<bool> collection_switches_;
    int check_calls_ = 0;

    // The worker: jobs waiting, and whether one is running; guarded by worker_mutex_.
    std::mutex worker_mutex_;
    std::condition_variable_any worker_wake_;
    std::condition_variable worker_idle_;
    std::deque<std::function<void()>> worker_jobs_;
    bool worker_busy_ = false;
    std::jthread worker_;  // last: joined before the members above go
};

}  // namespace kits::analytics
