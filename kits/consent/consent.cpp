// The simulated consent service. As in the advertising kit, each answer is a timer on real time whose
// callback is posted to the main-thread queue once it comes due (checked in the frame's late step).
#include "kits/consent/consent.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kits/settings/settings_file.h"

namespace kits::consent {

namespace {

using timers::clean_delay;
using timers::post;

using settings::applied;
using settings::bad_value;
using settings::lower;
using settings::Outcome;
using settings::parse_bool;
using settings::parse_seconds;
using settings::unknown_key;

// Simulates asking a player for consent: settings text becomes a Settings value, and update,
// load_form and show_form each decide their answer from it at the moment of the call. Answers to
// updates and loads wait in timers_ until late_frame fires them, and then go through post, so game
// callbacks run from the main-thread queue. The calls build on each other: a delivered update sets
// updated_ and form_available_, which load_form requires, and a loaded form shows itself through
// the service. Closing the form with Consent is what moves the status to Obtained.
std::optional<ConsentStatus> parse_status(std::string_view v) {
    const std::string l = lower(v);
    if (l == "unknown") return ConsentStatus::Unknown;
    if (l == "not_required") return ConsentStatus::NotRequired;
    if (l == "required") return ConsentStatus::Required;
    if (l == "obtained") return ConsentStatus::Obtained;
    return std::nullopt;
}

// Compared in lower case, so "Hold" and "hold" are the same; nullopt makes apply() report a bad
// value.
std::optional<FormChoice> parse_choice(std::string_view v) {
    const std::string l = lower(v);
    if (l == "consent") return FormChoice::Consent;
    if (l == "dismiss") return FormChoice::Dismiss;
    if (l == "hold") return FormChoice::Hold;
    return std::nullopt;
}

// Applies one key to `s`. A field is written only after its value has parsed, so a bad value
// leaves the default or an earlier line's value in place.
Outcome apply(Settings& s, std::string_view key, std::string_view value) {
    auto set_bool = [&](bool& field) {
        auto b = parse_bool(value);
        if (!b) return bad_value("true or false");
        field = *b;
        return applied();
    };
    auto set_seconds = [&](double& field) {
        auto d = parse_seconds(value);
        if (!d) return bad_value("seconds, 0 or more");
        field = *d;
        return applied();
    };
    if (key == "required") return set_bool(s.required);
    if (key == "form_available") return set_bool(s.form_available);
    if (key == "update_delay") return set_seconds(s.update_delay);
    if (key == "form_load_delay") return set_seconds(s.form_load_delay);
    if (key == "form_show_duration") return set_seconds(s.form_show_duration);
    // The text settings take the value unchecked. An empty one is stored too, which turns the
    // matching configured error off again.
    if (key == "device_hashed_id" || key == "update_error" || key == "form_load_error" ||
        key == "form_show_error") {
        (key == "device_hashed_id"  ? s.device_hashed_id
         : key == "update_error"    ? s.update_error
         : key == "form_load_error" ? s.form_load_error
                                    : s.form_show_error) = std::string(value);
        return applied();
    }
    if (key == "initial_status") {
        auto st = parse_status(value);
        if (!st) return bad_value("unknown, not_required, required or obtained");
        s.initial_status = *st;
        return applied();
    }
    if (key == "form_choice") {
        auto c = parse_choice(value);
        if (!c) return bad_value("consent, dismiss or hold");
        s.form_choice = *c;
        return applied();
    }
    return unknown_key();
}

}  // namespace

std::string_view status_name(ConsentStatus status) {
    switch (status) {
        case ConsentStatus::Unknown:
            return "Unknown";
        case ConsentStatus::NotRequired:
            return "NotRequired";
        case ConsentStatus::Required:
            return "Required";
        case ConsentStatus::Obtained:
            return "Obtained";
    }
    // Reached only by a value outside the four enumerators, such as one made by a cast.
    return "Unknown";
}

std::string ConsentError::to_string() const {
    return "Code: " + std::to_string(code) + ", Message: " + message + ", Domain: " + domain;
}

Settings parse_settings(std::string_view text, std::string_view source) {
    // Starts from the defaults each time, so a key removed from the file returns to its default on
    // reload.
    Settings s;
    settings::for_each_setting(
        text, source, [&s](std::string_view key, std::string_view value) { return apply(s, key, value); });
    return s;
}

Settings read_settings_file(const std::filesystem::path& file) {
    const auto text = settings::read_text_file(file, "default consent settings used");
    return text ? parse_settings(*text, file.filename().string()) : Settings{};
}

// --- Forms ----------------------------------------------------------------------------------------------

ConsentForm::ConsentForm(Key, ConsentService& service) : service_(&service), alive_(service.alive_) {}

void ConsentForm::show(DismissCallback on_dismissed) {
    // The weak pointer expires with the service's own token, so this test must come before
    // service_ is dereferenced.
    if (alive_.expired()) return;
    service_->show_form(*this, std::move(on_dismissed));
}

// --- The service ----------------------------------------------------------------------------------------

ConsentService::ConsentService() {
    reload_settings();
    // Only construction copies initial_status; reload_settings() by itself never touches the
    // status.
    status_ = settings_.initial_status;
}

// Pending timers go with the service; callbacks already posted go with the engine's queue undelivered.
ConsentService::~ConsentService() = default;

ConsentService& ConsentService::current() {
    return engine::Engine::current().service<ConsentService>();
}

void ConsentService::reload_settings() {
    const auto file = settings::data_file(kSettingsFile);
    settings_ = file ? read_settings_file(*file) : Settings{};
}

void ConsentService::late_frame() {
    timers_.fire_due();
}

bool ConsentService::listed_test_device(const RequestParameters& p) const {
    const auto& ids = p.debug_settings.test_device_hashed_ids;
    // An unset device id must match nothing, even when a request's list contains an empty string.
    return !settings_.device_hashed_id.empty() &&
           std::find(ids.begin(), ids.end(), settings_.device_hashed_id) != ids.end();
}

// The answer is worked out now and only delivered later, so settings changed during the delay do
// not affect it. For example, with required = false, a listed device and geography Eea, `required`
// becomes true here and the status turns to Required on delivery.
void ConsentService::update(const RequestParameters& parameters, UpdateCallback on_done) {
    ++update_calls_;
    last_parameters_ = parameters;
    std::optional<ConsentError> error;
    if (!settings_.update_error.empty())
        error = ConsentError{error_code::kUpdateFailed, settings_.update_error};
    bool required = settings_.required;
    if (listed_test_device(parameters)) {
        if (parameters.debug_settings.geography == DebugGeography::Eea) required = true;
        if (parameters.debug_settings.geography == DebugGeography::NotEea) required = false;
    }
    // A form is on offer only where consent is required, whatever the form_available setting says.
    const bool form_available = settings_.form_available && required;
    timers_.add(settings_.update_delay,
                [this, error, required, form_available, on_done = std::move(on_done)] {
                    // Posted lambdas may hold the service: the engine drops its queue undelivered before it
                    // is gone.
                    post([this, error, required, form_available, on_done] {
                        // A failed update leaves the status, the form availability and updated_ as
                        // they were.
                        if (!error) {
                            // Tested on delivery rather than at the call, so a consent given while
                            // the update was pending is kept.
                            if (status_ != ConsentStatus::Obtained)
                                status_ = required ? ConsentStatus::Required : ConsentStatus::NotRequired;
                            form_available_ = form_available;
                            updated_ = true;
                        }
                        if (on_done) on_done(error);
                    });
                });
}

// The checks look at the state at the time of the call. A load requested right after update()
// fails with kNotUpdated, even if the update is delivered before the load's own delay ends.
void ConsentService::load_form(LoadFormCallback on_done) {
    ++form_load_calls_;
    std::optional<ConsentError> error;
    if (!updated_)
        error = ConsentError{error_code::kNotUpdated, "Consent information has not been updated."};
    else if (!form_available_)
        error = ConsentError{error_code::kNoFormAvailable, "No consent form is available."};
    else if (!settings_.form_load_error.empty())
        error = ConsentError{error_code::kLoadFailed, settings_.form_load_error};
    timers_.add(settings_.form_load_delay, [this, error, on_done = std::move(on_done)] {
        // Without a callback nobody could receive the form, so none is made.
        if (!on_done) return;
        if (error) {
            post([on_done, error] { on_done(nullptr, error); });
            return;
        }
        // Forms must be owned by a shared_ptr because show_form calls shared_from_this(); the Key
        // argument keeps other code from constructing one.
        auto form = std::make_shared<ConsentForm>(ConsentForm::Key{}, *this);
        post([on_done, form] { on_done(form, std::nullopt); });
    });
}

// Leaves timers_ and the form on screen alone, so a form closed with Consent after a reset still
// sets Obtained.
void ConsentService::reset() {
    ++reset_calls_;
    status_ = ConsentStatus::Unknown;
    form_available_ = false;
    updated_ = false;
}

void ConsentService::show_form(ConsentForm& form, DismissCallback on_dismissed) {
    ++form_show_calls_;
    std::optional<ConsentError> error;
    // Tested first, so showing the form that is already on screen reports kAlreadyUsed, not
    // kAnotherShowing. A refused show leaves used_ unset, and that form can be tried again.
    if (form.used_)
        error = ConsentError{error_code::kAlreadyUsed, "The consent form has already been shown."};
    else if (showing_)
        error = ConsentError{error_code::kAnotherShowing, "Another consent form is already showing."};
    else if (!settings_.form_show_error.empty())
        error = ConsentError{error_code::kShowFailed, settings_.form_show_error};
    if (error) {
        if (on_dismissed) post([on_dismissed = std::move(on_dismissed), error] { on_dismissed(error); });
        return;
    }
    form.used_ = true;
    // The service shares ownership while the form is on screen, so the game may drop its own
    // pointer.
    showing_ = form.shared_from_this();
    showing_dismissed_ = std::move(on_dismissed);
    const FormChoice choice = settings_.form_choice;
    const double duration = clean_delay(settings_.form_show_duration);
    const double t = timers::real_now();
    // Opened at 10 with a duration of 2, the form ends at 12; a held form gets no timer and waits
    // for finish_form().
    showing_info_ = {t, choice == FormChoice::Hold ? std::numeric_limits<double>::infinity() : t + duration,
                     choice};
    // The timer holds only a weak pointer, so it does not keep alive a form that finish_form()
    // closed early.
    if (choice != FormChoice::Hold)
        timers_.add(duration, [this, weak = std::weak_ptr<ConsentForm>(showing_), choice] {
            if (auto f = weak.lock()) close_form(*f, choice);
        });
}

void ConsentService::close_form(ConsentForm& form, FormChoice choice) {
    // A late timer may belong to a form already closed while another is showing; comparing
    // addresses keeps it from closing the wrong one.
    if (showing_.get() != &form || choice == FormChoice::Hold) return;
    // This may drop the last owner, so callers must hold their own shared_ptr for as long as they
    // use `form`. The screen is free from here on, while the status changes only when the posted
    // call runs.
    showing_.reset();
    post([this, choice, on_dismissed = std::exchange(showing_dismissed_, {})] {
        if (choice == FormChoice::Consent) status_ = ConsentStatus::Obtained;
        if (on_dismissed) on_dismissed(std::nullopt);
    });
}

std::optional<FormOnScreen> ConsentService::form_on_screen() const {
    if (!showing_) return std::nullopt;
    return showing_info_;
}

bool ConsentService::finish_form(FormChoice choice) {
    if (!showing_ || choice == FormChoice::Hold) return false;
    // A copy, because close_form resets showing_ and a reference taken through it could then
    // dangle.
    std::shared_ptr<ConsentForm> form = showing_;
    close_form(*form, choice);
    return true;
}

}  // namespace kits::consent
