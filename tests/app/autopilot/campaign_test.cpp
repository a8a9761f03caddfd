// How the campaign ends a run that goes wrong: an error line, a stall, a run cut short. Each on a splash with
// nothing to press, so only the campaign's own watch is tested; the played campaign is tests/e2e's.
#include "app/autopilot/campaign.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/console.h"
#include "support/engine_fixture.h"

namespace {

class CampaignEndTest : public testing_support::EngineTest {
  protected:
    CampaignEndTest() {
        engine_.register_scene("Splash", [] { engine::create_object("Logo"); });
        EXPECT_TRUE(engine_.open_scene("Splash"));
    }
    // Frames of 1/60 s until the campaign finishes or `seconds` of game time passed.
    void run(app::autopilot::Campaign& campaign, double seconds) {
        const double start = engine_.game_time();
        while (!campaign.finished() && engine_.game_time() - start < seconds) {
            campaign.step(engine_);
            engine_.step(1.0 / 60.0);
        }
    }
    static std::string last_line() { return engine::console::lines().back().text; }
};

TEST_F(CampaignEndTest, EndsWithAClearLineAndExitOne) {
    struct Case {
        const char* what;
        std::function<void(app::autopilot::Campaign&)> go;
        const char* failure_start;
    };
    const Case cases[] = {
        {"an error line",
         [&](app::autopilot::Campaign& c) {
             run(c, 1);
             engine::console::error("ladder missing");
             run(c, 1);
         },
         "an error line on the console, at Mission Mode level 1: \"ladder missing\""},
        {"nothing to press", [&](app::autopilot::Campaign& c) { run(c, 5); },
         "stalled: nothing to press for 2.0 s of game time in scene \"Splash\" on the way to Mission Mode "
         "level 1"},
        {"the run cut short", [&](app::autopilot::Campaign& c) { run(c, 1); },
         "the run ended before the campaign did, in Mission Mode level 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::console::clear();
        app::autopilot::CampaignOptions options;
        options.stall_seconds = 2;
        app::autopilot::Campaign campaign(options);
        c.go(campaign);
        campaign.write_summary(engine_);
        EXPECT_TRUE(campaign.finished());
        EXPECT_FALSE(campaign.passed());
        EXPECT_EQ(campaign.exit_code(), 1);
        EXPECT_EQ(campaign.failure().rfind(c.failure_start, 0), 0u) << campaign.failure();
        EXPECT_TRUE(engine::console::contains("[campaign] stopped: " + campaign.failure()));
        EXPECT_EQ(last_line().rfind("[campaign] transcript hash ", 0), 0u) << last_line();
    }
}

TEST_F(CampaignEndTest, TheHashFollowsEveryLineAndStopsListeningWithTheCampaign) {
    std::string quiet, noisy;
    {
        app::autopilot::Campaign campaign;
        quiet = campaign.transcript_hash();
        engine::console::warning("smoke");
        noisy = campaign.transcript_hash();
    }
    EXPECT_NE(quiet, noisy);
    EXPECT_EQ(quiet.size(), 16u);
    // Gone with its campaign: a later line reaches nobody, and a new campaign starts from the empty hash.
    engine::console::error("after");
    app::autopilot::Campaign fresh;
    EXPECT_EQ(fresh.transcript_hash(), quiet);
}

}  // namespace
