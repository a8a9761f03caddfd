#include "game/analytics/fb_analytics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/analytics/firebase_integration.h"
#include "support/analytics_fixture.h"

using kits::analytics::DependencyStatus;
using Names = std::vector<std::string>;

namespace {

class FbAnalyticsTest : public testing_support::AnalyticsTest {
  protected:
    FbAnalyticsTest() {
        kit().edit_settings().check_delay = 0.5;
        e.register_scene("Empty", [] {});
        e.register_scene("WithFacade",
                         [] { engine::create_object("FbAnalytics").add_component<FbAnalytics>(); });
        e.register_scene("QuietFacade", [] {
            engine::create_object("FbAnalytics").add_component<FbAnalytics>().IsLogEnabled = false;
        });
    }
    // The facade made on demand, run until its check has answered.
    FbAnalytics& started() {
        FbAnalytics& f = FbAnalytics::Instance();
        EXPECT_TRUE(run_until([&] { return f.InitSuccessful; }, 2));
        return f;
    }
    static const Names kStartUpLines;
};

const Names FbAnalyticsTest::kStartUpLines{"Enabling data collection.", "Set user properties.",
                                           "Logging a login event."};

TEST_F(FbAnalyticsTest, AGoodCheckWritesTheStartUpLinesSwitchesCollectionOnAndLogsInOnce) {
    FbAnalytics& f = FbAnalytics::Instance();
    EXPECT_FALSE(f.InitSuccessful);
    e.run_seconds(0.3, kFrame);
    EXPECT_FALSE(f.InitSuccessful);
    EXPECT_TRUE(log_lines().empty());
    ASSERT_TRUE(run_until([&] { return f.InitSuccessful; }, 1));

    EXPECT_EQ(log_messages(), kStartUpLines);
    for (const std::string& line : log_lines())
        EXPECT_NE(line.find("]FbAnalytics - "), std::string::npos) << line;
    EXPECT_EQ(kit().collection_switches(), std::vector<bool>{true});
    EXPECT_EQ(kit().event_names(), Names{"login"});
    EXPECT_TRUE(kit().events()[0].login);
    e.run_seconds(2, kFrame);
    EXPECT_EQ(kit().events().size(), 1u);
}

TEST_F(FbAnalyticsTest, ABadCheckIsOneErrorLineAndTheFacadeStaysNotReady) {
    kit().edit_settings().dependency_status = DependencyStatus::Missing;
    FbAnalytics& f = FbAnalytics::Instance();
    f.LogEvent("A");
    e.run_seconds(3, kFrame);
    EXPECT_FALSE(f.InitSuccessful);
    EXPECT_EQ(error_count(), 1u);
    EXPECT_TRUE(engine::console::contains("Could not resolve all Firebase dependencies: Missing"));
    EXPECT_EQ(log_messages(), Names{"A"});  // the name's own debug line; no start-up line
    EXPECT_TRUE(kit().events().empty());
    EXPECT_TRUE(kit().collection_switches().empty());
}

TEST_F(FbAnalyticsTest, AfterStartUpANameIsSentWithinTheCallAndLoggedOnce) {
    FbAnalytics& f = started();
    f.LogEvent("A");
    EXPECT_EQ(kit().event_names(), (Names{"login", "A"}));
    EXPECT_EQ(f.queued(), 0u);
    EXPECT_EQ(log_messages().back(), "A");
    EXPECT_EQ(log_messages().size(), kStartUpLines.size() + 1);
}

// Names queued before the kit is ready go out after the login, one every 0.1 s of real time, paused or not.
class FbAnalyticsBacklogTest : public FbAnalyticsTest, public ::testing::WithParamInterface<double> {};

TEST_P(FbAnalyticsBacklogTest, DrainsInOrderAtATenthOfASecondOfRealTimeEach) {
    e.set_time_scale(GetParam());
    FbAnalytics& f = FbAnalytics::Instance();
    for (const char* n : {"A", "B", "C"}) f.LogEvent(n);
    EXPECT_EQ(f.queued(), 3u);
    EXPECT_TRUE(kit().events().empty());
    ASSERT_TRUE(run_until([&] { return f.queued() == 0; }, 2));

    ASSERT_EQ(kit().event_names(), (Names{"login", "A", "B", "C"}));
    const auto& sent = kit().events();
    // 0.1 s is six whole frames: each gap is those six, not a seventh.
    for (std::size_t i = 1; i < sent.size(); ++i)
        EXPECT_NEAR(sent[i].real_time - sent[i - 1].real_time, 6 * kFrame, 1e-6) << i;
    // Each name was logged when it was queued, before the start-up lines.
    EXPECT_EQ(log_messages(), (Names{"A", "B", "C", "Enabling data collection.", "Set user properties.",
                                     "Logging a login event."}));
}

INSTANTIATE_TEST_SUITE_P(PlayingAndPaused, FbAnalyticsBacklogTest, ::testing::Values(1.0, 0.001),
                         [](const auto& p) { return std::string(p.param == 1.0 ? "Playing" : "Paused"); });

TEST_F(FbAnalyticsTest, EachSceneThatCarriesACopyAddsOneLoginOnceItsCheckAnswers) {
    ASSERT_TRUE(e.open_scene("WithFacade"));
    FbAnalytics& first = FbAnalytics::Instance();
    e.run_seconds(1, kFrame);
    EXPECT_EQ(kit().login_count(), 1);
    for (int load = 1; load <= 2; ++load) {
        ASSERT_TRUE(e.open_scene("WithFacade"));
        e.run_seconds(1, kFrame);
        EXPECT_EQ(kit().login_count(), 1 + load);
        EXPECT_EQ(&FbAnalytics::Instance(), &first);
    }
    int facades = 0;
    e.for_each_object([&](engine::SceneObject& o) { facades += o.get_component<FbAnalytics>() != nullptr; });
    EXPECT_EQ(facades, 1);
    // The copies' start-up lines are in the log too: three per start-up.
    EXPECT_EQ(log_messages().size(), 3 * kStartUpLines.size());
}

TEST_F(FbAnalyticsTest, WithLoggingOffEventsAreStillSentAndTheLogGetsNothing) {
    ASSERT_TRUE(e.open_scene("QuietFacade"));
    FbAnalytics& f = FbAnalytics::Instance();
    ASSERT_FALSE(f.IsLogEnabled);
    ASSERT_TRUE(run_until([&] { return f.InitSuccessful; }, 2));
    f.LogEvent("A");
    EXPECT_EQ(kit().event_names(), (Names{"login", "A"}));
    EXPECT_FALSE(std::filesystem::exists(log_file()));
}

TEST_F(FbAnalyticsTest, AnUnwritableEventLogStopsNoStepOfTheAnalytics) {
    std::filesystem::create_directory(log_file());
    FbAnalytics& f = started();
    f.LogEvent("A");
    f.LogEvent("B");
    EXPECT_EQ(kit().event_names(), (Names{"login", "A", "B"}));
    EXPECT_EQ(kit().collection_switches(), std::vector<bool>{true});
    EXPECT_EQ(f.queued(), 0u);
    EXPECT_EQ(error_count(), 1u);
}

// --- The stand-alone check ---------------------------------------------------------------------------

class FirebaseIntegrationTest : public testing_support::AnalyticsTest {
  protected:
    FirebaseIntegration& start() {
        auto& c = engine::create_object("FirebaseIntegration").add_component<FirebaseIntegration>();
        e.run_seconds(1, kFrame);
        kit().wait_for_worker();
        return c;
    }
};

TEST_F(FirebaseIntegrationTest, AGoodCheckStoresTheHandleAndSaysSoAndChangesNothingElse) {
    FirebaseIntegration& c = start();
    EXPECT_TRUE(engine::console::contains("Initialization succussfully"));
    EXPECT_EQ(c.stored_app(), kit().default_app());
    EXPECT_EQ(error_count(), 0u);
    EXPECT_TRUE(kit().events().empty());
    EXPECT_TRUE(kit().collection_switches().empty());
    EXPECT_FALSE(std::filesystem::exists(log_file()));
}

TEST_F(FirebaseIntegrationTest, ABadCheckIsOneErrorLineWithTheStatusName) {
    kit().edit_settings().dependency_status = DependencyStatus::Disabled;
    FirebaseIntegration& c = start();
    EXPECT_TRUE(engine::console::contains("Could not resolve all Firebase dependencies: Disabled"));
    EXPECT_EQ(error_count(), 1u);
    EXPECT_FALSE(c.stored_app());
}

// The answer comes on the worker thread after the component is gone: it touches only what it shares.
TEST_F(FirebaseIntegrationTest, AnAnswerAfterTheComponentIsGoneIsStillSafe) {
    kit().edit_settings().check_delay = 0.2;
    auto& c = engine::create_object("FirebaseIntegration").add_component<FirebaseIntegration>();
    e.step(kFrame);
    engine::destroy(c.object());
    e.run_seconds(0.5, kFrame);
    kit().wait_for_worker();
    EXPECT_TRUE(engine::console::contains("Initialization succussfully"));
}

}  // namespace
