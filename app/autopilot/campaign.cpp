// The campaign's frame: hear the console, notice scene changes, and either work the front end's buttons or
// hand the frame to the in-level autopilot, then keep the watch for stalls.
#include "app/autopilot/campaign.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>

#include "engine/core/console.h"
#include "engine/media/render.h"
#include "engine/ui/ui.h"
#include "game/core/game_constant.h"
#include "kits/ads/ads.h"
#include "kits/analytics/analytics.h"
#include "kits/consent/consent.h"

namespace app::autopilot {

namespace {

constexpr double kTapPause = 0.5;       // game s between two presses, as a player's hand moves
// Real time, not game time; the 0.3 s beyond the camera's travel lets it come to rest before its
// position is compared.
constexpr double kViewSettles = 1.3;    // real s: the selection's camera travels for 1.0 s
constexpr double kRewardPatience = 30;  // game s for the 200-coin advertisement to pay
constexpr int kRewardTries = 3;         // asks for it at most this often
constexpr int64_t kRewardCoins = 200;

// Counts the scenes opened, so the campaign sees a restart of the same scene too.
class CampaignSceneLoads final : public engine::FrameService {
  public:
    // Compared with loads_seen_ in step(); a difference means that a scene has opened since.
    void scene_loaded(const engine::Scene& /*scene*/) override { ++count; }
    uint64_t count = 0;
};

std::string signed_coins(int64_t v) {
    return (v >= 0 ? "+" : "") + std::to_string(v);
}

// A whole number as a counter shows it, else nothing.
std::optional<int64_t> whole_number(std::string_view text) {
    // Eighteen characters at most keeps the value under 10^18, which fits an int64_t, so the sum
    // below cannot overflow.
    if (text.empty() || text.size() > 18) return std::nullopt;
    int64_t v = 0;
    std::size_t i = text[0] == '-' ? 1 : 0;
    // A lone minus sign is not a number.
    if (i == text.size()) return std::nullopt;
    for (; i < text.size(); ++i) {
        // One other character rejects the whole text: "-25" gives -25, but "1,000" and "25 coins"
        // give nothing.
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        v = v * 10 + (text[i] - '0');
    }
    return text[0] == '-' ? -v : v;
}

// An advertisement or the consent form fills the screen: nothing under it can be pressed.
bool screen_covered(engine::Engine& e) {
    // A service that is not there covers nothing, so the campaign also runs without advertisements
    // or a consent form.
    if (const auto* ads = e.find_service<kits::ads::AdService>(); ads && ads->on_screen()) return true;
    if (const auto* consent = e.find_service<kits::consent::ConsentService>();
        consent && consent->form_on_screen())
        return true;
    return false;
}

std::optional<engine::Vector3> view_position() {
    const engine::Camera* cam = engine::Camera::main_camera();
    if (!cam) return std::nullopt;
    return cam->transform().position();
}

// The in-level autopilot as it plays on its own: it stops at each level's end panel, where the campaign
// takes over until the next level's scene opens.
AutopilotOptions level_options(const CampaignOptions& campaign) {
    AutopilotOptions o;
    // A zero, negative or NaN value leaves the in-level default of 60 s in place.
    if (campaign.stall_seconds > 0) o.stall_seconds = campaign.stall_seconds;
    return o;
}

}  // namespace

// Every console line, folded into one hash in the order the transcript shows them; the first error line
// kept. Lines of the main thread are taken (and, when printing, printed) as they are written; lines of other
// threads (the analytics kit's worker) wait for the main thread's next step(), which first lets that worker
// finish what it was handed, so they land at one frame boundary in every run, not wherever the operating
// system happened to run the worker.
struct Campaign::Transcript {
    // Takes the constructing thread as the main one, so the Campaign has to be made on the thread
    // that calls step().
    explicit Transcript(bool print_lines) : print(print_lines), main_thread(std::this_thread::get_id()) {}

    const bool print;
    const std::thread::id main_thread;
    mutable std::mutex mutex;
    uint64_t hash = 14695981039346656037ull;
    std::optional<std::string> first_error;
    std::vector<std::pair<engine::console::Level, std::string>> waiting;  // from other threads

