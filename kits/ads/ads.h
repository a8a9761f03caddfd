// The advertising kit: our stand-in for a mobile advertising service, simulated on the engine's real time.
//
// What it offers: initialisation with a completion callback; requests carrying key/value extras; banner
// views; and four full-screen formats (interstitial, rewarded, rewarded interstitial, app-open), each
// loaded with a completion callback, then shown and destroyed, with their events.
//
// Ownership: AdService is the engine's service (Engine::service<AdService>()), made on first use and
// destroyed with the engine. Advertisement objects are shared: callers hold them by std::shared_ptr; the
// service keeps only the advertisement on screen alive (until it closes) and weak references otherwise.
// Loads, shows and callbacks still pending when the engine goes away are dropped, never delivered.
//
// Delivery rules (what callers may rely on):
//   - Every callback and event is posted to the engine's main-thread queue and runs at the start of a
//     later frame, never inside the call that asked for it.
//   - Delays count the engine's real time, so a paused game (time scale 0.001) does not stretch them.
//   - A destroyed advertisement ignores every call, records nothing more and delivers nothing more,
//     including callbacks that were already posted.
//   - Main thread only. Nothing here throws towards the caller except current() without an engine.
//   - While a full-screen advertisement is on screen it covers the game, as on a phone: a cover canvas
//     ("FullScreenAdCover", sort order kCoverSortOrder, kept across loads) lies over every canvas and
//     takes every pointer hit, so no press reaches a button under it. It goes when the show ends.
//
// Answers come from Settings: read from <data>/ads-settings.txt when the service is made (defaults when
// there is no data folder or no file), and changed by tests through the controller functions. Settings
// file: one `key = value` per line; blank lines and lines starting with '#' are skipped; a malformed
// line, an unknown key or a bad value writes one console warning and is ignored. Later lines win.
//   online = true              false: every load fails with a network error after its delay
//   init_delay = 0.5           real seconds until initialisation completes
//   init_completes = true      false: initialisation never completes (until complete_initialisation())
//   hold_shows = false         true: shown advertisements stay on screen until finish_on_screen()
//   orientation = landscape    landscape | portrait: the device's current orientation
//   <format>.<key> = value     per format; <format> is banner, interstitial, rewarded,
//                              rewarded_interstitial, app_open, or all (every format)
// Per-format keys (the fields of Answer):
//   fill = true                false: loads fail with the error below
//   error = No fill.           message of that error
//   error_code = 3             its code
//   delay = 1                  real seconds until a load answers
//   show = watch               watch (to the end) | close (early) | hold (until finished by hand)
//   show_duration = 3          real seconds on screen before a watch or close ends the show
//   fail_to_open = false       true: every show fails to open
//   paid_value = 1000          value of the paid event, in micros of the currency
//   currency = USD             currency code of the paid event
//   reward_type = coins        reward of the rewarded kinds
//   reward_amount = 10
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/events.h"
#include "kits/timers/timer_queue.h"

namespace kits::ads {

class AdService;

// --- Plain values ---------------------------------------------------------------------------------------

// The advertisement formats; banners of every size share one.
enum class Format { Banner, Interstitial, Rewarded, RewardedInterstitial, AppOpen };
inline constexpr std::size_t kFormatCount = 5;
// "banner", "interstitial", "rewarded", "rewarded_interstitial", "app_open" (the settings file's names).
std::string_view format_name(Format format);
// True for Rewarded and RewardedInterstitial, the formats that pay a reward.
bool pays_reward(Format format);

enum class Orientation { Landscape, Portrait };

// Error codes the simulation uses.
namespace error_code {
inline constexpr int kInternal = 0;
inline constexpr int kInvalidRequest = 1;  // empty ad unit id
inline constexpr int kNetwork = 2;         // settings say offline
inline constexpr int kNoFill = 3;          // default code of a configured failure
inline constexpr int kAlreadyShown = 4;    // a full-screen advertisement shows once
inline constexpr int kAnotherShowing = 5;  // one full-screen advertisement on screen at a time
inline constexpr int kFailedToOpen = 6;    // configured or scripted failure to open
}  // namespace error_code

// An error of a load or a show. Copies share the cause.
struct AdError {
    AdError() = default;
    AdError(int code_, std::string message_, std::string domain_ = "kits.ads",
            std::shared_ptr<const AdError> cause_ = nullptr)
        : code(code_), message(std::move(message_)), domain(std::move(domain_)), cause(std::move(cause_)) {}

