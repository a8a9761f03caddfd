#include "app/autopilot/screen.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/autopilot/autopilot.h"

namespace {

using app::autopilot::LevelReport;

TEST(AutopilotReading, TheJetsProgressOnlyFromAThreeDigitPercentage) {
    struct Case {
        std::string text;
        std::optional<float> value;
    };
    const Case cases[] = {{"000%", 0.0f},         {"042%", 42.0f},       {"101%", 101.0f},
                          {"1000%", 1000.0f},     {"42%", std::nullopt}, {"04.2%", std::nullopt},
                          {"042", std::nullopt},  {"%", std::nullopt},   {"", std::nullopt},
                          {"10:00", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(app::autopilot::read_percent(c.text), c.value) << c.text;
}

TEST(AutopilotReading, SummaryLineNamesTheModeLevelTimeAndCoins) {
    struct Case {
        LevelReport report;
        std::string line;
    };
    const Case cases[] = {
        {{0, 1, true, 142.64, 2000, 1000},
         "[autopilot] Mission Mode level 1 completed in 142.6 s of game time, coins 2000 (+1000)"},
        {{1, 10, false, 600.04, 150, 0},
         "[autopilot] Building Mode level 10 failed after 600.0 s of game time, coins 150 (+0)"},
        {{7, 3, true, 1, 0, -200},
         "[autopilot] mode 7 level 3 completed in 1.0 s of game time, coins 0 (-200)"},
    };
    for (const Case& c : cases) EXPECT_EQ(app::autopilot::summary_line(c.report), c.line);
}

}  // namespace