    // Mixes in one byte by xor and then a multiplication, so the order of the bytes matters. The
    // product wraps at 64 bits, which is well defined for unsigned numbers.
    void fold(unsigned char byte) {
        hash ^= byte;
        hash *= 1099511628211ull;
    }
    // Expects the mutex to be held already, as hear() and take_waiting() do; it does not lock by
    // itself.
    void take(engine::console::Level level, std::string_view text) {
        // The level goes into the hash too, so the same text written as a warning and as an error
        // gives different results.
        fold(level == engine::console::Level::Info      ? 'I'
             : level == engine::console::Level::Warning ? 'W'
                                                        : 'E');
        for (char c : text) fold(static_cast<unsigned char>(c));
        // The closing newline marks where a line ends, so "ab" then "c" does not hash like "a"
        // then "bc" through joined text alone.
        fold('\n');
        // Later errors are often consequences of the first, so the first is the one kept for the
        // failure message.
        if (level == engine::console::Level::Error && !first_error) first_error = std::string(text);
        if (print) engine::console::print(level, text);
    }
    void hear(engine::console::Level level, std::string_view text) {
        std::lock_guard lock(mutex);
        if (std::this_thread::get_id() == main_thread) {
            take(level, text);
        } else {
            // The text is copied, because the view is only good for the length of the call.
            waiting.emplace_back(level, std::string(text));
        }
    }
    // Main thread: the lines other threads wrote so far.
    void take_waiting() {
        std::lock_guard lock(mutex);
        for (const auto& [level, text] : waiting) take(level, text);
        waiting.clear();
    }
    // Returns a copy made under the lock, so the caller can read it while other threads go on
    // writing.
    std::optional<std::string> error() const {
        std::lock_guard lock(mutex);
        return first_error;
    }
    std::string digest() const {
        std::lock_guard lock(mutex);
        // Sixteen hex digits and the terminating zero; leading zeros are kept, so the hash has a
        // fixed width.
        char buf[17];
        std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(hash));
        return buf;
    }
};

// One look at the front end: the buttons a finger reaches and the texts, with the objects showing them.
struct Campaign::Look {
    bool covered = false;
    std::vector<ButtonSeen> buttons;
    struct TextSeen {
        std::string object;
        std::string text;
    };
    std::vector<TextSeen> texts;

    // Matches the whole label. The pointer leads into this Look's own list and is good only as
    // long as the Look lives.
    const ButtonSeen* button(std::string_view label) const {
        for (const ButtonSeen& b : buttons)
            if (b.label == label) return &b;
        return nullptr;
    }
    // The number a counter shows: the text on the object of that name.
    std::optional<int64_t> number(std::string_view object) const {
        // Goes on past an object of that name whose text is not a whole number, so a later one of
        // the same name can still answer.
        for (const TextSeen& t : texts)
            if (t.object == object)
                if (auto v = whole_number(t.text)) return v;
        return std::nullopt;
    }

    static Look take(engine::Engine& e) {
        Look l;
        l.covered = screen_covered(e);
        // Both lists stay empty under a cover, so a lookup on this Look finds nothing to press.
        if (l.covered) return l;
        engine::ui::ScreenItems items = engine::ui::screen_items();
        for (const engine::ui::ControlInfo& c : items.controls) {
            engine::SceneObject* o = c.object.get();
            // The object may be gone, and a control that a finger cannot reach is left out, so
            // tap() is not offered a button the player could not press.
            if (!o || !c.reachable) continue;
            if (auto* b = o->get_component<engine::Button>(); b && b->can_press())
                l.buttons.push_back(
                    {engine::Ref<engine::Button>(b), o->name(), engine::ui::label_of(*b), c.rect});
        }
        for (engine::ui::TextInfo& t : items.texts) {
            const engine::Text* text = t.text_component.get();
            l.texts.push_back({text ? text->object().name() : std::string(), std::move(t.text)});
        }
        return l;
    }
};

