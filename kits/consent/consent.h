// The consent kit: our stand-in for the service that asks the player for consent to advertising. It keeps
// the consent status, updates it from a request, and loads and shows the consent form, all simulated on
// the engine's real time.
//
// Ownership: ConsentService is the engine's service (Engine::service<ConsentService>()), made on first
// use and destroyed with the engine; updates, loads and shows still pending then are dropped undelivered.
// Forms are shared (std::shared_ptr); each shows once. The status lives in memory only: it is not written
// to the game's key-value store.
//
// Delivery rules: every callback is posted to the engine's main-thread queue and runs at the start of a
// later frame, never inside the call that asked for it; delays count the engine's real time. Status and
// form availability change when the callback that reports them runs, not before. Main thread only.
//
// The simulated player: `required` says whether the player's region needs consent. An update sets the
// status to Required or NotRequired from it (Obtained stays Obtained); a shown form whose choice is
// `consent` sets Obtained. Debug geography in the request (EEA: required, not EEA: not required) wins over
// `required`, but only when the request's test device ids list this device's id (`device_hashed_id`),
// like a test device. The under-age tag is recorded and changes nothing.
//
// Settings file <data>/consent-settings.txt: one `key = value` per line; blank lines and lines starting
// with '#' are skipped; a malformed line, an unknown key or a bad value writes one console warning and
// is ignored. Later lines win.
//   required = true               the player's region needs consent
//   initial_status = unknown      unknown | not_required | required | obtained: status when the service
//                                 is made (a consent remembered from an earlier run)
//   form_available = true         a form can be loaded when consent is required
//   device_hashed_id =            this device's hashed id (empty: no request treats it as a test device)
//   update_delay = 0.5            real seconds until an update answers
//   update_error =                non-empty: updates fail with this message
//   form_load_delay = 0.5         real seconds until a form load answers
//   form_load_error =             non-empty: form loads fail with this message
//   form_show_duration = 2        real seconds the player spends on a shown form
//   form_show_error =             non-empty: form shows fail with this message
//   form_choice = consent         consent | dismiss (closed without a choice) | hold (until finish_form)
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "kits/timers/timer_queue.h"

namespace kits::consent {

class ConsentService;

enum class DebugGeography { Disabled, Eea, NotEea };

// Settings for testing: a simulated region for the devices listed.
struct DebugSettings {
    DebugGeography geography = DebugGeography::Disabled;
    // Hashed ids of the test devices; given by configuration.
    std::vector<std::string> test_device_hashed_ids;
};

struct RequestParameters {
    DebugSettings debug_settings;
    bool tag_for_under_age_of_consent = false;
};

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };
// "Unknown", "NotRequired", "Required", "Obtained".
std::string_view status_name(ConsentStatus status);

namespace error_code {
inline constexpr int kInternal = 0;
inline constexpr int kUpdateFailed = 1;     // configured update failure
inline constexpr int kNotUpdated = 2;       // form load before any successful update
inline constexpr int kNoFormAvailable = 3;  // form load while no form is available
inline constexpr int kLoadFailed = 4;       // configured form load failure
inline constexpr int kAlreadyUsed = 5;      // a form shows once
inline constexpr int kAnotherShowing = 6;   // one form on screen at a time
inline constexpr int kShowFailed = 7;       // configured form show failure
}  // namespace error_code

struct ConsentError {
    ConsentError() = default;
    ConsentError(int code_, std::string message_, std::string domain_ = "kits.consent")
        : code(code_), message(std::move(message_)), domain(std::move(domain_)) {}

    int code = error_code::kInternal;
    std::string message;
    std::string domain = "kits.consent";
    // "Code: 1, Message: ..., Domain: kits.consent"
    std::string to_string() const;
};

// What the player does with a shown form.
enum class FormChoice {
    Consent,  // makes a choice: the status becomes Obtained
    Dismiss,  // closes it without a choice: the status stays as it was
    Hold,     // stays on screen until finish_form()
};

struct Settings {
    bool required = true;
    ConsentStatus initial_status = ConsentStatus::Unknown;
    bool form_available = true;
    std::string device_hashed_id;
    double update_delay = 0.5;  // real seconds, >= 0
    std::string update_error;   // empty: updates succeed
    double form_load_delay = 0.5;
    std::string form_load_error;
    double form_show_duration = 2.0;
    std::string form_show_error;
    FormChoice form_choice = FormChoice::Consent;
};

// Reads settings text (format above) over the defaults. Problems are console warnings that start with
// `source` and the line number; never throws.
Settings parse_settings(std::string_view text, std::string_view source = "consent-settings.txt");
// The file's settings; defaults, silently, when it does not exist; one warning when it cannot be read.
Settings read_settings_file(const std::filesystem::path& file);

