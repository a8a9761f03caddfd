// The simulated advertising service. Every answer is a timer on the engine's real time; when it comes due
// (checked in the frame's late step) its callbacks are posted to the main-thread queue, so they run at
// the start of the next frame, before any game code, and never inside the call that asked for them.
#include "kits/ads/ads.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <type_traits>

#include "engine/ui/format.h"
#include "engine/ui/ui.h"
#include "kits/settings/settings_file.h"

namespace kits::ads {

namespace {

// Walked when a settings key is matched to a format, so a format left out here could not be set by
// its own prefix.
constexpr std::array<Format, kFormatCount> kFormats = {Format::Banner, Format::Interstitial, Format::Rewarded,
                                                       Format::RewardedInterstitial, Format::AppOpen};

// Formats index the per-format tables; a value cast from outside the enum must not reach them.
std::size_t index_of(Format f) {
    // A negative value wraps to a huge size_t, so the single comparison below rejects both ends.
    const auto i = static_cast<std::size_t>(f);
    if (i >= kFormatCount) throw std::out_of_range("kits::ads: format outside the enum");
    return i;
}

using timers::clean_delay;
using timers::post;

// --- Settings text --------------------------------------------------------------------------------------

using settings::applied;
using settings::bad_value;
using settings::lower;
using settings::Outcome;
using settings::parse_bool;
using settings::parse_number;
using settings::parse_seconds;
using settings::unknown_key;

// The whole text must be the number: "12" gives 12, while "", "12x", "+12" and a value too large
// for Int give nullopt.
template <class Int>
std::optional<Int> parse_int(std::string_view v) {
    Int i = 0;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), i);
    if (ec != std::errc{} || p != v.data() + v.size()) return std::nullopt;
    return i;
}

// Letter case does not matter: "Watch" and "watch" give the same outcome.
std::optional<ShowOutcome> parse_show(std::string_view v) {
    const std::string l = lower(v);
    if (l == "watch") return ShowOutcome::WatchedToEnd;
    if (l == "close") return ShowOutcome::ClosedEarly;
    if (l == "hold") return ShowOutcome::Held;
    return std::nullopt;
}

std::optional<Orientation> parse_orientation(std::string_view v) {
    const std::string l = lower(v);
    if (l == "landscape") return Orientation::Landscape;
    if (l == "portrait") return Orientation::Portrait;
    return std::nullopt;
}

// Sets one field of an answer from text. Each value is parsed before anything is written, so a bad
// one leaves the field as it was; the text fields (error, currency, reward_type) accept any value.
Outcome apply_answer(Answer& a, std::string_view field, std::string_view value) {
    if (field == "fill") {
        auto b = parse_bool(value);
        if (!b) return bad_value("true or false");
        a.fill = *b;
    } else if (field == "error") {
        a.error.message = std::string(value);
    } else if (field == "error_code") {
        auto i = parse_int<int>(value);
        if (!i) return bad_value("a whole number");
        a.error.code = *i;
    } else if (field == "delay") {
        auto d = parse_seconds(value);
        if (!d) return bad_value("seconds, 0 or more");
        a.delay = *d;
    } else if (field == "show") {
        auto s = parse_show(value);
        if (!s) return bad_value("watch, close or hold");
        a.show = *s;
    } else if (field == "show_duration") {
        auto d = parse_seconds(value);
        if (!d) return bad_value("seconds, 0 or more");
        a.show_duration = *d;
    } else if (field == "fail_to_open") {
        auto b = parse_bool(value);
        if (!b) return bad_value("true or false");
        a.fail_to_open = *b;
    } else if (field == "paid_value") {
        // Micros are millionths of the currency unit, so 1500000 means 1.5; 64 bits keep large
        // sums from overflowing.
        auto i = parse_int<int64_t>(value);
        if (!i) return bad_value("a whole number of micros");
        a.paid.value_micros = *i;
    } else if (field == "currency") {
        a.paid.currency_code = std::string(value);
    } else if (field == "reward_type") {
        a.reward.type = std::string(value);
    } else if (field == "reward_amount") {
        auto d = parse_number(value);
        if (!d) return bad_value("a number");
        a.reward.amount = *d;
    } else {
        return unknown_key();
    }
    return applied();
}