Campaign::Campaign(CampaignOptions options)
    : options_(options),
      transcript_(std::make_shared<Transcript>(options.print_transcript)),
      pilot_(level_options(options)) {
    if (!(options_.stall_seconds > 0)) options_.stall_seconds = 60;
    if (!(options_.look_interval >= 0)) options_.look_interval = 0.15;
    // At least one level is planned, even when zero or a negative number is asked for.
    const int n = std::clamp(options_.levels, 1, kCampaignLevels);
    options_.levels = n;
    // The first ten entries are Mission Mode levels 1 to 10 and those after them Building Mode: i
    // = 9 gives mode 0 level 10, and i = 12 gives mode 1 level 3.
    for (int i = 0; i < n; ++i) plan_.push_back({i < 10 ? 0 : 1, i % 10 + 1});
    // The listener holds its own share of the transcript and not this object, so a line arriving
    // on another thread still finds it alive.
    engine::console::set_listener(
        [t = transcript_](engine::console::Level level, std::string_view text) { t->hear(level, text); });
}

Campaign::~Campaign() {
    engine::console::set_listener(nullptr);
}

std::string Campaign::level_name(std::size_t index) const {
    if (index >= plan_.size()) return "no level";
    return mode_name(plan_[index].mode) + " level " + std::to_string(plan_[index].level);
}

std::string Campaign::transcript_hash() const {
    return transcript_->digest();
}

// The first reason stands: later calls return at once. The line written here is an error itself
// and lands in the transcript, but finished_ is already set, so step() does not take it for a new
// failure.
void Campaign::stop(const std::string& why) {
    if (finished_) return;
    finished_ = true;
    failure_ = why;
    hands_.lift_all();
    engine::console::error("[campaign] stopped: " + why);
}

void Campaign::step(engine::Engine& e) {
    if (finished_) return;
    const double now = e.game_time();
    if (!started_) {
        started_ = true;
        // The stall clock starts with the campaign, so game time that passed before the first step
        // does not count against it.
        last_progress_ = now;
    }
    // Done before the error check below, so an error written by a worker thread is noticed in this
    // same step.
    settle_other_threads(e);
    CampaignSceneLoads& loads = e.service<CampaignSceneLoads>();
    if (loads.count != loads_seen_) {
        loads_seen_ = loads.count;
        // The scene a press was meant to open has come, so the front end may be pressed again.
        awaiting_scene_ = false;
        last_progress_ = now;
        scene_opened(e, e.active_scene().name());
    }
    if (auto error = transcript_->error()) {
        stop("an error line on the console, at " + level_name(next_) + ": \"" + *error + "\"");
        return;
    }

    const bool look_due = last_look_ < 0 || e.real_time() - last_look_ >= options_.look_interval - 1e-9;
    const std::string& scene = e.active_scene().name();
    // Play needs every frame for the rig, while the menus are worked only when a look is due and
    // no scene change is pending.
    if (scene == "GamePlay") {
        play(e, now, look_due);
    } else if (look_due && !awaiting_scene_) {
        last_look_ = e.real_time();
        const Look look = Look::take(e);
        // Too soon after a press the look is dropped, so a menu still reacting to that press is
        // not judged.
        if (!look.covered && (last_tap_ < 0 || now - last_tap_ >= kTapPause)) {
            if (scene == "Splash") {
                splash(look, now);
            } else if (scene == "MainMenu") {
                main_menu(look, now);
            } else if (scene == "SelectionScene") {
                selection(look, now, e.real_time());
            }
        }
    }
    if (finished_) return;
    // Presses and scene openings restart this clock, and so does each uncovered frame of play,
    // where the in-level autopilot keeps its own stall watch.
    if (now - last_progress_ >= options_.stall_seconds)
        stop("stalled: nothing to press for " + fixed1(options_.stall_seconds) +
             " s of game time in scene \"" + scene + "\" on the way to " + level_name(next_));
}

