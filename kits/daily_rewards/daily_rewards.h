// The daily-rewards kit: our stand-in for the component that pays the player one prize per calendar day
// from a list of daily rewards, with the window in which the player claims it.
//
// Claim timing: one claim per local calendar day. The day counter names the reward the next claim pays;
// it advances by one on each claim and starts again at day 1 after the last reward. Days without a claim
// do not move it and do not reset it: after a gap, the next claim simply pays the next day in the list.
// A date earlier than the last claim (the clock was turned back) allows no claim until that date passes.
// The date comes from an injectable source (the machine's local date by default) so tests can set it.
//
// State: the last claim date and the counter are saved in their own small file, <data>/daily-rewards.txt
// (never in the game's key-value store), rewritten atomically (temporary file, sync, rename) on each
// claim. A missing file means a fresh start (load_status() says so); a damaged one writes one console
// warning, is moved aside to <file>.damaged (or <file>.damaged.N when older copies are there: none is ever
// replaced) and also means a fresh start. The file may start with a UTF-8 byte-order mark and its lines
// may end in \r\n. Without a data folder the state
// lives in memory only. A file that cannot be written costs one console error; the claim still counts
// for this run.
//
// Ownership: DailyRewards is a component; it refers to its window's objects and widgets through Ref and
// never owns them (create_window builds a plain window whose objects belong to the scene). The game's
// claim hook is a callback that runs inside the engine's exception boundary. This kit knows nothing of
// the game: what a unit ("Coins", "Car", ...) pays is the hook's business. Main thread only.
#pragma once

#include <compare>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/ui/ui.h"

namespace kits::daily_rewards {

// One day's prize.
struct Reward {
    // What is paid, e.g. "Coins"; compared by the game exactly, any text.
    std::string unit;
    // How many; 0 or less means the unit alone (a car, a driver).
    int32_t amount = 0;
    // Sprite name of its picture for the window's Image ("" for none).
    std::string sprite;
    bool operator==(const Reward&) const = default;
};

// "100 Coins" when the amount is 1 or more, else the unit alone ("Car").
std::string describe(const Reward& reward);

// A calendar date in local time.
struct LocalDate {
    int year = 0;   // 1..9999 when valid
    int month = 0;  // 1..12 when valid
    int day = 0;    // 1..days of that month when valid
    // True for a real date of the Gregorian calendar with a year 1..9999.
    bool valid() const;
    auto operator<=>(const LocalDate&) const = default;
};
// "YYYY-MM-DD", zero-padded.
std::string to_string(LocalDate date);
// The date written as exactly "YYYY-MM-DD"; nullopt for any other text or an invalid date.
std::optional<LocalDate> parse_date(std::string_view text);
// Today's date by the machine's clock and time zone.
LocalDate system_local_date();
// Where the component reads today's date; called on each check, must be cheap.
using DateSource = std::function<LocalDate()>;

// What is saved between runs.
struct ClaimState {
    // Local date of the last claim; none before the first.
    std::optional<LocalDate> last_claim;
    // 0-based index of the reward the next claim pays, 0..kMaxIndex.
    int next_index = 0;
    bool operator==(const ClaimState&) const = default;
};
// Largest index the state file may hold (a reward list is far shorter).
inline constexpr int kMaxIndex = 9999;
// The state file's text: a header line, then "last_claim <YYYY-MM-DD|none>" and "next_index <n>".
std::string format_state(const ClaimState& state);
// Reads format_state's text (lines may end in \r\n, a UTF-8 byte-order mark may lead); nullopt when it is
// anything else, with the reason in *why when given (outside text in it quoted and cut short).
std::optional<ClaimState> parse_state(std::string_view text, std::string* why = nullptr);

// How the saved state was found when the component first needed it.
enum class LoadStatus {
    NotLoaded,  // nothing needed it yet
    InMemory,   // no data folder: nothing is read or written
    Missing,    // no file yet: a fresh start
    Loaded,     // read from the file
    Damaged,    // unreadable or malformed: warned, moved aside, a fresh start
};

// The window's parts, all optional; a part that is absent is simply not updated.
struct Window {
    // The window's root (a canvas object); the main menu switches it on.
    engine::Ref<engine::SceneObject> canvas;
    // Claims today's reward; kept interactable only while a claim is available.
    engine::Ref<engine::Button> claim_button;
    // Shows the day's reward; switched on by a claim.
    engine::Ref<engine::SceneObject> reward_panel;
    engine::Ref<engine::Text> reward_text;
    engine::Ref<engine::Image> reward_image;
    // Hides the window.
    engine::Ref<engine::Button> close_button;
};

// Builds a plain window, switched off, on a new root canvas with `sort_order` (1920x1080 layout): a
// background, the reward panel with its picture and text, a "Claim" button and a "Close" button.
Window create_window(std::string name, int sort_order = 10);

// The daily rewards: the reward list, the claim and its timing, the saved state and the window.
class DailyRewards : public engine::Component {
    ENGINE_METHODS(DailyRewards, engine::Component)
  public:
    static constexpr std::string_view kStateFile = "daily-rewards.txt";