// Tries the service-wide keys first, then reads the key as prefix and field: "rewarded.show" with
// "close" changes the rewarded answer, and "all.show" changes every format.
Outcome apply(Settings& s, std::string_view key, std::string_view value) {
    if (key == "online" || key == "init_completes" || key == "hold_shows") {
        // The three switches share one parse; the nested conditional below picks which member
        // receives the result.
        auto b = parse_bool(value);
        if (!b) return bad_value("true or false");
        (key == "online" ? s.online : key == "init_completes" ? s.init_completes : s.hold_shows) = *b;
        return applied();
    }
    if (key == "init_delay") {
        auto d = parse_seconds(value);
        if (!d) return bad_value("seconds, 0 or more");
        s.init_delay = *d;
        return applied();
    }
    if (key == "orientation") {
        auto o = parse_orientation(value);
        if (!o) return bad_value("landscape or portrait");
        s.orientation = *o;
        return applied();
    }
    const auto dot = key.find('.');
    if (dot == std::string_view::npos) return unknown_key();
    // Split at the first dot, so "banner.a.b" has the field "a.b", which ends as an unknown key.
    const std::string_view prefix = key.substr(0, dot), field = key.substr(dot + 1);
    if (prefix == "all") {
        // Check on a copy first so a bad value leaves every format as it was.
        Answer probe;
        const Outcome r = apply_answer(probe, field, value);
        if (r.kind != Outcome::Kind::Applied) return r;
        // These calls cannot fail: whether a field and value are accepted depends on the text
        // alone, and the probe has just accepted them.
        for (Answer& a : s.answers) apply_answer(a, field, value);
        return applied();
    }
    // The prefix must equal a format_name exactly, so renaming a format there also renames its
    // settings keys.
    for (Format f : kFormats)
        if (prefix == format_name(f)) return apply_answer(s.answer(f), field, value);
    return unknown_key();
}

}  // namespace

// --- Plain values ---------------------------------------------------------------------------------------

std::string_view format_name(Format format) {
    // These names serve as settings prefixes and as part of simulated response ids. A value
    // outside the enum falls through to "unknown" instead of throwing.
    switch (format) {
        case Format::Banner:
            return "banner";
        case Format::Interstitial:
            return "interstitial";
        case Format::Rewarded:
            return "rewarded";
        case Format::RewardedInterstitial:
            return "rewarded_interstitial";
        case Format::AppOpen:
            return "app_open";
    }
    return "unknown";
}

bool pays_reward(Format format) {
    // Consulted when a show begins, for the on-screen information, and again when it ends, to
    // decide whether the reward callback may run.
    return format == Format::Rewarded || format == Format::RewardedInterstitial;
}

// Writes the error and its causes nested in braces. An error with one cause reads "Code: 1,
// Message: a, Domain: d, Cause: { Code: 2, Message: b, Domain: d, Cause: null }".
std::string AdError::to_string() const {
    std::string out;
    const AdError* e = this;
    int depth = 0;
    // A cause chain is short in practice; the cap only stops a chain that loops back on itself.
    for (; e && depth < 8; e = e->cause.get(), ++depth) {
        if (depth > 0) out += "{ ";
        out += "Code: " + std::to_string(e->code) + ", Message: " + e->message + ", Domain: " + e->domain +
               ", Cause: ";
    }
    // A pointer still set here means the cap of 8 stopped the walk, so the text says "..." where a
    // finished chain says "null".
    out += e ? "..." : "null";
    // The first level opened no brace, so there is one closing brace fewer than there are levels.
    for (int i = 1; i < depth; ++i) out += " }";
    return out;
}

std::string ResponseInfo::to_string() const {
    // With neither an id nor an adapter there is no response to describe, so the text is empty
    // even if a latency is set.
    if (response_id.empty() && adapter_name.empty()) return {};
    return "Response id: " + response_id + ", Adapter: " + adapter_name +
           ", Latency: " + engine::format("{0}", {latency}) + " s";
}

AdRequest& AdRequest::add_extra(std::string key, std::string value) {
    // A key added twice keeps the later value. Returning the request lets calls be chained.
    extras[std::move(key)] = std::move(value);
    return *this;
}

AdSize AdSize::banner() {
    return {320, 50, Kind::Fixed, Orientation::Landscape};
}

