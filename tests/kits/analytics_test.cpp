/*
 * Runs the analytics service on a stepped clock: the service tests edit settings, start dependency
 * checks or log events, step the engine, then read the captured answer and the service's counters.
 * Answers come back through callbacks, on the thread that steps the engine for
 * check_dependencies_on_main and on a worker for check_dependencies. Tests that expect a worker
 * answer therefore call wait_for_worker before reading what the callback stored. The settings
 * parser is tested without an engine, through the warnings it leaves in the shared console log.
 */
#include "kits/analytics/analytics.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "support/analytics_fixture.h"

namespace analytics = kits::analytics;
using analytics::DependencyStatus;

namespace {

class AnalyticsServiceTest : public testing_support::AnalyticsTest {};

TEST(AnalyticsSettingsTest, ReadsEachKeyAndWarnsAboutBadLines) {
    struct Case {
        const char* text;
        DependencyStatus status;
        double delay;
        bool collection;
        std::size_t warnings;
    };
    // The last row has four bad lines: an unknown status, a negative delay, an unknown key and a
    // line without an equals sign. Each gives one warning and leaves the default in place, hence
    // Available, 0.5 and a count of 4.
    const Case cases[] = {
        {"", DependencyStatus::Available, 0.5, true, 0},
        {"dependency_status = missing\ncheck_delay = 2\ncollection = off", DependencyStatus::Missing, 2,
         false, 0},
        {"dependency_status = NO_PERMISSION", DependencyStatus::NoPermission, 0.5, true, 0},
        {"dependency_status = other\n# dependency_status = missing", DependencyStatus::Other, 0.5, true, 0},
        {"dependency_status = broken\ncheck_delay = -1\ncolour = red\nno equals sign",
         DependencyStatus::Available, 0.5, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The console log outlives a single parse, so it is emptied first to make the count below
        // cover this row alone.
        engine::console::clear();
        const analytics::Settings s = analytics::parse_settings(c.text);
        EXPECT_EQ(s.dependency_status, c.status);
        EXPECT_DOUBLE_EQ(s.check_delay, c.delay);
        EXPECT_EQ(s.collection, c.collection);
        EXPECT_EQ(engine::console::count(engine::console::Level::Warning), c.warnings);
    }
    engine::console::clear();
}

TEST_F(AnalyticsServiceTest, TheSettingsFileInTheDataFolderDecidesTheAnswers) {
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // reload_settings reads it.
    std::ofstream(dir_ / "analytics-settings.txt") << "dependency_status = updating\ncheck_delay = 0\n";
    kit().reload_settings();
    std::optional<DependencyStatus> got;
    kit().check_dependencies_on_main([&](DependencyStatus s) { got = s; });
    e.step(kFrame);
    e.step(kFrame);
    EXPECT_EQ(got, DependencyStatus::Updating);
}

TEST_F(AnalyticsServiceTest, AMainThreadCheckAnswersAfterItsDelayInRealTimeAndNeverInsideTheCall) {
    kit().edit_settings().check_delay = 0.5;
    // At this scale 2 s of real time is only 0.002 s of scaled time, so a 0.5 s delay counted in
    // scaled time would miss the limit below.
    e.set_time_scale(0.001);  // paused: real time still counts
    std::optional<DependencyStatus> got;
    double answered_at = -1;
    std::thread::id answered_on;
    kit().check_dependencies_on_main([&](DependencyStatus s) {
        got = s;
        answered_at = e.real_time();
        answered_on = std::this_thread::get_id();
    });
    // The status is the one asked with; a later change does not reach it.
    kit().edit_settings().dependency_status = DependencyStatus::Missing;
    EXPECT_FALSE(got);
    ASSERT_TRUE(run_until([&] { return got.has_value(); }, 2));
    EXPECT_EQ(got, DependencyStatus::Available);
    // Answers are handed out on frames, so the measured time may be off by up to two of them.
    EXPECT_NEAR(answered_at, 0.5, 2 * kFrame);
    EXPECT_EQ(answered_on, std::this_thread::get_id());
    EXPECT_EQ(kit().check_calls(), 1);
    EXPECT_EQ(kit().pending(), 0u);
}

TEST_F(AnalyticsServiceTest, APlainCheckAnswersOnTheWorkerThread) {
    kit().edit_settings().dependency_status = DependencyStatus::Disabled;
    kit().edit_settings().check_delay = 0.1;
    // Only this flag is atomic. The callback writes the plain variables first and the flag last,
    // so a thread that reads true here may also read the other two.
    std::atomic<bool> answered{false};
    std::thread::id answered_on;
    DependencyStatus got = DependencyStatus::Available;
    kit().check_dependencies([&](DependencyStatus s) {
        got = s;
        answered_on = std::this_thread::get_id();
        answered = true;
    });
    e.run_seconds(0.2, kFrame);
    // Stepping the frames lets the 0.1 s delay run out, but the worker runs on its own. Without
    // this wait the test could read the results too early, or return while the callback still
    // refers to its locals.
    kit().wait_for_worker();
    ASSERT_TRUE(answered);
    EXPECT_EQ(got, DependencyStatus::Disabled);
    EXPECT_NE(answered_on, std::this_thread::get_id());
}

TEST_F(AnalyticsServiceTest, AThrowingContinuationOnTheWorkerIsOneErrorLineAndTheWorkerGoesOn) {
    kit().edit_settings().check_delay = 0;
    std::atomic<int> second{0};
    // The throwing check is queued first, so an answer to the second one shows that the worker
    // outlived the exception.
    kit().check_dependencies([](DependencyStatus) { throw std::runtime_error("boom"); });
    kit().check_dependencies([&](DependencyStatus) { ++second; });
    e.step(kFrame);
    kit().wait_for_worker();
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(engine::console::contains("analytics continuation failed: boom"));
}

TEST_F(AnalyticsServiceTest, EventsAreRecordedInOrderWithTheCollectionStateTheyMet) {
    kit().log_event("A");
    kit().set_collection_enabled(false);
    // Logged while collection is off: the event is still recorded, with its name unchanged, and
    // only its collected mark is false.
    kit().log_event("Level_No_:5_closed");
    kit().set_collection_enabled(true);
    kit().log_login();
    EXPECT_EQ(kit().event_names(), (std::vector<std::string>{"A", "Level_No_:5_closed", "login"}));
    ASSERT_EQ(kit().events().size(), 3u);
    EXPECT_TRUE(kit().events()[0].collected);
    EXPECT_FALSE(kit().events()[1].collected);
    EXPECT_TRUE(kit().events()[2].login);
    EXPECT_EQ(kit().login_count(), 1);
    EXPECT_EQ(kit().collection_switches(), (std::vector<bool>{false, true}));
}

// Checks still waiting, on either thread, go with the engine without being answered.
TEST(AnalyticsServiceLifetimeTest, PendingChecksAreDroppedWhenTheEngineGoes) {
    // The counter is shared and captured by copy, so it can still be read after the engine is
    // gone.
    auto answered = std::make_shared<std::atomic<int>>(0);
    {
        engine::Engine e;
        auto& kit = analytics::AnalyticsService::current();
        // Three frames are far shorter than 5 s, so both checks are still waiting when the scope
        // ends.
        kit.edit_settings().check_delay = 5;
        kit.check_dependencies_on_main([answered](DependencyStatus) { ++*answered; });
        kit.check_dependencies([answered](DependencyStatus) { ++*answered; });
        e.run_frames(3);
    }
    EXPECT_EQ(*answered, 0);
}

}  // namespace