    int code = error_code::kInternal;
    std::string message;
    std::string domain = "kits.ads";
    std::shared_ptr<const AdError> cause;  // null when there is none
    // "Code: 3, Message: No fill., Domain: kits.ads, Cause: null" (a cause is written the same way, nested
    // in braces).
    std::string to_string() const;
};

// What the simulated network says about a filled load.
struct ResponseInfo {
    std::string response_id;   // unique per fill within one service, e.g. "sim-interstitial-1"
    std::string adapter_name;  // always "simulated"
    double latency = 0;        // real seconds the load took
    // "Response id: sim-interstitial-1, Adapter: simulated, Latency: 1 s"; empty text for an empty info.
    std::string to_string() const;
};

// A paid event: the value earned by one impression.
struct AdValue {
    int64_t value_micros = 0;   // millionths of the currency unit
    std::string currency_code;  // e.g. "USD"
};

// The reward a rewarded format pays.
struct Reward {
    std::string type;
    double amount = 0;
};

// A request: the extras it carries are recorded with each load.
struct AdRequest {
    std::map<std::string, std::string> extras;
    // Adds or replaces one extra; returns *this for chaining.
    AdRequest& add_extra(std::string key, std::string value);
};

enum class AdapterState { NotReady, Ready };
struct AdapterStatus {
    AdapterState state = AdapterState::NotReady;
    std::string description;
    double latency = 0;  // real seconds
};
// Handed to the initialisation callback: one entry per simulated adapter ("simulated").
struct InitializationStatus {
    std::map<std::string, AdapterStatus> adapters;
};

// A banner size in density-independent pixels.
struct AdSize {
    enum class Kind { Fixed, AnchoredAdaptive };
    // Width meaning "the full width of the screen" (anchored adaptive sizes only).
    static constexpr int kFullWidth = -1;

    int width = 320;  // > 0, or kFullWidth
    int height = 50;  // > 0
    Kind kind = Kind::Fixed;
    Orientation orientation = Orientation::Landscape;  // meaningful for anchored adaptive sizes

    static AdSize banner();            // 320 x 50
    static AdSize medium_rectangle();  // 300 x 250
    // An anchored adaptive size: `width` in dp (values below 1 other than kFullWidth read as kFullWidth);
    // height = width / 10, at least 50 and at most the smaller of 90 and 15% of the screen's height (61 in
    // landscape), worked out for a 732 x 412 dp screen (its width when the width is the full width).
    static AdSize anchored_adaptive(int width, Orientation orientation);
    // The same for the service's current orientation (landscape when no engine exists).
    static AdSize current_orientation_anchored_adaptive(int width);
    bool full_width() const { return width == kFullWidth; }
    bool operator==(const AdSize&) const = default;
};

// Where a banner sits on the screen.
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

// How a show ends when nobody finishes it by hand.
enum class ShowOutcome {
    WatchedToEnd,  // the rewarded kinds pay their reward, then the advertisement closes
    ClosedEarly,   // closes without a reward
    Held,          // stays on screen until finish_on_screen()
};

// One format's answer to one load, and how the advertisement it gives behaves when shown.
struct Answer {
    bool fill = true;
    AdError error{error_code::kNoFill, "No fill."};  // used when fill is false
    double delay = 1.0;  // real seconds until the load answers (negative or NaN: 0; +infinity: never)
    ShowOutcome show = ShowOutcome::WatchedToEnd;
    double show_duration = 3.0;  // real seconds on screen before a watch or close ends (as delay)
    bool fail_to_open = false;   // every show of the advertisement fails to open
    AdValue paid{1000, "USD"};
    Reward reward{"coins", 10};  // rewarded kinds only
};

struct Settings {
    bool online = true;
    double init_delay = 0.5;  // real seconds; >= 0
    bool init_completes = true;
    bool hold_shows = false;
    Orientation orientation = Orientation::Landscape;
    std::array<Answer, kFormatCount> answers{};