AdSize AdSize::medium_rectangle() {
    return {300, 250, Kind::Fixed, Orientation::Landscape};
}

// Height is a tenth of the width, held between 50 and a cap taken from the simulated screen.
// Landscape caps at 61 (15% of 412), so full width gives 73, cut to 61. Portrait caps at 90 (15%
// of 732 is 109), so full width gives 41, raised to 50, and a width of 800 gives 80.
AdSize AdSize::anchored_adaptive(int width, Orientation orientation) {
    // Zero and negative widths mean full width. The returned size keeps kFullWidth itself; the 732
    // or 412 below serves only to work out the height.
    const int w = width < 1 ? kFullWidth : width;
    const bool landscape = orientation == Orientation::Landscape;
    const int basis = w == kFullWidth ? (landscape ? 732 : 412) : w;
    // Never more than 15% of the screen's height (or 90 dp), never less than 50 dp.
    const int screen_height = landscape ? 412 : 732;
    const int highest = std::max(50, std::min(90, screen_height * 15 / 100));
    const int height = std::clamp(basis / 10, 50, highest);
    return {w, height, Kind::AnchoredAdaptive, orientation};
}

AdSize AdSize::current_orientation_anchored_adaptive(int width) {
    Orientation o = Orientation::Landscape;
    // Without a running engine there is no service to ask, so the size is worked out for
    // landscape.
    if (engine::Engine::try_current()) o = AdService::current().current_orientation();
    return anchored_adaptive(width, o);
}

// --- Settings -------------------------------------------------------------------------------------------

Settings parse_settings(std::string_view text, std::string_view source) {
    // Starts from the defaults, and apply writes accepted values only, so a refused setting keeps
    // what was there before.
    Settings s;
    settings::for_each_setting(
        text, source, [&s](std::string_view key, std::string_view value) { return apply(s, key, value); });
    return s;
}

Settings read_settings_file(const std::filesystem::path& file) {
    const auto text = settings::read_text_file(file, "default advertising settings used");
    // A file that gives no text yields the defaults, so the caller gets usable settings either
    // way.
    return text ? parse_settings(*text, file.filename().string()) : Settings{};
}

// --- Banner views ---------------------------------------------------------------------------------------

std::shared_ptr<BannerView> BannerView::create(std::string unit_id, AdSize size, AdPosition position) {
    // The caller owns the view. The service keeps a weak reference for visible_banners, so
    // dropping the last shared pointer is enough to take the banner away.
    AdService& s = AdService::current();
    auto view = std::make_shared<BannerView>(Key{}, s, std::move(unit_id), size, position);
    // Entries of dropped views are cleared here, which keeps the list from growing as banners come
    // and go.
    std::erase_if(s.banners_, [](const std::weak_ptr<BannerView>& w) { return w.expired(); });
    s.banners_.push_back(view);
    s.record(RecordKind::Create, Format::Banner, view->unit_id_);
    return view;
}

BannerView::BannerView(Key, AdService& service, std::string unit_id, AdSize size, AdPosition position)
    : service_(&service),
      alive_(service.alive_),
      unit_id_(std::move(unit_id)),
      size_(size),
      position_(position) {}

AdService* BannerView::service() const {
    // alive_ expires with the service, so the raw pointer is not handed out after the service is
    // gone.
    return alive_.expired() ? nullptr : service_;
}

void BannerView::load(const AdRequest& request) {
    // A destroyed view ignores loads, and so does one whose service is gone; neither raises
    // load_failed.
    if (destroyed_) return;
    if (AdService* s = service()) s->load_banner(*this, request);
}

void BannerView::show() {
    if (destroyed_) return;
    if (AdService* s = service()) s->record(RecordKind::Show, Format::Banner, unit_id_);
    visible_ = true;
    // One impression per load: hiding and showing again adds none. A view shown before its load
    // arrives gets its impression from the load's completion instead.
    if (loaded_ && !impression_posted_) post_impression();
}

void BannerView::hide() {
    if (destroyed_) return;
    if (AdService* s = service()) s->record(RecordKind::Hide, Format::Banner, unit_id_);
    // An impression already posted is still delivered after this, because its check looks at
    // destruction and the load serial, not at visibility.
    visible_ = false;
}