using UpdateCallback = std::function<void(std::optional<ConsentError> error)>;
// Completion of a form show: no error once the player closed it.
using DismissCallback = std::function<void(std::optional<ConsentError> error)>;

// A loaded consent form; shows once.
class ConsentForm : public std::enable_shared_from_this<ConsentForm> {
  public:
    class Key {
        friend class ConsentService;
        Key() = default;
    };
    ConsentForm(Key, ConsentService& service);
    ConsentForm(const ConsentForm&) = delete;
    ConsentForm& operator=(const ConsentForm&) = delete;

    // Shows it; `on_dismissed` (may be empty) runs once the player closed it, or with an error when it
    // cannot be shown (already shown, another form on screen, configured failure). Without the engine's
    // service (the engine is gone) does nothing.
    void show(DismissCallback on_dismissed);
    // True once a show took the screen.
    bool used() const { return used_; }

  private:
    friend class ConsentService;
    ConsentService* service_;
    std::weak_ptr<const bool> alive_;
    bool used_ = false;
};

using LoadFormCallback =
    std::function<void(std::shared_ptr<ConsentForm> form, std::optional<ConsentError> error)>;

// The form on screen, for a window front end and tests.
struct FormOnScreen {
    double opened_at = 0;  // engine real time
    double ends_at = 0;    // engine real time it closes by itself; +infinity when held
    FormChoice choice = FormChoice::Hold;
};

class ConsentService final : public engine::FrameService {
  public:
    static constexpr std::string_view kSettingsFile = "consent-settings.txt";

    // Reads <data>/consent-settings.txt of the current engine (defaults without a data folder).
    ConsentService();
    ~ConsentService() override;
    // The current engine's service, made on first use. Throws std::logic_error without an engine.
    static ConsentService& current();

    // --- What the game calls --------------------------------------------------------------------------
    // Updates the consent information; `on_done` (may be empty) runs after update_delay, with an error
    // when the update failed (the status is then unchanged).
    void update(const RequestParameters& parameters, UpdateCallback on_done);
    ConsentStatus status() const { return status_; }
    // True when the last successful update found consent required and a form is available.
    bool is_form_available() const { return form_available_; }
    // Loads a form; `on_done` (may be empty) gets the form, or an error: no successful update yet, no form
    // available, or a configured failure.
    void load_form(LoadFormCallback on_done);
    // Forgets the consent: status back to Unknown, no form available until the next successful update.
    // Updates and loads already under way still answer.
    void reset();

    // --- Settings and the test controller ------------------------------------------------------------
    const Settings& settings() const { return settings_; }
    // Replaces every setting; calls already under way keep the answers they took.
    void set_settings(Settings settings) { settings_ = std::move(settings); }
    // Settings to change in place (tests).
    Settings& edit_settings() { return settings_; }
    // Re-reads <data>/consent-settings.txt (defaults without a data folder or file); the status is kept.
    void reload_settings();
    // Sets the status at once, as if an earlier run had left it.
    void set_status(ConsentStatus status) { status_ = status; }
    // The form on screen, if any.
    std::optional<FormOnScreen> form_on_screen() const;
    // Closes the form on screen as the player would (Consent or Dismiss). False when none is on screen or
    // for Hold.
    bool finish_form(FormChoice choice);

    // --- Records --------------------------------------------------------------------------------------
    int update_calls() const { return update_calls_; }
    // The parameters of the last update call.
    const std::optional<RequestParameters>& last_parameters() const { return last_parameters_; }
    int form_load_calls() const { return form_load_calls_; }
    int form_show_calls() const { return form_show_calls_; }
    int reset_calls() const { return reset_calls_; }
    // Timed answers not yet due.
    std::size_t pending() const { return timers_.size(); }

    // Frame hook: answers that came due are posted to the main-thread queue.
    void late_frame() override;

  private:
    friend class ConsentForm;
    void show_form(ConsentForm& form, DismissCallback on_dismissed);
    void close_form(ConsentForm& form, FormChoice choice);
    bool listed_test_device(const RequestParameters& p) const;

    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
    Settings settings_;
    ConsentStatus status_ = ConsentStatus::Unknown;
    bool form_available_ = false;
    bool updated_ = false;  // a successful update was delivered since the last reset
    timers::TimerQueue timers_;

    std::shared_ptr<ConsentForm> showing_;
    DismissCallback showing_dismissed_;
    FormOnScreen showing_info_;

    int update_calls_ = 0;
    int form_load_calls_ = 0;
    int form_show_calls_ = 0;
    int reset_calls_ = 0;
    std::optional<RequestParameters> last_parameters_;
};

}  // namespace kits::consent