    // Throws std::out_of_range for a value outside the enum.
    Answer& answer(Format format) { return answers.at(static_cast<std::size_t>(format)); }
    const Answer& answer(Format format) const { return answers.at(static_cast<std::size_t>(format)); }
};

// Reads settings text (format above) over the defaults. Problems are console warnings that start with
// `source` and the line number ("ads-settings.txt:4: ..."); never throws.
Settings parse_settings(std::string_view text, std::string_view source = "ads-settings.txt");
// The file's settings; defaults, silently, when the file does not exist; one warning when it exists but
// cannot be read.
Settings read_settings_file(const std::filesystem::path& file);

// --- Records for tests ----------------------------------------------------------------------------------

enum class RecordKind { Create, Request, Show, Hide, Destroy };
// One thing a caller asked of the kit. Create is a banner view's creation; Request is any load (the
// extras are its request's); Show, Hide and Destroy are the calls of the same names (Hide: banners only).
struct Record {
    RecordKind kind;
    Format format;
    std::string unit_id;
    std::map<std::string, std::string> extras;  // Request only
    double real_time = 0;                       // the engine's real time of the call
};

// --- Banner views ---------------------------------------------------------------------------------------

// A banner view: one ad unit at one size and position. Visible from creation (hide it to keep it off
// screen); shows an advertisement once a load has filled. Callers hold it by shared_ptr; dropping the
// last reference abandons it like destroy() would, without the record.
class BannerView : public std::enable_shared_from_this<BannerView> {
  public:
    // Passkey: only the service makes views.
    class Key {
        friend class AdService;
        friend class BannerView;
        Key() = default;
    };

    // A new view on the current engine's service (records Create). Throws std::logic_error without an
    // engine.
    static std::shared_ptr<BannerView> create(std::string unit_id, AdSize size, AdPosition position);

    BannerView(Key, AdService& service, std::string unit_id, AdSize size, AdPosition position);
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    // Loads an advertisement into the view (records Request); a later load supersedes one still pending.
    // Answers with `loaded` or `load_failed` after the banner format's delay.
    void load(const AdRequest& request);
    // Shows or hides the view (records Show / Hide), whether or not a load has filled.
    void show();
    void hide();
    // Ends the view (records Destroy once): it leaves the screen and delivers nothing more.
    void destroy();

    const std::string& unit_id() const { return unit_id_; }
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }
    bool is_visible() const { return visible_ && !destroyed_; }
    // True once a load has filled (and `loaded` was delivered); false again when a later load fails.
    bool is_loaded() const { return loaded_; }
    bool is_destroyed() const { return destroyed_; }
    // The last fill's info; empty before the first.
    const ResponseInfo& response_info() const { return response_; }

    engine::Event<> loaded;                     // a load filled
    engine::Event<const AdError&> load_failed;  // a load failed
    engine::Event<const AdValue&> paid;         // once per fill, when it is first on screen
    engine::Event<> impression_recorded;        // once per fill, when it is first on screen
    engine::Event<> clicked;                    // the player tapped it (click_banner)
    engine::Event<> opened;                     // the tap opened an overlay
    engine::Event<> closed;                     // the player came back from that overlay

  private:
    friend class AdService;
    AdService* service() const;
    void post_impression();

    AdService* service_;
    std::weak_ptr<const bool> alive_;  // expires with the service
    std::string unit_id_;
    AdSize size_;
    AdPosition position_;
    bool visible_ = true;
    bool loaded_ = false;
    bool destroyed_ = false;
    bool impression_posted_ = false;
    uint64_t load_serial_ = 0;  // the pending load that may still answer
    ResponseInfo response_;
    AdValue paid_value_;  // of the last fill
};

// --- Full-screen advertisements -------------------------------------------------------------------------

// What the four full-screen formats share. Each filled load gives one; it shows at most once.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
  public:
    class Key {
        friend class AdService;
        Key() = default;
    };

    FullScreenAd(Key, AdService& service, Format format, std::string unit_id, ResponseInfo response,
                 Answer answer);
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;
    virtual ~FullScreenAd() = default;

    Format format() const { return format_; }
    const std::string& unit_id() const { return unit_id_; }
    const ResponseInfo& response_info() const { return response_; }
    // True while it has not been shown (a failed open does not count) and is not destroyed.
    bool can_show() const { return !shown_ && !destroyed_; }
    // True from the moment a show took the screen until it closes.
    bool is_on_screen() const;
    bool is_destroyed() const { return destroyed_; }
    // The reward a show pays when watched to the end (the rewarded kinds only pay it).
    const Reward& reward() const { return answer_.reward; }
    // Ends it (records Destroy once): leaves the screen if shown and delivers nothing more.
    void destroy();

    engine::Event<const AdValue&> paid;                        // after the impression of a show
    engine::Event<> impression_recorded;                       // after it opened
    engine::Event<> clicked;                                   // the player tapped it (click_on_screen)
    engine::Event<> full_screen_opened;                        // a show took the screen
    engine::Event<> full_screen_closed;                        // the show ended (after any reward)
    engine::Event<const AdError&> full_screen_failed_to_open;  // a show was refused

  protected:
    // Shows it (records Show); the rewarded kinds pass the callback that receives the reward.
    void show_with(std::function<void(const Reward&)> on_reward);

  private:
    friend class AdService;
    AdService* service() const;

    AdService* service_;
    std::weak_ptr<const bool> alive_;
    Format format_;
    std::string unit_id_;
    ResponseInfo response_;
    Answer answer_;  // how its shows behave
    bool shown_ = false;
    bool destroyed_ = false;
};