void BannerView::destroy() {
    if (destroyed_) return;
    // Set before anything else because the posted callbacks test this flag: once it is true,
    // events still in the queue are dropped.
    destroyed_ = true;
    visible_ = false;
    if (AdService* s = service()) s->record(RecordKind::Destroy, Format::Banner, unit_id_);
}

void BannerView::post_impression() {
    // Marked at posting rather than at delivery, so a second show() in the same frame cannot post
    // it twice.
    impression_posted_ = true;
    // Weak: a view its owner dropped has nobody left to tell.
    std::weak_ptr<BannerView> weak = weak_from_this();
    // Ties both events to the current load; a newer load() changes the serial and drops them.
    const uint64_t serial = load_serial_;
    auto live = [weak, serial]() -> std::shared_ptr<BannerView> {
        auto v = weak.lock();
        return v && !v->destroyed_ && v->load_serial_ == serial ? v : nullptr;
    };
    post([live] {
        if (auto v = live()) v->impression_recorded.invoke();
    });
    // Posted separately, with its own check, so a handler that destroys the view on the impression
    // also stops the paid event.
    post([live] {
        if (auto v = live()) v->paid.invoke(v->paid_value_);
    });
}

// --- Full-screen advertisements -------------------------------------------------------------------------

FullScreenAd::FullScreenAd(Key, AdService& service, Format format, std::string unit_id, ResponseInfo response,
                           Answer answer)
    : service_(&service),
      alive_(service.alive_),
      format_(format),
      unit_id_(std::move(unit_id)),
      response_(std::move(response)),
      answer_(std::move(answer)) {}

AdService* FullScreenAd::service() const {
    return alive_.expired() ? nullptr : service_;
}

bool FullScreenAd::is_on_screen() const {
    AdService* s = service();
    // Compares by identity with the one advertisement the service holds on screen; once the
    // service is gone the answer is false.
    return s && s->showing_.get() == this;
}

void FullScreenAd::destroy() {
    if (destroyed_) return;
    // Set before the service is told, so events already posted for this advertisement, the closing
    // one included, are skipped.
    destroyed_ = true;
    if (AdService* s = service()) {
        s->record(RecordKind::Destroy, format_, unit_id_);
        // Frees the screen if this advertisement holds it. That can release its last owner, so
        // nothing may touch the object after this call.
        s->ad_destroyed(*this);
    }
}

void FullScreenAd::show_with(std::function<void(const Reward&)> on_reward) {
    if (destroyed_) return;
    AdService* s = service();
    if (!s) return;
    // Recorded before the show is accepted, so refused shows count as well.
    s->record(RecordKind::Show, format_, unit_id_);
    s->begin_show(*this, std::move(on_reward));
}

void InterstitialAd::load(std::string unit_id, const AdRequest& request,
                          LoadCallback<InterstitialAd> on_done) {
    // The orientation passed here has no effect: load_full_screen stores it for app-open
    // advertisements alone.
    AdService::current().load_full_screen<InterstitialAd>(Format::Interstitial, std::move(unit_id), request,
                                                          Orientation::Landscape, std::move(on_done));
}

void RewardedAd::load(std::string unit_id, const AdRequest& request, LoadCallback<RewardedAd> on_done) {
    AdService::current().load_full_screen<RewardedAd>(Format::Rewarded, std::move(unit_id), request,
                                                      Orientation::Landscape, std::move(on_done));
}

void RewardedInterstitialAd::load(std::string unit_id, const AdRequest& request,
                                  LoadCallback<RewardedInterstitialAd> on_done) {
    AdService::current().load_full_screen<RewardedInterstitialAd>(Format::RewardedInterstitial,
                                                                  std::move(unit_id), request,
                                                                  Orientation::Landscape, std::move(on_done));
}

void AppOpenAd::load(std::string unit_id, Orientation orientation, const AdRequest& request,
                     LoadCallback<AppOpenAd> on_done) {
    AdService::current().load_full_screen<AppOpenAd>(Format::AppOpen, std::move(unit_id), request,
                                                     orientation, std::move(on_done));
}

// --- The service ----------------------------------------------------------------------------------------

AdService::AdService() {
    // Settings are read once here, so a settings file changed later takes effect at the next
    // reload_settings().
    reload_settings();
}