void Campaign::scene_opened(engine::Engine& e, const std::string& scene) {
    if (scene == "SelectionScene") {
        // The walk along the trucks starts again at index 0, but the prices and the row's length
        // learned on earlier visits are kept.
        shown_ = 0;
        going_back_ = false;
        settle_until_.reset();
        moving_ = 0;
    }
    if (scene != "GamePlay" || next_ >= plan_.size()) return;
    level_over_ = false;
    // The first opening of the planned level sets its start time and balance. A reopening while
    // in_level_ is still set keeps them, so the result covers the level from its first opening.
    if (!in_level_) {
        in_level_ = true;
        level_start_ = e.game_time();
        coins_at_level_start_ = e.store().get(GameConstant::Coin, 0);
        CampaignLevel r;
        r.mode = plan_[next_].mode;
        r.level = plan_[next_].level;
        r.truck = truck_;
        results_.push_back(r);
        engine::console::info("[campaign] " + level_name(next_) + " with truck " + std::to_string(truck_));
    } else if (skip_asked_ && !skip_done_) {
        // The scene opening again after Skip was pressed is the sign that the skip went through.
        skip_done_ = true;
        if (!results_.empty()) results_.back().cutscene_skipped = true;
        engine::console::info("[campaign] " + skip_level_ + " starts again without its opening cut-scene");
    }
}

// Returns true only when the press was made. A label that is not there leaves the clocks
// untouched, so waiting for one that does not come ends in a stall.
bool Campaign::tap(const Look& look, const std::string& label, double now) {
    const ButtonSeen* b = look.button(label);
    if (!b || !hands_.tap(*b)) return false;
    last_tap_ = now;
    last_progress_ = now;
    return true;
}

void Campaign::splash(const Look& look, double now) {
    tap(look, "Accept", now);
}

// Tells the panels apart by their buttons and makes at most one press per look. The reward runs
// None, Asked, Closing, Checking and back to None, and the levels are chosen once it has been
// earned or its tries are used up.
void Campaign::main_menu(const Look& look, double now) {
    const auto coins = look.number("CoinsText");  // on the main panel only
    if (reward_step_ == RewardStep::Checking && coins) {
        // Back on the main panel after the offer: the balance says whether it paid.
        reward_step_ = RewardStep::None;
        // The balance is the proof, not the popup: with 1000 coins before the offer, at least 1200
        // must show now.
        if (*coins >= coins_before_reward_ + kRewardCoins) {
            reward_earned_ = true;
            engine::console::info("[campaign] earned " + std::to_string(kRewardCoins) +
                                  " coins by watching an advertisement in the main menu");
        } else {
            engine::console::info("[campaign] the 200-coin advertisement paid nothing");
        }
    }
    if (reward_step_ == RewardStep::Asked) {
        // The popup tells when the reward came; without one the offer is given up after a while.
        const bool popup = std::any_of(look.texts.begin(), look.texts.end(), [](const Look::TextSeen& t) {
            // Matches two fragments of the text, so the rest of the popup's wording can vary.
            return t.text.find("reward") != std::string::npos && t.text.find("Succes") != std::string::npos;
        });
        // Nothing is pressed while the advertisement may still pay, until the popup shows or 30 s
        // of game time have passed.
        if (!popup && now - reward_asked_at_ < kRewardPatience) return;
        reward_step_ = RewardStep::Closing;
    }
    const bool want_reward = !reward_earned_ && reward_tries_ < kRewardTries;
    if (look.button("Watch Ad")) {
        if (reward_step_ == RewardStep::None && want_reward) {
            if (tap(look, "Watch Ad", now)) {
                // Counted when the press is made, not when it pays, so an offer that pays nothing
                // cannot be tried without end.
                ++reward_tries_;
                reward_step_ = RewardStep::Asked;
                reward_asked_at_ = now;
            }
        } else if (tap(look, "Close", now) && reward_step_ == RewardStep::Closing) {
            // Only a close that follows an asked reward leads to the balance check; closing an
            // offer that is no longer wanted changes no state.
            reward_step_ = RewardStep::Checking;
        }
        return;
    }
    if (look.button("Play")) {
        // Needs a readable balance as well, since without the amount before there would be nothing
        // to compare with afterwards.
        if (want_reward && coins) {
            coins_before_reward_ = *coins;
            tap(look, "Get Coins", now);
        } else {
            tap(look, "Play", now);
        }
        return;
    }
    if (next_ >= plan_.size()) return;
    const Planned& p = plan_[next_];
    if (look.button("Mission Mode") || look.button("Building Mode")) {
        // A press here brings up the level panel, which a later look handles.
        tap(look, mode_name(p.mode), now);
        return;
    }
    const std::string want = "Level " + std::to_string(p.level);
    if (tap(look, want, now)) {
        // Stops further presses until the next scene load is counted; without it the menu still on
        // screen could be pressed again.
        awaiting_scene_ = true;
        return;
    }
    // Level 1 on show means the level panel is up, so the wanted level's button is not late but
    // cannot be pressed.
    if (look.button("Level 1")) stop(want + " is not open on the level panel of " + mode_name(p.mode));
}

