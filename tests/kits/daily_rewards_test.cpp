/*
 * Runs the daily-rewards component against a real engine, real files and a clock the test sets.
 * The fixture gives each test its own data folder; a test moves the date through a member
 * variable, claims, and then looks at the counter, the claim hook's record, the state file, the
 * console counts and the window. Calling restart() builds a new engine and component over the same
 * folder, so what is still known afterwards about earlier claims has come from disk. The last test
 * needs no engine and checks the date and state text functions directly.
 */
#include "kits/daily_rewards/daily_rewards.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/ui/ui.h"
#include "support/child_process.h"

namespace dr = kits::daily_rewards;
namespace fs = std::filesystem;
using engine::console::Level;

namespace {

// Builds an oversized input from a short piece, so the test source need not hold millions of
// characters.
std::string repeat(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// Reads the bytes unchanged in binary mode, so comparisons see the exact line ends. A file that
// cannot be opened gives an empty string instead of an error.
std::string read_text(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// An engine on a fresh data folder, a clock the test sets, and a rewards window like the main menu's.
class DailyRewardsTest : public ::testing::Test {
  protected:
    // The process id and the test name keep folders apart when several test processes run at once.
    // The folder is emptied before the engine starts, since a crashed run with the same id could
    // have left a state file there. The console is cleared too, because its counts are read as
    // totals for the test.
    DailyRewardsTest() {
        engine::console::clear();
        dir_ = fs::temp_directory_path() / ("daily-rewards-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        restart();
    }
    // The engine goes first, so nothing of it is still running on the folder when the folder is
    // deleted.
    ~DailyRewardsTest() override {
        engine_.reset();
        fs::remove_all(dir_);
        engine::console::clear();
    }

    // A new engine on the same data folder, as a second run of the game, with a new window.
    void restart() {
        // The old engine ends before its successor opens the folder. Pointers and references taken
        // from window_ or rewards_ before this call belong to the old engine and must be fetched
        // again. today_ and claimed_ are left alone, so the date carries over and claims add up
        // across runs.
        engine_.reset();
        engine_.emplace(engine::EngineOptions{.data_dir = dir_});
        window_ = dr::create_window("DailyRewards");
        rewards_ = &window_.canvas->add_component<dr::DailyRewards>();
        // The component asks for the date through this callback, so assigning today_ moves the
        // clock with no further call.
        rewards_->set_date_source([this] { return today_; });
        // Three rewards make the counter wrap after day 3, and the amount of 0 on the last one
        // exercises the label that has no number.
        rewards_->set_rewards({{"Coins", 100, "coins"}, {"Coins", 250, "coins_pile"}, {"Car", 0, "truck"}});
        rewards_->set_claim_hook([this](int day) { claimed_.push_back(day); });
        rewards_->set_window(window_);
    }

    fs::path state_file() const { return dir_ / "daily-rewards.txt"; }
    // Counts everything logged since the last clear(), not since the last restart(). A test that
    // wants the count for one load has to clear first.
    std::size_t warnings() const { return engine::console::count(Level::Warning); }
    std::size_t errors() const { return engine::console::count(Level::Error); }

    fs::path dir_;
    std::optional<engine::Engine> engine_;
    dr::LocalDate today_{2024, 3, 10};
    dr::Window window_;
    dr::DailyRewards* rewards_ = nullptr;
    std::vector<int> claimed_;
};

TEST_F(DailyRewardsTest, OneClaimPerCalendarDayAndTheCounterWraps) {
    EXPECT_EQ(rewards_->load_status(), dr::LoadStatus::Missing) << "first run: no file yet";
    EXPECT_EQ(rewards_->current_day(), 1);

    struct Step {
        dr::LocalDate date;
        bool claims;
        int day_after;  // current_day() after the attempt
        const char* what;
    };
    // The rows run in order on one component, so each starts from the state the row before left.
    // The claim on the 16th pays day 3 and the counter returns to 1 although four days were
    // skipped. The 15th is then refused because it lies before the last claim, and the refusal
    // does not move that date back: the 16th is refused as well.
    const std::vector<Step> steps = {
        {{2024, 3, 10}, true, 2, "first claim pays day 1"},
        {{2024, 3, 10}, false, 2, "twice the same day is refused"},
        {{2024, 3, 11}, true, 3, "the next day pays day 2"},
        {{2024, 3, 11}, false, 3, "and only once"},
        {{2024, 3, 16}, true, 1, "after skipped days the counter moves by one: day 3, then back to 1"},
        {{2024, 3, 15}, false, 1, "a clock turned back gives nothing"},
        {{2024, 3, 16}, false, 1, "nor does the day of the last claim"},
        {{2024, 3, 31}, true, 2, "the counter starts again at day 1"},
        {{2024, 4, 1}, true, 3, "month boundary"},
        {{2025, 1, 1}, true, 1, "year boundary"},
    };
    for (const Step& s : steps) {
        today_ = s.date;
        // Asked before claim(), because the query and the attempt must give the same answer for
        // the same date.
        EXPECT_EQ(rewards_->can_claim(), s.claims) << s.what;
        EXPECT_EQ(rewards_->claim(), s.claims) << s.what;
        EXPECT_EQ(rewards_->current_day(), s.day_after) << s.what;
        EXPECT_FALSE(rewards_->can_claim()) << s.what << ": claimed today either way";
    }
    // Six rows expect a claim, so six days are recorded. The refused rows must not reach the hook.
    EXPECT_EQ(claimed_, (std::vector<int>{1, 2, 3, 1, 2, 3})) << "the hook gets the 1-based day claimed";
    EXPECT_EQ(rewards_->last_claim(), (dr::LocalDate{2025, 1, 1}));
    EXPECT_EQ(warnings() + errors(), 0u);
}

TEST_F(DailyRewardsTest, StateSurvivesARestartInItsOwnFile) {
    ASSERT_TRUE(rewards_->claim());
    // The saved index counts from 0 while days count from 1: after day 1 is paid the file holds 1,
    // which reads back as current_day() 2. The comparison is exact, so a change to the layout of
    // the file shows up here.
    EXPECT_EQ(read_text(state_file()), "fire-rescue-daily-rewards 1\nlast_claim 2024-03-10\nnext_index 1\n");
    EXPECT_FALSE(fs::exists(dir_ / "daily-rewards.txt.tmp"));
    engine_->step(1.0 / 60);  // the game's store flushes at the end of the frame
    EXPECT_EQ(engine_->store().size(), 0u) << "nothing of ours goes under the game's store keys";

    // The date is not moved, so the refusal that follows can only come from the last_claim line in
    // the file.
    restart();
    EXPECT_EQ(rewards_->load_status(), dr::LoadStatus::Loaded);
    EXPECT_FALSE(rewards_->claim()) << "already claimed today, in the earlier run";
    EXPECT_EQ(rewards_->current_day(), 2);
    today_ = {2024, 3, 11};
    ASSERT_TRUE(rewards_->claim());
    // The list outlives the restart: 1 was paid in the first run and 2 in the second.
    EXPECT_EQ(claimed_, (std::vector<int>{1, 2}));

    restart();
    EXPECT_EQ(rewards_->current_day(), 3);
    EXPECT_FALSE(rewards_->can_claim());

    // A later version with a shorter list: the saved counter past its end starts again at day 1.
    rewards_->set_rewards({{"Coins", 50, "coins"}, {"Coins", 60, "coins"}});
    // The file holds index 2, and a list of two has only indexes 0 and 1. The counter falls back
    // to the first reward, and the claim below then moves it on to day 2.
    EXPECT_EQ(rewards_->current_day(), 1);
    today_ = {2024, 3, 12};
    ASSERT_TRUE(rewards_->claim());
    EXPECT_EQ(rewards_->current_day(), 2);
    EXPECT_EQ(warnings() + errors(), 0u);
}

TEST_F(DailyRewardsTest, DamagedStateFileIsWarnedOnceAndStartsFresh) {
    // Each row breaks one rule of the format. 2023-02-29 has the right shape but 2023 is no leap
    // year, 99999999999 does not fit a 32-bit integer, and the cut-off row ends in the middle of a
    // date. A missing key and a repeated key are both refused, even where the lines present are
    // valid by themselves.
    const std::vector<std::pair<const char*, std::string>> damaged = {
        {"empty", ""},
        {"garbage", "\x01\x02 not ours at all"},
        {"another header", "fire-rescue-store 1\nlast_claim none\nnext_index 0\n"},
        {"bad date", "fire-rescue-daily-rewards 1\nlast_claim 2023-02-29\nnext_index 0\n"},
        {"negative index", "fire-rescue-daily-rewards 1\nlast_claim none\nnext_index -1\n"},
        {"huge index", "fire-rescue-daily-rewards 1\nlast_claim none\nnext_index 99999999999\n"},
        {"missing key", "fire-rescue-daily-rewards 1\nlast_claim 2024-03-10\n"},
        {"repeated key", "fire-rescue-daily-rewards 1\nlast_claim none\nnext_index 1\nnext_index 2\n"},
        {"cut off", "fire-rescue-daily-rewards 1\nlast_claim 2024-03-1"},
        {"a long line of escape codes", "fire-rescue-daily-rewards 1\n" + repeat("\x1b[2J\0", 2'000'000)},
    };
    // Does nothing if the folder is already there, so the writes below do not depend on the engine
    // having made it.
    fs::create_directories(dir_);
    int copies = 0;  // each case's file joins the copies of the earlier ones
    for (const auto& [what, text] : damaged) {
        // The stream is a temporary that closes at the end of this statement, so the whole text is
        // in the file before restart() reads it.
        std::ofstream(state_file(), std::ios::binary | std::ios::trunc) << text;
        // Cleared just before the load, so the count below belongs to this case and the first
        // console line is the warning.
        engine::console::clear();
        restart();
        EXPECT_EQ(rewards_->load_status(), dr::LoadStatus::Damaged) << what;
        EXPECT_EQ(warnings(), 1u) << what;
        const std::string warning = engine::console::lines().at(0).text;
        EXPECT_NE(warning.find("daily-rewards.txt"), std::string::npos) << what;
        // The last row holds a line of millions of characters, which a warning that quoted its
        // input in full would repeat.
        EXPECT_LT(warning.size(), 400u) << what;
        // The cast matters where char is signed: bytes from 0x80 up would otherwise compare as
        // negative and fail. Line breaks are below 0x20 too, so the warning has to be a single
        // line.
        for (char c : warning)
            ASSERT_GE(static_cast<unsigned char>(c), 0x20) << what << ": a raw control byte";
        EXPECT_TRUE(rewards_->can_claim()) << what << ": a fresh start";
        EXPECT_EQ(rewards_->current_day(), 1) << what;
        // The first copy has no number and later ones count from 1, so the third case, with copies
        // at 2, looks for daily-rewards.txt.damaged.2.
        const std::string aside =
            "daily-rewards.txt.damaged" + (copies == 0 ? std::string() : "." + std::to_string(copies));
        ++copies;
        EXPECT_EQ(read_text(dir_ / aside), text) << what << ": kept aside";

        // The damaged file was moved away by the load before, so this one finds none. The console
        // was not cleared in between, and a count still at 1 means the second load added no
        // warning.
        restart();
        EXPECT_EQ(rewards_->load_status(), dr::LoadStatus::Missing) << what;
        EXPECT_EQ(warnings(), 1u) << what << ": not warned again";
    }

    // A folder in place of the file cannot be read either.
    fs::create_directories(state_file());
    engine::console::clear();
    restart();
    EXPECT_EQ(rewards_->load_status(), dr::LoadStatus::Damaged);
    EXPECT_EQ(warnings(), 1u);
    // The claim has to save although a folder held the file's name a moment ago. The restart below
    // shows that a readable file now stands there.
    EXPECT_TRUE(rewards_->claim());
    EXPECT_EQ(errors(), 0u);
    restart();
    EXPECT_EQ(rewards_->load_status(), dr::LoadStatus::Loaded) << "the claim wrote a clean file";
    EXPECT_EQ(rewards_->current_day(), 2);
}

TEST_F(DailyRewardsTest, EveryDamagedStateFileIsKeptAside) {
    fs::create_directories(dir_);
    const std::vector<std::string> contents = {"first garbage", "second garbage", "third garbage"};
    for (const std::string& text : contents) {
        std::ofstream(state_file(), std::ios::binary | std::ios::trunc) << text;
        restart();
        EXPECT_EQ(rewards_->load_status(), dr::LoadStatus::Damaged) << text;
    }
    EXPECT_EQ(read_text(dir_ / "daily-rewards.txt.damaged"), contents[0]);
    EXPECT_EQ(read_text(dir_ / "daily-rewards.txt.damaged.1"), contents[1]);
    EXPECT_EQ(read_text(dir_ / "daily-rewards.txt.damaged.2"), contents[2]);
    // The console is not cleared between the loads, so this looks for the third message among the
    // earlier ones. It must give the full path of the copy actually written.
    EXPECT_TRUE(engine::console::contains_substring("moved to " + state_file().string() + ".damaged.2"));
}

TEST_F(DailyRewardsTest, AStateFileFromAnotherEditorStillLoads) {
    fs::create_directories(dir_);
    // The three leading bytes are the UTF-8 byte order mark. The literal is split after them
    // because a hex escape takes in every hex digit that follows, and the f of the header would
    // become part of the last byte.
    std::ofstream(state_file(), std::ios::binary)
        << "\xEF\xBB\xBF"
           "fire-rescue-daily-rewards 1\r\nlast_claim 2024-03-09\r\nnext_index 2\r\n";
    restart();
    EXPECT_EQ(rewards_->load_status(), dr::LoadStatus::Loaded);
    EXPECT_EQ(rewards_->last_claim(), (dr::LocalDate{2024, 3, 9}));
    // The saved index 2 stands for day 3, counting from 1.
    EXPECT_EQ(rewards_->current_day(), 3);
    EXPECT_EQ(warnings(), 0u);
}

// A FIFO in place of the state file would block a plain open until some writer came along.
TEST_F(DailyRewardsTest, AFifoInPlaceOfTheStateFileDoesNotHangTheStart) {
    fs::create_directories(dir_);
    ASSERT_EQ(::mkfifo(state_file().c_str(), 0644), 0);
    // The outcome travels back as a number: 1 for a wrong load status or warning count, 2 for a
    // refused claim, 0 when all went well. Running it in a child keeps a blocked open from
    // stopping the whole test program.
    const int code = testing_support::run_in_child([&] {
        restart();
        if (rewards_->load_status() != dr::LoadStatus::Damaged || warnings() != 1) return 1;
        return rewards_->claim() ? 0 : 2;
    });
    EXPECT_EQ(code, 0) << "negative: the start hung";
}

TEST_F(DailyRewardsTest, WindowButtonIsInteractableOnlyWhenClaimable) {
    // These references stay good to the end because this test never calls restart(), which would
    // replace the window.
    engine::Button& button = *window_.claim_button;
    engine::Text& text = *window_.reward_text;
    EXPECT_EQ(dr::DailyRewards::instance(), rewards_) << "found while its window is off";
    EXPECT_TRUE(engine::ui::visible_buttons().empty());

    window_.canvas->set_active(true);  // the main menu's daily-reward button
    EXPECT_TRUE(button.interactable());
    EXPECT_EQ(text.text(), "Day 1: 100 Coins");
    EXPECT_EQ(window_.reward_image->sprite(), "coins");

    // The player presses Claim on screen; the game's hook writes its own text into the panel.
    rewards_->set_claim_hook([&](int day) {
        claimed_.push_back(day);
        text.set_text("100 Coins!");
    });
    // Switched off by hand first, so that finding it active later proves the claim turned it on.
    window_.reward_panel->set_active(false);
    bool pressed = false;
    // Presses at the button's place on the screen, the way a player's click arrives, where later
    // steps call press() on the button itself.
    for (const auto& b : engine::ui::visible_buttons())
        if (b.label == "Claim") pressed = engine::ui::press_button_at(b.rect.center());
    ASSERT_TRUE(pressed);
    EXPECT_EQ(claimed_, (std::vector<int>{1}));
    EXPECT_TRUE(window_.reward_panel->active_self()) << "a claim shows the reward panel";
    EXPECT_FALSE(button.interactable());
    EXPECT_FALSE(button.press()) << "a second press the same day is refused";
    EXPECT_EQ(claimed_.size(), 1u);

    // Long enough for several date checks. The date has not changed, so they have no reason to
    // rewrite the text.
    engine_->run_seconds(3);
    EXPECT_EQ(text.text(), "100 Coins!") << "the date poll leaves the hook's text alone";
    EXPECT_FALSE(button.interactable());

    // Midnight passes with the window open: within a second the button comes alive with day 2.
    today_ = {2024, 3, 11};
    engine_->run_seconds(1.1);
    EXPECT_TRUE(button.interactable());
    EXPECT_EQ(text.text(), "Day 2: 250 Coins");
    EXPECT_EQ(window_.reward_image->sprite(), "coins_pile");

    ASSERT_TRUE(button.press());
    EXPECT_EQ(claimed_, (std::vector<int>{1, 2}));

    // Closing and reopening keeps it in step; a day whose reward has no amount shows the unit alone.
    ASSERT_TRUE(window_.close_button->press());
    EXPECT_FALSE(window_.canvas->active_self());
    today_ = {2024, 3, 12};
    // No frame runs between the new date and the checks below, so opening must refresh the window
    // itself and not wait for the next date check.
    rewards_->open_window();
    EXPECT_TRUE(window_.canvas->active_self());
    EXPECT_TRUE(button.interactable());
    EXPECT_EQ(text.text(), "Day 3: Car");
    EXPECT_EQ(window_.reward_image->sprite(), "truck");
}

TEST_F(DailyRewardsTest, ClaimsThatGoWrongStillCountOnce) {
    // A hook that throws ends with one error line; the claim is made and saved all the same.
    rewards_->set_claim_hook([](int) { throw std::runtime_error("menu not ready"); });
    // The exception must stay inside claim(), which still returns true.
    EXPECT_TRUE(rewards_->claim());
    EXPECT_EQ(errors(), 1u);
    EXPECT_EQ(rewards_->current_day(), 2);
    EXPECT_TRUE(fs::exists(state_file()));

    // No rewards: nothing to claim, and the window's button says so.
    rewards_->set_rewards({});
    EXPECT_FALSE(rewards_->can_claim());
    EXPECT_FALSE(rewards_->claim());
    // Days count from 1, which leaves 0 free to mean that there is no reward at all.
    EXPECT_EQ(rewards_->current_day(), 0);
    EXPECT_FALSE(window_.claim_button->interactable());

    // A date source that gives no real date allows no claim, with one warning.
    restart();
    // The restart restored the reward list and the recording hook, and the file still holds the
    // claim of 2024-03-10. A day in February would be refused as earlier anyway, so the single
    // warning is the sign that the date itself was rejected.
    today_ = {2024, 2, 30};
    EXPECT_FALSE(rewards_->claim());
    EXPECT_FALSE(rewards_->can_claim());
    EXPECT_EQ(warnings(), 1u);
    EXPECT_EQ(claimed_.size(), 0u);
}

TEST_F(DailyRewardsTest, UnwritableFolderCostsOneErrorAndPlayGoesOn) {
    // The engine is shut down before its folder is replaced, so that it does not work on a path
    // that changes under it.
    engine_.reset();
    fs::create_directories(dir_.parent_path());
    fs::remove_all(dir_);
    // A plain file at the folder's path makes any open below it fail, even for a user whom
    // permission bits would not stop.
    std::ofstream(dir_) << "a file where the data folder should be";
    restart();
    EXPECT_EQ(rewards_->load_status(), dr::LoadStatus::Missing);
    EXPECT_TRUE(rewards_->claim());
    EXPECT_EQ(errors(), 1u);
    today_ = {2024, 3, 11};
    EXPECT_TRUE(rewards_->claim()) << "the state goes on in memory";
    EXPECT_EQ(errors(), 1u) << "not repeated while it keeps failing";
    EXPECT_EQ(claimed_, (std::vector<int>{1, 2}));
    engine_.reset();
    // The path is a file here, not a folder. The fixture's destructor runs afterwards and finds
    // nothing left to remove.
    fs::remove(dir_);
}

TEST(DailyRewardsFormat, DatesAndStateTextRoundTrip) {
    struct DateCase {
        const char* text;
        std::optional<dr::LocalDate> want;
    };
    // Leap years follow the full rule: 2000 divides by 400 and has a 29 February, 1900 divides by
    // 100 but not by 400 and has none. The width is fixed too, so a one-digit month, a trailing
    // space or a sign in place of a digit is refused.
    const std::vector<DateCase> dates = {
        {"2024-02-29", dr::LocalDate{2024, 2, 29}},
        {"2000-02-29", dr::LocalDate{2000, 2, 29}},
        {"1900-02-29", std::nullopt},
        {"2024-04-31", std::nullopt},
        {"2024-13-01", std::nullopt},
        {"2024-1-01", std::nullopt},
        {"0000-01-01", std::nullopt},
        {"2024-01-01 ", std::nullopt},
        {"+024-01-01", std::nullopt},
    };
    for (const DateCase& c : dates) EXPECT_EQ(dr::parse_date(c.text), c.want) << c.text;
    EXPECT_EQ(dr::to_string({2024, 3, 5}), "2024-03-05");
    // This reads the machine's own clock, so no particular day can be expected, only a real one.
    EXPECT_TRUE(dr::system_local_date().valid());

    // Covers a state with nothing claimed, a full one, and a counter without a date. An index of
    // 9999 passes because the text format does not know how long the reward list is.
    const std::vector<dr::ClaimState> states = {{}, {dr::LocalDate{2031, 12, 31}, 6}, {std::nullopt, 9999}};
    for (const dr::ClaimState& s : states) EXPECT_EQ(dr::parse_state(dr::format_state(s)), s);
    EXPECT_EQ(dr::parse_state("fire-rescue-daily-rewards 1\r\nnext_index 2\r\nlast_claim none\r\n"),
              (dr::ClaimState{std::nullopt, 2}))
        << "either order, Windows line ends";
    std::string why;
    EXPECT_FALSE(dr::parse_state("fire-rescue-daily-rewards 1\nlast_claim none\nstreak 4\n", &why));
    EXPECT_NE(why.find("line 3"), std::string::npos) << why;
}

}  // namespace