// Timers and the advertisement on screen go with the service; callbacks already posted go with the
// engine's queue, which drops them undelivered. Advertisements the game still holds see the service gone
// (their weak token expires) and ignore every call.
AdService::~AdService() = default;

AdService& AdService::current() {
    return engine::Engine::current().service<AdService>();
}

void AdService::reload_settings() {
    const auto file = settings::data_file(kSettingsFile);
    // With no file the defaults replace the current settings. Queued answers stay, and loads
    // already under way keep the answer they copied.
    settings_ = file ? read_settings_file(*file) : Settings{};
}

void AdService::late_frame() {
    // Even a zero delay waits for this step: a load asked for during a frame's game code gets its
    // answer at the start of the next frame at the earliest.
    timers_.fire_due();
}

void AdService::record(RecordKind kind, Format format, const std::string& unit_id,
                       std::map<std::string, std::string> extras) {
    // Takes the extras by value because the request they came from may be gone when the record is
    // read.
    records_.push_back({kind, format, unit_id, std::move(extras), timers::real_now()});
}

std::vector<Record> AdService::records_of(RecordKind kind, Format format) const {
    std::vector<Record> out;
    for (const Record& r : records_)
        if (r.kind == kind && r.format == format) out.push_back(r);
    return out;
}

std::size_t AdService::count(RecordKind kind, Format format) const {
    return static_cast<std::size_t>(std::count_if(records_.begin(), records_.end(), [&](const Record& r) {
        return r.kind == kind && r.format == format;
    }));
}

void AdService::queue_answer(Format format, Answer answer) {
    // Answers are used first in, first out, one per load of that format, ahead of the settings.
    queued_[index_of(format)].push_back(std::move(answer));
}

void AdService::clear_queued_answers(Format format) {
    queued_[index_of(format)].clear();
}

std::size_t AdService::queued_answers(Format format) const {
    return queued_[index_of(format)].size();
}

void AdService::fail_next_show(Format format, AdError error) {
    // Holds one error per format: a second call before the next show replaces the first.
    fail_next_[index_of(format)] = std::move(error);
}

Answer AdService::next_answer(Format format) {
    auto& q = queued_[index_of(format)];
    // An empty queue falls back to the settings' answer, which is copied and so serves any number
    // of loads.
    if (q.empty()) return settings_.answer(format);
    Answer a = std::move(q.front());
    q.pop_front();
    return a;
}

ResponseInfo AdService::make_response(Format format, double latency) {
    // Numbered per format when a load is filled, not when it is requested: after two rewarded
    // fills the next id is "sim-rewarded-3", and failed loads use no number.
    const uint64_t n = ++fills_[index_of(format)];
    return {"sim-" + std::string(format_name(format)) + "-" + std::to_string(n), "simulated", latency};
}

std::optional<AdError> AdService::load_outcome(const std::string& unit_id, const Answer& answer) const {
    // The first reason that applies wins: an empty id is reported even when offline, and being
    // offline hides the answer's own error.
    if (unit_id.empty())
        return AdError{error_code::kInvalidRequest, "Invalid request: the ad unit id is empty."};
    if (!settings_.online) return AdError{error_code::kNetwork, "Network error: the device is offline."};
    if (!answer.fill) return answer.error;
    return std::nullopt;
}

// --- Initialisation -------------------------------------------------------------------------------------

void AdService::initialize(std::function<void(const InitializationStatus&)> on_complete) {
    ++initialize_calls_;
    // Already finished, or finished and waiting in the queue: the caller gets its own ready status
    // with latency 0 instead of a second initialisation.
    if (initialized_ || init_posted_) {
        // Queued after the completion, so it still sees initialized() true.
        if (on_complete) {
            InitializationStatus status;
            status.adapters["simulated"] = {AdapterState::Ready, "Simulated network ready.", 0.0};
            post([cb = std::move(on_complete), status] { cb(status); });
        }
        return;
    }
    // Callers that arrive while it runs join this list and are all answered together at the end.
    if (on_complete) init_waiting_.push_back(std::move(on_complete));
    if (init_running_) return;
    init_running_ = true;
    init_started_ = timers::real_now();
    // With init_completes off no timer is set, and the callbacks wait until
    // complete_initialisation() is called.
    if (settings_.init_completes) timers_.add(settings_.init_delay, [this] { finish_initialisation(); });
}