// Counts only trucks seen on an earlier visit with a readable price; one not seen yet is no reason
// to go shopping.
bool Campaign::wants_a_truck(int64_t coins) const {
    for (const std::optional<TruckSeen>& t : trucks_)
        if (t && !t->owned && t->price && *t->price <= coins) return true;
    return false;
}

// Trucks further right are taken as the better ones. Until the row's end is known the answer is
// true, because the search soon reaches an index not seen yet; that also ends the loop long before
// the int limit.
bool Campaign::better_truck_right(int i, int64_t coins) const {
    const int limit = truck_count_ ? *truck_count_ : std::numeric_limits<int>::max();
    for (int j = i + 1; j < limit; ++j) {
        if (j >= static_cast<int>(trucks_.size()) || !trucks_[static_cast<std::size_t>(j)])
            return true;  // not seen yet
        const TruckSeen& t = *trucks_[static_cast<std::size_t>(j)];
        // With four trucks known and the view on index 1, two unowned ones at 500 and 900 give
        // false for 400 coins and true for 500.
        if (t.owned || (t.price && *t.price <= coins)) return true;
    }
    return false;
}

void Campaign::move_view(const Look& look, int direction, double now, double real_now) {
    // A press that fails leaves the state as it was, so the next look tries again.
    if (!tap(look, direction > 0 ? "Next" : "Previous", now)) return;
    moving_ = direction;
    // Stored before the camera travels; selection() compares with it later to learn whether the
    // view moved at all.
    view_before_ = view_position().value_or(engine::Vector3{});
    settle_until_ = real_now + kViewSettles;
}