// Completion of a full-screen load: exactly one of the two is set. The error is a copy the callback may
// keep.
template <class Ad>
using LoadCallback = std::function<void(std::shared_ptr<Ad> ad, std::optional<AdError> error)>;

class InterstitialAd final : public FullScreenAd {
  public:
    using FullScreenAd::FullScreenAd;
    // Loads one on the current engine's service (records Request); `on_done` answers after the format's
    // delay. Throws std::logic_error without an engine.
    static void load(std::string unit_id, const AdRequest& request, LoadCallback<InterstitialAd> on_done);
    // Shows it: opened, impression, paid, then closed when the show ends; or failed to open.
    void show() { show_with({}); }
};

class RewardedAd final : public FullScreenAd {
  public:
    using FullScreenAd::FullScreenAd;
    static void load(std::string unit_id, const AdRequest& request, LoadCallback<RewardedAd> on_done);
    // Shows it; `on_reward` (may be empty) runs when it is watched to the end, before closed.
    void show(std::function<void(const Reward&)> on_reward) { show_with(std::move(on_reward)); }
};

class RewardedInterstitialAd final : public FullScreenAd {
  public:
    using FullScreenAd::FullScreenAd;
    static void load(std::string unit_id, const AdRequest& request,
                     LoadCallback<RewardedInterstitialAd> on_done);
    void show(std::function<void(const Reward&)> on_reward) { show_with(std::move(on_reward)); }
};

class AppOpenAd final : public FullScreenAd {
  public:
    using FullScreenAd::FullScreenAd;
    // As InterstitialAd::load; the orientation is the screen orientation the advertisement is made for.
    static void load(std::string unit_id, Orientation orientation, const AdRequest& request,
                     LoadCallback<AppOpenAd> on_done);
    void show() { show_with({}); }
    Orientation orientation() const { return orientation_; }

  private:
    friend class AdService;
    Orientation orientation_ = Orientation::Landscape;
};

// --- The service ----------------------------------------------------------------------------------------

// The advertisement on screen, for a window front end's overlay and for tests.
struct OnScreenAd {
    Format format;
    std::string unit_id;
    bool pays_reward = false;
    Reward reward;                            // meaningful when pays_reward
    double opened_at = 0;                     // engine real time of the show
    double ends_at = 0;                       // engine real time it ends by itself; +infinity when held
    ShowOutcome outcome = ShowOutcome::Held;  // how it ends by itself
};

// A live, visible banner view, for a window front end to draw.
struct VisibleBanner {
    std::string unit_id;
    AdSize size;
    AdPosition position;
    bool loaded = false;  // false: the view is on screen but empty
};

class AdService final : public engine::FrameService {
  public:
    // The settings file's name in the data folder.
    static constexpr std::string_view kSettingsFile = "ads-settings.txt";
    // Sort order of the cover over the game while a full-screen advertisement shows: above every canvas.
    static constexpr int kCoverSortOrder = 30000;

    // Reads <data>/ads-settings.txt of the current engine (defaults without a data folder).
    AdService();
    ~AdService() override;
    // The current engine's service, made on first use. Throws std::logic_error without an engine.
    static AdService& current();

    // --- What the game calls --------------------------------------------------------------------------
    // Starts initialisation; `on_complete` (may be empty) runs once it completes, after init_delay from
    // the first call. Calls while it runs join it; calls after it completed are answered on the next
    // frame.
    void initialize(std::function<void(const InitializationStatus&)> on_complete);
    // True once the completion was delivered.
    bool initialized() const { return initialized_; }
    Orientation current_orientation() const { return settings_.orientation; }