void AdService::complete_initialisation() {
    if (initialized_ || init_posted_) return;
    // If initialisation had not been asked for, the clock starts now and the latency is about 0;
    // otherwise the first call's start time stands.
    if (!init_running_) init_started_ = timers::real_now();
    init_running_ = true;
    finish_initialisation();
}

void AdService::finish_initialisation() {
    // Both the timer and complete_initialisation() lead here; whichever comes second finds the
    // work done and leaves.
    if (initialized_ || init_posted_) return;
    // Differs from initialized_, which turns true only when the queue runs: this flag closes the
    // gap between the two, so nothing is posted twice.
    init_posted_ = true;
    InitializationStatus status;
    status.adapters["simulated"] = {AdapterState::Ready, "Simulated network ready.",
                                    timers::real_now() - init_started_};
    // Posted lambdas may hold the service: the engine drops its queue undelivered before it is gone.
    post([this] { initialized_ = true; });
    // The exchange empties the list, so each callback runs once. They are posted after the flag
    // change above and therefore see initialized() true.
    for (auto& cb : std::exchange(init_waiting_, {})) post([cb = std::move(cb), status] { cb(status); });
}

// --- Loads ----------------------------------------------------------------------------------------------

template <class Ad>
void AdService::load_full_screen(Format format, std::string unit_id, const AdRequest& request,
                                 Orientation orientation, LoadCallback<Ad> on_done) {
    // Recorded before the outcome is known, so loads that fail are counted too.
    record(RecordKind::Request, format, unit_id, request.extras);
    // A queued answer is used up even if the load then fails for an empty id or for being offline.
    Answer answer = next_answer(format);
    // Decided at the request, not when the timer fires: a change of the online setting during the
    // delay does not alter this load.
    std::optional<AdError> outcome = load_outcome(unit_id, answer);
    const double delay = clean_delay(answer.delay);
    timers_.add(delay, [this, format, unit_id = std::move(unit_id), answer = std::move(answer),
                        outcome = std::move(outcome), orientation, on_done = std::move(on_done), delay] {
        // Without a callback nobody could receive the advertisement, so none is made and no fill
        // number is used.
        if (!on_done) return;
        if (outcome) {
            post([on_done, error = *outcome] { on_done(nullptr, error); });
            return;
        }
        auto ad = std::make_shared<Ad>(FullScreenAd::Key{}, *this, format, unit_id,
                                       make_response(format, delay), answer);
        // The constexpr test keeps this member access out of the instantiations for the other
        // types.
        if constexpr (std::is_same_v<Ad, AppOpenAd>) ad->orientation_ = orientation;
        // The posted call holds the advertisement until it has run; if the callback keeps no copy,
        // the advertisement is freed afterwards.
        post([on_done, ad] { on_done(ad, std::nullopt); });
    });
}

void AdService::load_banner(BannerView& view, const AdRequest& request) {
    record(RecordKind::Request, Format::Banner, view.unit_id_, request.extras);
    Answer answer = next_answer(Format::Banner);
    std::optional<AdError> outcome = load_outcome(view.unit_id_, answer);
    const double delay = clean_delay(answer.delay);
    // Each load outdates the one before. After two quick loads the serials are 1 and 2; the first
    // timer finds 2, gives up, and raises no event.
    const uint64_t serial = ++view.load_serial_;
    std::weak_ptr<BannerView> weak = view.weak_from_this();
    auto live = [weak, serial]() -> std::shared_ptr<BannerView> {
        auto v = weak.lock();
        return v && !v->destroyed_ && v->load_serial_ == serial ? v : nullptr;
    };
    timers_.add(delay, [this, live, outcome = std::move(outcome), paid = answer.paid, delay] {
        // Checked before a response is made, so an outdated or abandoned load uses no fill number.
        if (!live()) return;
        if (outcome) {
            post([live, error = *outcome] {
                if (auto v = live()) {
                    // A failed reload also marks a banner that was loaded before as not loaded.
                    v->loaded_ = false;
                    v->load_failed.invoke(error);
                }
            });
            return;
        }
        post([live, response = make_response(Format::Banner, delay), paid] {
            // Checked again because the view can be destroyed, dropped or reloaded between the
            // timer and this call.
            auto v = live();
            if (!v) return;
            v->loaded_ = true;
            v->response_ = response;
            v->paid_value_ = paid;
            // Reset so that this load earns an impression of its own. All state is written before
            // the event, so handlers see the new load.
            v->impression_posted_ = false;
            v->loaded.invoke();
            // The loaded handler may have destroyed, hidden or reloaded the view, or called
            // show(), which posts the impression itself; hence the fresh look at every condition.
            if (auto again = live(); again && again->is_visible() && !again->impression_posted_)
                again->post_impression();
        });
    });
}

