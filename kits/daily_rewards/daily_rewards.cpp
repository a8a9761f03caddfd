// Daily rewards: the claim rule, the state file and the window. The state is two values, so the file is
// rewritten whole on each claim; the temporary-file-and-rename dance is what keeps a killed process from
// leaving half a file (which would cost the player their streak).
#include "kits/daily_rewards/daily_rewards.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <system_error>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"

namespace kits::daily_rewards {

namespace fs = std::filesystem;

namespace {

// Grants at most one reward per calendar date from a repeating list and remembers the last claim
// date and the next index in a small text file. ensure_loaded reads that file on first need,
// claim() advances the state and saves it, and refresh() copies the result to the window's
// widgets. on_frame repeats the refresh at intervals so that a new day appears without input. The
// window is held through references that may be empty, so each widget is checked before use and
// the claim rule works without one.
constexpr std::string_view kHeader = "fire-rescue-daily-rewards 1";
// Real seconds between refreshes from on_frame, and so roughly how late a passing midnight shows
// in an open window.
constexpr double kPollSeconds = 1.0;

bool leap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int days_in_month(int y, int m) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Zero days makes LocalDate::valid() refuse the date, and the test also keeps the table index
    // in range. February gives 29 for 2024 and 2000, but 28 for 1900.
    if (m < 1 || m > 12) return 0;
    return m == 2 && leap(y) ? 29 : kDays[m - 1];
}

// A whole decimal number of exactly `text`, within lo..hi.
std::optional<int> parse_int(std::string_view text, int lo, int hi) {
    int v = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, v);
    // `p != end` refuses trailing characters: "12x" parses as 12 but stops before the end. Leading
    // zeros are fine, so "07" gives 7.
    if (text.empty() || ec != std::errc{} || p != end || v < lo || v > hi) return std::nullopt;
    return v;
}

std::string errno_text(int err) {
    return std::error_code(err, std::generic_category()).message();
}