// Walks the row from the left, buys what it can afford on the way, turns back when nothing to the
// right is worth the trip, and selects the first owned truck it then meets.
void Campaign::selection(const Look& look, double now, double real_now) {
    if (settle_until_) {
        // While the camera travels, the buttons and the price may belong to either truck, so
        // nothing is read or pressed.
        if (real_now < *settle_until_) return;
        const auto view = view_position();
        const bool moved = view && engine::Vector3::distance(*view, view_before_) > 0.05f;
        if (moving_ > 0) {
            // Next at the last truck leaves the view where it was: that is the end of the row.
            if (moved) {
                ++shown_;
            } else {
                // Indexes start at 0: a Next that changes nothing at index 3 means four trucks.
                truck_count_ = shown_ + 1;
            }
        } else if (moving_ < 0 && moved) {
            // If Previous did not move the view, shown_ stays, so that it keeps naming the truck
            // on screen.
            --shown_;
        }
        settle_until_.reset();
        moving_ = 0;
    }
    const ButtonSeen* select = look.button("Select");
    const ButtonSeen* buy = look.button("Buy");
    if (!select && !buy) return;  // not up yet, or the celebration of a purchase is playing

    const std::size_t i = static_cast<std::size_t>(shown_);
    // Grows the list up to this truck; entries not visited stay empty, which better_truck_right()
    // reads as not seen yet.
    if (trucks_.size() <= i) trucks_.resize(i + 1);
    const int64_t coins = look.number("CoinsText").value_or(0);
    if (buy) {
        TruckSeen seen;
        // A price that cannot be read stays empty, and such a truck is neither bought nor counted
        // as affordable.
        seen.price = look.number("PriceText");
        trucks_[i] = seen;
        if (!going_back_ && seen.price && *seen.price <= coins) {
            if (tap(look, "Buy", now)) {
                // Noted at once; the next look that shows this truck writes the entry afresh from
                // its buttons.
                trucks_[i]->owned = true;
                bought_.push_back(shown_);
                engine::console::info("[campaign] bought truck " + std::to_string(shown_) + " for " +
                                      std::to_string(*seen.price) + " coins");
            }
            return;
        }
        if (!going_back_ && better_truck_right(shown_, coins)) {
            move_view(look, +1, now, real_now);
            return;
        }
        // Stays set until the selection scene opens again, which keeps the view from swinging
        // right and left without end.
        going_back_ = true;
        if (shown_ > 0) move_view(look, -1, now, real_now);
        return;
    }
    // Select in place of Buy marks the truck as owned, and an owned truck needs no price.
    trucks_[i] = TruckSeen{true, std::nullopt};
    if (!going_back_ && better_truck_right(shown_, coins)) {
        move_view(look, +1, now, real_now);
        return;
    }
    if (tap(look, "Select", now)) {
        // Remembered for the next level's result, and it stays in force for later levels reached
        // without a visit here.
        truck_ = shown_;
        awaiting_scene_ = true;
    }
}

void Campaign::play(engine::Engine& e, double now, bool look_due) {
    // The in-level autopilot has finished by now, so the only thing left in this scene is its end
    // panel.
    if (level_over_) {
        if (look_due && !awaiting_scene_) {
            last_look_ = e.real_time();
            end_panel(Look::take(e), now);
        }
        return;
    }
    // An advertisement fills the screen: the player waits for it to end.
    if (screen_covered(e)) return;
    last_progress_ = now;
    // Once a skip has gone through it is not asked for again in this run.
    if (!skip_asked_ && !skip_done_ && look_due) {
        last_look_ = e.real_time();
        if (tap(Look::take(e), "Skip", now)) {
            skip_asked_ = true;
            skip_level_ = level_name(next_);
            engine::console::info("[campaign] watches an advertisement to skip the opening cut-scene of " +
                                  skip_level_);
        }
    }
    pilot_.step(e);
    if (!pilot_.finished()) return;

    // Set before the checks below, so the level's result is taken only once.
    level_over_ = true;
    CampaignLevel& r = results_.back();
    // Counted from the level's first opening, so a cut-scene and a restart after a skip are
    // included, unlike the in-level report's time.
    r.game_seconds = now - level_start_;
    // Checked first, because a stall adds no report; stopping here also names the level before the
    // next step comes upon the autopilot's own error line.
    if (pilot_.stalled()) {
        stop("the in-level autopilot stalled in " + level_name(next_));
        return;
    }
    // One more report than before is expected; without this check the level before could be read
    // as this one's result.
    if (pilot_.reports().size() <= reports_seen_) {
        stop(level_name(next_) + " ended without a report");
        return;
    }
    reports_seen_ = pilot_.reports().size();
    const LevelReport& report = pilot_.reports().back();
    // Uses the balance from the first opening, since the in-level autopilot takes a fresh one
    // whenever the scene reloads.
    r.coins_earned = report.coins - coins_at_level_start_;
    // Compares what the game had stored with what the plan chose, so a wrong turn in the menus
    // does not pass as a completed level.
    if (report.mode != plan_[next_].mode || report.level != plan_[next_].level) {
        stop("the game played " + mode_name(report.mode) + " level " + std::to_string(report.level) +
             " where " + level_name(next_) + " was chosen");
        return;
    }
    if (!report.completed) {
        stop(level_name(next_) + " was not completed: its failed panel showed");
        return;
    }
    r.completed = true;
    // A skip asked for but never paid is tried again on a later cut-scene.
    if (!skip_done_) skip_asked_ = false;
    // After the last planned level the run ends here, with its end panel left unpressed.
    if (next_ + 1 >= plan_.size()) finished_ = true;
}