// --- Shows ----------------------------------------------------------------------------------------------

namespace {
// Delivers one event of a full-screen advertisement unless it is destroyed by then. Strong: an
// advertisement the game forgot while it was on screen still closes.
void post_ad(std::shared_ptr<FullScreenAd> ad, std::function<void(FullScreenAd&)> deliver) {
    // The destroyed check runs at delivery, so a handler that destroys the advertisement silences
    // the events queued behind it.
    post([ad = std::move(ad), deliver = std::move(deliver)] {
        if (!ad->is_destroyed()) deliver(*ad);
    });
}
}  // namespace

void AdService::begin_show(FullScreenAd& ad, std::function<void(const Reward&)> on_reward) {
    // Requires an advertisement owned by a shared pointer, as the loaders create it.
    std::shared_ptr<FullScreenAd> self = ad.shared_from_this();
    std::optional<AdError> refused;
    // Bound by reference so that using the error up below clears the stored one.
    auto& fail_next = fail_next_[index_of(ad.format_)];
    // The first matching reason wins. A stored failure is used up only when its turn comes: a show
    // refused because another advertisement is up leaves it for the next try.
    if (ad.shown_) {
        refused = AdError{error_code::kAlreadyShown, "The ad has already been shown."};
    } else if (showing_) {
        refused = AdError{error_code::kAnotherShowing, "Another full screen ad is already showing."};
    } else if (fail_next) {
        refused = std::move(*fail_next);
        fail_next.reset();
    } else if (ad.answer_.fail_to_open) {
        refused = AdError{error_code::kFailedToOpen, "The ad failed to open full screen content."};
    }
    // A refusal does not set shown_, so after a one-off failure the same advertisement can be
    // shown again. The reward callback is dropped with the refused show.
    if (refused) {
        post_ad(self, [error = *refused](FullScreenAd& a) { a.full_screen_failed_to_open.invoke(error); });
        return;
    }

    ad.shown_ = true;
    // The shared pointer keeps the advertisement alive while it is on screen, even if the game
    // lets go of it.
    showing_ = self;
    showing_reward_ = std::move(on_reward);
    cover_screen(true);
    // The hold_shows setting overrides the answer and is read at show time, so it also affects
    // advertisements loaded earlier.
    const ShowOutcome outcome = settings_.hold_shows ? ShowOutcome::Held : ad.answer_.show;
    const double duration = clean_delay(ad.answer_.show_duration);
    const double t = timers::real_now();
    // A snapshot for on_screen(). For a show starting at 10 s and lasting 5 s the end time is 15;
    // a held show has an infinite end.
    showing_info_ = {ad.format_,
                     ad.unit_id_,
                     pays_reward(ad.format_),
                     ad.answer_.reward,
                     t,
                     outcome == ShowOutcome::Held ? std::numeric_limits<double>::infinity() : t + duration,
                     outcome};

    // Three separate posts fix the order: opened, impression, paid.
    post_ad(self, [](FullScreenAd& a) { a.full_screen_opened.invoke(); });
    post_ad(self, [](FullScreenAd& a) { a.impression_recorded.invoke(); });
    post_ad(self, [paid = ad.answer_.paid](FullScreenAd& a) { a.paid.invoke(paid); });
    // A held show gets no timer and stays until finish_on_screen() or destroy() ends it. The timer
    // holds the advertisement weakly so as not to prolong its life.
    if (outcome != ShowOutcome::Held)
        timers_.add(duration, [this, weak = std::weak_ptr<FullScreenAd>(self), outcome] {
            if (auto a = weak.lock()) end_show(*a, outcome);
        });
}