    // --- Settings and the test controller ------------------------------------------------------------
    const Settings& settings() const { return settings_; }
    // Replaces every setting; loads and shows already under way keep the answers they took.
    void set_settings(Settings settings) { settings_ = std::move(settings); }
    // Re-reads <data>/ads-settings.txt (defaults without a data folder or file).
    void reload_settings();
    // The fixed answer of a format, used when its queue is empty.
    void set_answer(Format format, Answer answer) { settings_.answer(format) = std::move(answer); }
    // Queues an answer for the next load of the format (first in, first out), ahead of the fixed one.
    void queue_answer(Format format, Answer answer);
    void clear_queued_answers(Format format);
    std::size_t queued_answers(Format format) const;
    void set_online(bool online) { settings_.online = online; }
    void set_hold_shows(bool hold) { settings_.hold_shows = hold; }
    // The next show of the format fails to open with `error` (once).
    void fail_next_show(Format format, AdError error);
    // Completes a running or never-completing initialisation now (delivered on the next frame). Does
    // nothing when it already completed.
    void complete_initialisation();

    // --- The screen (window front end, tests) --------------------------------------------------------
    // The full-screen advertisement on screen, if any.
    std::optional<OnScreenAd> on_screen() const;
    // Ends the show on screen as the player would: WatchedToEnd pays the reward of the rewarded kinds and
    // closes; ClosedEarly closes. False (and nothing happens) when nothing is on screen or for Held.
    bool finish_on_screen(ShowOutcome outcome);
    // A tap on the advertisement on screen: delivers `clicked`. False when nothing is on screen.
    bool click_on_screen();
    // A tap on a visible, loaded banner: delivers clicked, opened, closed. False otherwise.
    bool click_banner(BannerView& view);
    // Live, visible banner views, oldest first.
    std::vector<VisibleBanner> visible_banners() const;

    // --- Records --------------------------------------------------------------------------------------
    const std::vector<Record>& records() const { return records_; }
    // The records of one kind and format, oldest first.
    std::vector<Record> records_of(RecordKind kind, Format format) const;
    std::size_t count(RecordKind kind, Format format) const;
    void clear_records() { records_.clear(); }
    // How many times initialize() was called.
    int initialize_calls() const { return initialize_calls_; }
    // Timed answers not yet due (loads, initialisation, shows running by themselves).
    std::size_t pending() const { return timers_.size(); }

    // Frame hook: answers that came due are posted to the main-thread queue.
    void late_frame() override;

  private:
    friend class BannerView;
    friend class FullScreenAd;
    friend class InterstitialAd;
    friend class RewardedAd;
    friend class RewardedInterstitialAd;
    friend class AppOpenAd;

    void record(RecordKind kind, Format format, const std::string& unit_id,
                std::map<std::string, std::string> extras = {});
    Answer next_answer(Format format);
    ResponseInfo make_response(Format format, double latency);
    // The load's outcome: an error, or nullopt for a fill.
    std::optional<AdError> load_outcome(const std::string& unit_id, const Answer& answer) const;
    template <class Ad>
    void load_full_screen(Format format, std::string unit_id, const AdRequest& request,
                          Orientation orientation, LoadCallback<Ad> on_done);
    void load_banner(BannerView& view, const AdRequest& request);
    void begin_show(FullScreenAd& ad, std::function<void(const Reward&)> on_reward);
    void end_show(FullScreenAd& ad, ShowOutcome outcome);
    void ad_destroyed(FullScreenAd& ad);
    void finish_initialisation();
    // Puts up or takes down the cover over the game (see the delivery rules).
    void cover_screen(bool on);

    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
    Settings settings_;
    std::array<std::deque<Answer>, kFormatCount> queued_;
    std::array<std::optional<AdError>, kFormatCount> fail_next_;
    timers::TimerQueue timers_;
    std::vector<Record> records_;
    std::vector<std::weak_ptr<BannerView>> banners_;
    std::array<uint64_t, kFormatCount> fills_{};

    bool initialized_ = false;
    bool init_running_ = false;
    bool init_posted_ = false;  // completion is in the queue
    double init_started_ = 0;
    int initialize_calls_ = 0;
    std::vector<std::function<void(const InitializationStatus&)>> init_waiting_;

    std::shared_ptr<FullScreenAd> showing_;  // kept alive while on screen
    std::function<void(const Reward&)> showing_reward_;
    OnScreenAd showing_info_;
    engine::Ref<engine::SceneObject> cover_;  // while showing_
};

}  // namespace kits::ads