void Campaign::end_panel(const Look& look, double now) {
    if (look.covered || (last_tap_ >= 0 && now - last_tap_ < kTapPause)) return;
    if (next_ + 1 >= plan_.size()) return;
    // True between plan entries 9 and 10, where Mission Mode gives way to Building Mode and the
    // mode has to be chosen in the menu.
    const bool other_mode = plan_[next_ + 1].mode != plan_[next_].mode;
    const bool shopping = wants_a_truck(look.number("TotalCoinsText").value_or(0));
    const bool home = other_mode || shopping;
    // Next stays in the current mode with the current truck; Home leads through the menu, where
    // another mode or truck can be chosen.
    if (!tap(look, home ? "Home" : "Next", now)) return;
    if (shopping && !other_mode) engine::console::info("[campaign] back to the menu to buy a truck");
    // Advanced only after a press was made, and awaiting_scene_ then blocks a second one, so a
    // panel that lingers cannot skip a level.
    ++next_;
    in_level_ = false;
    awaiting_scene_ = true;
}

void Campaign::settle_other_threads(engine::Engine& e) {
    // The wait has to come before the lines are taken: the other way round, lines from the worker
    // could land one step later in some runs and change the hash.
    if (auto* analytics = e.find_service<kits::analytics::AnalyticsService>()) analytics->wait_for_worker();
    transcript_->take_waiting();
}

void Campaign::write_summary(engine::Engine& e) {
    // Brings in the lines of other threads first, so they stand ahead of the summary in the
    // transcript.
    settle_other_threads(e);
    // A run cut short counts as a failure, even if no error was written before.
    if (!finished_) stop("the run ended before the campaign did, in " + level_name(next_));
    if (failure_.empty())
        if (auto error = transcript_->error()) stop("an error line on the console: \"" + *error + "\"");

    int completed = 0;
    double level_seconds = 0;
    int64_t coins = 0;
    engine::console::info("[campaign] summary: " + std::to_string(plan_.size()) +
                          (plan_.size() == 1 ? " level planned" : " levels planned"));
    // Lists the levels that were opened; planned levels that were not reached show only in the
    // totals, as in "3 of 20".
    for (const CampaignLevel& r : results_) {
        completed += r.completed;
        level_seconds += r.game_seconds;
        coins += r.coins_earned;
        engine::console::info("[campaign] " + mode_name(r.mode) + " level " + std::to_string(r.level) + ": " +
                              (r.completed ? "completed" : "not completed") + ", " + fixed1(r.game_seconds) +
                              " s of game time, " + signed_coins(r.coins_earned) + " coins, truck " +
                              std::to_string(r.truck) + (r.cutscene_skipped ? ", cut-scene skipped" : ""));
    }
    engine::console::info("[campaign] totals: " + std::to_string(completed) + " of " +
                          std::to_string(plan_.size()) + " levels completed, " + fixed1(level_seconds) +
                          " s of game time in levels, " + fixed1(e.game_time()) + " s in the whole run, " +
                          signed_coins(coins) + " coins in levels, balance " +
                          std::to_string(e.store().get(GameConstant::Coin, 0)));
    std::string trucks;
    // Joins the indexes in the order bought, such as "1, 3".
    for (int t : bought_) trucks += (trucks.empty() ? "" : ", ") + std::to_string(t);
    engine::console::info("[campaign] along the way: 200-coin reward " +
                          std::string(reward_earned_ ? "earned" : "not earned") + "; opening cut-scene " +
                          (skip_done_ ? "skipped in " + skip_level_ : std::string("not skipped")) +
                          "; trucks bought: " + (trucks.empty() ? "none" : trucks));
    engine::console::info(std::string("[campaign] ") + (passed() ? "passed" : "failed: " + failure_));
    // Last: the hash of every line before this one.
    engine::console::info("[campaign] transcript hash " + transcript_hash());
}

}  // namespace app::autopilot