    // The first DailyRewards on a live object of the loaded scenes, active or not (persistent scene
    // first); nullptr when there is none. The game has one. Needs a current engine.
    static DailyRewards* instance();

    // --- Setup (scene builders) ----------------------------------------------------------------------
    // The reward list, day 1 first; an empty list allows no claim.
    void set_rewards(std::vector<Reward> rewards);
    // Index i is day i + 1; indexing past the end throws MissingReference.
    const engine::Array<Reward>& rewards() const { return rewards_; }
    // Where today's date comes from; an empty function restores the machine's local date.
    void set_date_source(DateSource source);
    // The game's answer to a claim, called with the 1-based day of the claimed reward inside the engine's
    // exception boundary (a throw writes one error line; the claim still counts). Empty: none.
    void set_claim_hook(std::function<void(int day)> hook) { hook_ = std::move(hook); }
    // The window to drive; wires its claim and close buttons (unwiring the previous window's) and brings
    // it up to date.
    void set_window(Window window);
    const Window& window() const { return window_; }

    // --- Claiming -----------------------------------------------------------------------------------
    // True when the list is not empty, today's date is valid and later than the last claim (or there was
    // none).
    bool can_claim() const;
    // 1-based day of the reward the next claim pays, 1..rewards().size(); 0 for an empty list. A saved
    // counter past the end of a shortened list reads as day 1.
    int current_day() const;
    // The day the window shows: current_day() while a claim is available, else the day claimed last
    // (0 for an empty list).
    int shown_day() const;
    // Claims today's reward: saves the new state, shows the reward in the window, makes the claim button
    // non-interactable, then calls the hook with the claimed day. False, changing nothing, when
    // can_claim() is false.
    bool claim();
    // Local date of the last claim; none before the first.
    std::optional<LocalDate> last_claim() const;

    // --- Window -------------------------------------------------------------------------------------
    // Switches the window's canvas on and brings it up to date. Bindable as "open_window".
    void open_window();
    // Switches the window's canvas off. Bindable as "close_window".
    void close_window();
    // Re-reads today's date and updates the claim button; rewrites the reward panel only when the shown
    // day or the claim availability changed, so a hook's own text stays until then.
    void refresh();

    // --- Saved state --------------------------------------------------------------------------------
    // <data>/daily-rewards.txt of the current engine; empty without a data folder.
    std::filesystem::path state_file() const;
    LoadStatus load_status() const { return load_status_; }

    // Lifecycle: loads the state, polls the date about once a real second (a claim becomes available at
    // midnight while the window is open), and unwires the buttons when destroyed.
    void on_wake() override;
    void on_enable() override;
    void on_frame() override;
    void on_destroy() override;

  private:
    void ensure_loaded() const;
    bool save();
    int current_index() const;
    std::optional<LocalDate> today() const;
    void wire();
    void unwire();

    engine::Array<Reward> rewards_;
    DateSource date_source_;
    std::function<void(int)> hook_;
    Window window_;
    engine::Button::ListenerId claim_listener_ = 0;
    engine::Button::ListenerId close_listener_ = 0;
    engine::Ref<engine::Button> wired_claim_;
    engine::Ref<engine::Button> wired_close_;

    // Loaded on first need, which may come from a const query.
    mutable ClaimState state_;
    mutable LoadStatus load_status_ = LoadStatus::NotLoaded;
    mutable bool bad_date_warned_ = false;
    bool save_failing_ = false;  // stay quiet about a failing folder until a save succeeds
    int panel_day_ = -1;         // shown_day() written to the panel, -1 for none yet
    bool panel_claimable_ = false;
    double next_poll_ = 0;  // engine real time of the next date check
};

}  // namespace kits::daily_rewards