void AdService::end_show(FullScreenAd& ad, ShowOutcome outcome) {
    // Ignores a timer that comes due after the show was already ended by hand, since the
    // advertisement is no longer the one on screen.
    if (showing_.get() != &ad || outcome == ShowOutcome::Held) return;
    // Moving the pointer out empties the slot while self keeps ad valid to the end of this
    // function.
    std::shared_ptr<FullScreenAd> self = std::move(showing_);
    auto on_reward = std::exchange(showing_reward_, {});
    showing_.reset();
    // The slot and the cover are cleared before any event is delivered, so a closed handler can
    // show the next advertisement at once.
    cover_screen(false);
    // The reward needs a full watch, a paying format and a callback. It is posted ahead of the
    // closed event, so the game knows of it when the advertisement closes.
    if (outcome == ShowOutcome::WatchedToEnd && pays_reward(ad.format_) && on_reward)
        post_ad(self, [on_reward, reward = ad.answer_.reward](FullScreenAd&) { on_reward(reward); });
    post_ad(self, [](FullScreenAd& a) { a.full_screen_closed.invoke(); });
}

void AdService::ad_destroyed(FullScreenAd& ad) {
    // Destroying an advertisement that is not on screen must not take down the one that is.
    if (showing_.get() != &ad) return;
    showing_.reset();
    // The pending reward is lost, and no closed event follows because posted events skip destroyed
    // advertisements.
    showing_reward_ = {};
    cover_screen(false);
}

void AdService::cover_screen(bool on) {
    if (!on) {
        // The checked reference is tested because the cover object may already have been destroyed
        // elsewhere.
        if (engine::SceneObject* cover = cover_.get()) engine::destroy(*cover);
        cover_.reset();
        return;
    }
    // At most one cover exists, so a repeated call adds no second layer.
    if (cover_) return;
    // Transparent: the front end draws the advertisement itself; this only takes the presses.
    engine::Canvas& canvas = engine::ui::create_canvas("FullScreenAdCover", kCoverSortOrder);
    engine::UiRect& shade = engine::ui::create_element("Cover", canvas.object());
    shade.fill_parent();
    shade.object().add_component<engine::Panel>().set_background({0, 0, 0, 0});
    // The show outlives a scene change, so the cover has to as well.
    engine::keep_across_loads(canvas.object());
    cover_ = canvas.object().ref();
}

std::optional<OnScreenAd> AdService::on_screen() const {
    // showing_info_ is not cleared when a show ends, so showing_ decides whether it still means
    // anything.
    if (!showing_) return std::nullopt;
    return showing_info_;
}

bool AdService::finish_on_screen(ShowOutcome outcome) {
    // Held is no way to end a show, so it is refused and the advertisement stays up.
    if (!showing_ || outcome == ShowOutcome::Held) return false;
    end_show(*showing_, outcome);
    return true;
}

bool AdService::click_on_screen() {
    if (!showing_) return false;
    // A click does not end the show; the advertisement stays on screen until its timer or another
    // call ends it.
    post_ad(showing_, [](FullScreenAd& a) { a.clicked.invoke(); });
    return true;
}

bool AdService::click_banner(BannerView& view) {
    // Only a banner that is visible and loaded can be clicked; otherwise no event is posted.
    if (view.destroyed_ || !view.is_visible() || !view.loaded_) return false;
    std::weak_ptr<BannerView> weak = view.weak_from_this();
    // Posts clicked, opened and closed in that order, each with its own check, so destroying the
    // view in one handler stops the rest. The load serial is not compared, so a reload in between
    // does not.
    for (engine::Event<> BannerView::*event :
         {&BannerView::clicked, &BannerView::opened, &BannerView::closed})
        post([weak, event] {
            if (auto v = weak.lock(); v && !v->destroyed_) (v.get()->*event).invoke();
        });
    return true;
}

std::vector<VisibleBanner> AdService::visible_banners() const {
    // Banners shown but not yet loaded are listed too; the last value of each entry tells them
    // apart.
    std::vector<VisibleBanner> out;
    for (const auto& w : banners_)
        if (auto v = w.lock(); v && v->is_visible())
            out.push_back({v->unit_id_, v->size_, v->position_, v->loaded_});
    return out;
}

}  // namespace kits::ads