// Writes `text` to `file` through "<file>.tmp": write, sync, rename, sync the folder.
bool write_atomically(const fs::path& file, const std::string& text, std::string& why) {
    std::error_code ec;
    const fs::path folder = file.parent_path();
    // A bare file name has no parent folder, so there is nothing to create and `ec` stays clear.
    if (!folder.empty()) fs::create_directories(folder, ec);
    if (ec) {
        why = "cannot create the folder: " + ec.message();
        return false;
    }
    // The temporary file sits beside the target because rename cannot move a file across file
    // systems.
    const std::string tmp = file.string() + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = "open " + tmp + ": " + errno_text(errno);
        return false;
    }
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        // Interrupted by a signal before anything was written, so the same bytes are tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // The error text is taken before close and unlink, either of which may change errno.
            why = "write: " + errno_text(errno);
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        // write may accept fewer bytes than asked; the loop carries on from the first unwritten
        // one.
        done += static_cast<std::size_t>(n);
    }
    // The data must reach the disk before the rename, or a power cut could leave the final name on
    // a file with missing content.
    if (::fsync(fd) != 0) {
        why = "fsync: " + errno_text(errno);
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    }
    ::close(fd);
    // rename replaces the old file in one step, so a reader finds either the whole old state or
    // the whole new one.
    if (::rename(tmp.c_str(), file.c_str()) != 0) {
        why = "rename: " + errno_text(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    // The rename is durable only once the folder's entry is on disk too.
    const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place here, so trouble with the folder does not turn the save
    // into a failure.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace

// --- Rewards and dates -----------------------------------------------------------------------------------

std::string describe(const Reward& reward) {
    // An amount of 5 with unit "coins" gives "5 coins"; an amount below 1 gives the unit alone.
    if (reward.amount >= 1) return std::to_string(reward.amount) + " " + reward.unit;
    return reward.unit;
}

bool LocalDate::valid() const {
    return year >= 1 && year <= 9999 && day >= 1 && day <= days_in_month(year, month);
}

std::string to_string(LocalDate date) {
    char buf[32];
    // today() also formats dates that failed valid(), so the numbers can be of any width; snprintf
    // cuts the text short rather than overrun `buf`.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", date.year, date.month, date.day);
    return buf;
}

std::optional<LocalDate> parse_date(std::string_view text) {
    // Only the fixed shape that to_string() writes for a valid date is accepted, so "2024-3-9" is
    // refused for its length.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    const auto y = parse_int(text.substr(0, 4), 1, 9999);
    const auto m = parse_int(text.substr(5, 2), 1, 12);
    const auto d = parse_int(text.substr(8, 2), 1, 31);
    if (!y || !m || !d) return std::nullopt;
    LocalDate date{*y, *m, *d};
    // The parts were checked one at a time; this catches combinations such as 2024-02-30.
    if (!date.valid()) return std::nullopt;
    return date;
}

LocalDate system_local_date() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (::localtime_r(&now, &local) == nullptr) return {};
    // std::tm counts years from 1900 and months from zero: tm_year 124 with tm_mon 1 is February
    // 2024.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// --- State file ------------------------------------------------------------------------------------------

std::string format_state(const ClaimState& state) {
    // parse_state() must accept exactly what is written here, so a change to the header or keys
    // has to be made in both.
    std::string out(kHeader);
    out += "\nlast_claim ";
    out += state.last_claim ? to_string(*state.last_claim) : "none";
    out += "\nnext_index ";
    out += std::to_string(state.next_index);
    out += "\n";
    return out;
}

// Strict on purpose of detection: each key must appear once, in either order, and anything unknown
// fails the whole text. `why` may be null and is written only on failure.
std::optional<ClaimState> parse_state(std::string_view text, std::string* why) {
    auto fail = [&](std::string reason) -> std::optional<ClaimState> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    using engine::console::quoted;
    text = engine::files::without_bom(text);
    ClaimState state;
    bool seen_header = false, seen_date = false, seen_index = false;
    int line_no = 0;
    while (!text.empty()) {
        const auto nl = text.find('\n');
        // With no newline left, `nl` is npos and substr takes the rest, so a last line without a
        // newline still counts.
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        ++line_no;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::string where = "line " + std::to_string(line_no) + ": ";
        // The header must be the very first line; even a blank line before it fails.
        if (!seen_header) {
            if (line != kHeader) return fail(where + "not a daily-rewards state file");
            seen_header = true;
            continue;
        }
        if (line.empty()) continue;
        const auto space = line.find(' ');
        const std::string_view key = line.substr(0, space);
        const std::string_view value =
            space == std::string_view::npos ? std::string_view{} : line.substr(space + 1);
        // The seen flags are part of the conditions, so a repeated key falls through to the
        // "unexpected" failure instead of overriding the first.
        if (key == "last_claim" && !seen_date) {
            seen_date = true;
            // Leaves last_claim empty, which can_claim() reads as never claimed.
            if (value == "none") continue;
            state.last_claim = parse_date(value);
            if (!state.last_claim) return fail(where + "bad date " + quoted(value));
        } else if (key == "next_index" && !seen_index) {
            seen_index = true;
            const auto index = parse_int(value, 0, kMaxIndex);
            if (!index) return fail(where + "bad index " + quoted(value));
            state.next_index = *index;
        } else {
            return fail(where + "unexpected " + quoted(line));
        }
    }
    if (!seen_header) return fail("empty file");
    // A file cut off between lines is reported as damaged rather than read with defaults for the
    // lost part.
    if (!seen_date || !seen_index) return fail("incomplete (needs last_claim and next_index)");
    return state;
}

// --- Window ----------------------------------------------------------------------------------------------

Window create_window(std::string name, int sort_order) {
    using engine::Vector2;
    namespace ui = engine::ui;
    engine::Canvas& canvas = ui::create_canvas(std::move(name), sort_order);
    engine::SceneObject& root = canvas.object();

    engine::UiRect& shade = ui::create_element("Shade", root);
    shade.object().add_component<engine::Panel>().set_background({0, 0, 0, 0.6f});

    engine::UiRect& frame = ui::create_element("Frame", root);
    frame.set_centered({0, 0}, {900, 700});
    frame.object().add_component<engine::Panel>().set_background({0.12f, 0.16f, 0.24f, 1});

    engine::UiRect& title = ui::create_element("Title", frame.object());
    title.set_centered({0, 290}, {800, 80});
    title.object().add_component<engine::Text>("Daily Reward").set_font_size(56);

    engine::UiRect& panel = ui::create_element("RewardPanel", frame.object());
    panel.set_centered({0, 40}, {600, 360});
    engine::UiRect& picture = ui::create_element("Picture", panel.object());
    picture.set_centered({0, 50}, {220, 220});
    engine::Image& image = picture.object().add_component<engine::Image>();
    engine::UiRect& label = ui::create_element("Label", panel.object());
    label.set_centered({0, -130}, {580, 80});
    engine::Text& text = label.object().add_component<engine::Text>();
    text.set_font_size(44);

    auto make_button = [&](const char* button_name, const char* caption, Vector2 at, Vector2 size,
                           Vector2 anchor) -> engine::Button& {
        engine::UiRect& r = ui::create_element(button_name, frame.object());
        r.set_centered(at, size, anchor);
        r.object().add_component<engine::Image>().set_color({0.95f, 0.55f, 0.1f, 1});
        engine::UiRect& caption_rect = ui::create_element("Label", r.object());
        caption_rect.object().add_component<engine::Text>(caption);
        return r.object().add_component<engine::Button>();
    };
    engine::Button& claim = make_button("Claim", "Claim", {0, -250}, {320, 100}, {0.5f, 0.5f});
    engine::Button& close = make_button("Close", "X", {-50, -50}, {80, 80}, {1, 1});

    // The window starts hidden; open_window() activates this same root through Window's canvas
    // reference.
    root.set_active(false);
    return Window{root.ref(), claim, panel.object().ref(), text, image, close};
}

// --- DailyRewards ----------------------------------------------------------------------------------------

ENGINE_METHOD_TABLE(DailyRewards) {
    t.method("open_window", &DailyRewards::open_window);
    t.method("close_window", &DailyRewards::close_window);
}

DailyRewards* DailyRewards::instance() {
    DailyRewards* found = nullptr;
    engine::Engine::current().for_each_object([&](engine::SceneObject& o) {
        // Keeps the first match in the engine's object order; the result is null when no object
        // has the component.
        if (!found) found = o.get_component<DailyRewards>();
    });
    return found;
}

void DailyRewards::set_rewards(std::vector<Reward> rewards) {
    // The stored index is not adjusted to the new list; current_index() deals with one that no
    // longer fits.
    rewards_ = engine::Array<Reward>(std::move(rewards));
    refresh();
}

void DailyRewards::set_date_source(DateSource source) {
    date_source_ = std::move(source);
    // A new source gets its own warning if it also gives a bad date.
    bad_date_warned_ = false;
    refresh();
}

void DailyRewards::set_window(Window window) {
    // The listeners must come off the old buttons before the new ones are wired, since wire()
    // overwrites the stored listener ids.
    unwire();
    window_ = std::move(window);
    wire();
    panel_day_ = -1;  // a new panel has shown nothing yet
    refresh();
}

fs::path DailyRewards::state_file() const {
    const engine::Engine* e = engine::Engine::try_current();
    // An empty path tells ensure_loaded() and save() to keep the state in memory only.
    if (!e || e->data_dir().empty()) return {};
    return e->data_dir() / kStateFile;
}

void DailyRewards::ensure_loaded() const {
    // Each outcome below sets another status, so the file is read once and later calls return
    // here.
    if (load_status_ != LoadStatus::NotLoaded) return;
    state_ = {};
    const fs::path file = state_file();
    if (file.empty()) {
        load_status_ = LoadStatus::InMemory;
        return;
    }
    std::string text;
    std::string why;
    std::optional<ClaimState> loaded;
    switch (engine::files::read_regular_file(file.string(), text, why)) {
        case engine::files::ReadResult::Missing:
            // An ordinary first run: state_ is already reset, and nothing is reported.
            load_status_ = LoadStatus::Missing;
            return;
        case engine::files::ReadResult::Failed:
            // A file that exists but cannot be read takes the same path as a damaged one,
            // including the attempt to move it aside.
            why = "cannot be read: " + why;
            break;
        case engine::files::ReadResult::Read:
            loaded = parse_state(text, &why);
            break;
    }
    if (loaded) {
        state_ = *loaded;
        load_status_ = LoadStatus::Loaded;
        return;
    }
    // Moved aside so the next start does not warn again, and so the file can still be looked at; an older
    // damaged copy is never replaced.
    std::string move_failure;
    const std::string aside = engine::files::move_aside(file.string(), move_failure);
    engine::console::warning(file.string() + ": damaged daily-rewards state (" + why + "); " +
                             (aside.empty() ? "left in place (" + move_failure + ")" : "moved to " + aside) +
                             ", starting again at day 1");
    load_status_ = LoadStatus::Damaged;
}

bool DailyRewards::save() {
    const fs::path file = state_file();
    // With nowhere to write there is nothing to fail, so this counts as saved.
    if (file.empty()) return true;
    std::string why;
    if (write_atomically(file, format_state(state_), why)) {
        // Clearing the flag on success means one error per run of failures, not one per claim.
        save_failing_ = false;
        return true;
    }
    if (!save_failing_)
        engine::console::error(file.string() + ": cannot save the daily-rewards state (" + why +
                               "); this claim counts for this run only");
    save_failing_ = true;
    return false;
}

std::optional<LocalDate> DailyRewards::today() const {
    const LocalDate d = date_source_ ? date_source_() : system_local_date();
    if (d.valid()) return d;
    // The flag is cleared only by set_date_source(), because the polling in refresh() would
    // otherwise repeat the warning about once a second.
    if (!bad_date_warned_)
        engine::console::warning("daily rewards: the date source gave " + to_string(d) +
                                 ", which is no date; no claim until it gives a real one");
    bad_date_warned_ = true;
    return std::nullopt;
}

int DailyRewards::current_index() const {
    ensure_loaded();
    // After a change from seven rewards to five, a stored index of 6 is out of range and the cycle
    // starts again at the first reward.
    return state_.next_index < rewards_.size() ? state_.next_index : 0;
}

bool DailyRewards::can_claim() const {
    ensure_loaded();
    if (rewards_.empty()) return false;
    const auto t = today();
    // The date must be strictly later, so setting the clock back gives no second claim. Missed
    // days cost nothing: after a claim on the 9th, a claim on the 12th gets the next reward in
    // line.
    return t && (!state_.last_claim || *t > *state_.last_claim);
}

int DailyRewards::current_day() const {
    if (rewards_.empty()) return 0;
    return current_index() + 1;
}

int DailyRewards::shown_day() const {
    if (rewards_.empty()) return 0;
    // While a claim is open, the window shows the day to be claimed; afterwards it shows the one
    // just taken.
    if (!state_.last_claim || can_claim()) return current_day();
    const int n = rewards_.size();
    // Steps back one place in the cycle. With seven rewards, index 3 gives (3 + 6) % 7 + 1 = 3,
    // and index 0 gives day 7; adding n keeps the remainder from going negative.
    return (current_index() + n - 1) % n + 1;
}

std::optional<LocalDate> DailyRewards::last_claim() const {
    ensure_loaded();
    return state_.last_claim;
}

bool DailyRewards::claim() {
    ensure_loaded();
    if (rewards_.empty()) return false;
    // The date is read once and used for both the test and the record, so a midnight between the
    // two cannot make them disagree.
    const auto t = today();
    if (!t || (state_.last_claim && !(*t > *state_.last_claim))) return false;
    const int index = current_index();
    // Kept for the hook, because current_day() already refers to the next reward once next_index
    // moves.
    const int day = index + 1;
    state_.last_claim = *t;
    // Wraps after the last reward: with seven, index 6 is followed by 0.
    state_.next_index = (index + 1) % rewards_.size();
    // The result is not used: the claim stands in memory even when the file cannot be written, and
    // save() reports the problem.
    save();
    if (engine::SceneObject* panel = window_.reward_panel.get()) panel->set_active(true);
    refresh();
    // Runs last, so the hook sees the advanced state and a refreshed window.
    if (hook_) engine::Engine::guarded("daily rewards claim hook", this, [&] { hook_(day); });
    return true;
}

void DailyRewards::open_window() {
    if (engine::SceneObject* canvas = window_.canvas.get()) canvas->set_active(true);
    refresh();
}

void DailyRewards::close_window() {
    if (engine::SceneObject* canvas = window_.canvas.get()) canvas->set_active(false);
}

void DailyRewards::refresh() {
    // Any refresh, not just a polled one, pushes the next poll back by a full interval.
    if (const engine::Engine* e = engine::Engine::try_current()) next_poll_ = e->real_time() + kPollSeconds;
    const bool claimable = can_claim();
    // Set before the early return below, so the button is brought in line on every refresh.
    if (engine::Button* button = window_.claim_button.get()) button->set_interactable(claimable);
    const int day = shown_day();
    // The text and picture are rewritten only when the day or claimability changes, not on each
    // poll.
    if (day == panel_day_ && claimable == panel_claimable_) return;
    panel_day_ = day;
    panel_claimable_ = claimable;
    // Day 0 means an empty reward list, and the lookup below would use index -1.
    if (day < 1) return;
    const Reward& reward = rewards_[day - 1];
    if (engine::Text* text = window_.reward_text.get())
        text->set_text("Day " + std::to_string(day) + ": " + describe(reward));
    if (engine::Image* image = window_.reward_image.get()) image->set_sprite(reward.sprite);
}

void DailyRewards::wire() {
    // The listeners capture a Ref instead of `this`, so a click after the component is gone finds
    // null and does nothing.
    const engine::Ref<DailyRewards> self(*this);
    if (engine::Button* b = window_.claim_button.get()) {
        claim_listener_ = b->add_listener([self] {
            if (DailyRewards* d = self.get()) d->claim();
        });
        // Remembers which button holds the listener, so unwire() can find it independently of
        // window_.
        wired_claim_ = window_.claim_button;
    }
    if (engine::Button* b = window_.close_button.get()) {
        close_listener_ = b->add_listener([self] {
            if (DailyRewards* d = self.get()) d->close_window();
        });
        wired_close_ = window_.close_button;
    }
}

// Can be called repeatedly: the references are empty after the first call, and a button that is
// already gone is skipped.
void DailyRewards::unwire() {
    if (engine::Button* b = wired_claim_.get()) b->remove_listener(claim_listener_);
    if (engine::Button* b = wired_close_.get()) b->remove_listener(close_listener_);
    wired_claim_.reset();
    wired_close_.reset();
    claim_listener_ = close_listener_ = 0;
}

void DailyRewards::on_wake() {
    ensure_loaded();
    refresh();
}

void DailyRewards::on_enable() {
    // Brings the window up to date at once instead of at the next poll.
    refresh();
}

void DailyRewards::on_frame() {
    if (engine::Engine::current().real_time() >= next_poll_) refresh();
}

void DailyRewards::on_destroy() {
    // The buttons may outlive this component, so its listeners are taken off them here.
    unwire();
}

}  // namespace kits::daily_rewards
