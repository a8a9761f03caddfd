/*
 * Checks the strip that turns its child entries on one after another, against the engine's stepped
 * clock. The fixture builds a strip under a switched-off holder; a test switches the holder on to
 * begin the cycle, runs the clock and reads which entries are on. The reading times fall well
 * inside the 1.5 s windows, so a frame more or less at a switch does not change a result.
 */
#include "game/frontend/cross_promotion_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "support/engine_fixture.h"

namespace {

class CrossPromotionTest : public testing_support::EngineTest {
  protected:
    // A strip of `count` entries, authored on or off, under a strip object that starts off.
    CrossPromotionManager& strip(int count, bool authored_on = false) {
        // The holder goes off before the component is added, so the entries are already in the
        // list when the strip is first switched on.
        engine::SceneObject& holder = engine::create_object("Strip");
        holder.set_active(false);
        auto& manager = holder.add_component<CrossPromotionManager>();
        for (int i = 0; i < count; ++i) {
            engine::SceneObject& game = engine::create_object("Game" + std::to_string(i));
            game.transform().set_parent(&holder.transform());
            game.set_active(authored_on);
            manager.games.push_back(game.ref());
        }
        return manager;
    }
    // Which entries are on, as their indices.
    static std::vector<int> shown(CrossPromotionManager& m) {
        std::vector<int> on;
        for (int i = 0; i < m.games.size(); ++i)
            if (m.games[i]->active_self()) on.push_back(i);
        return on;
    }
    // The entries on at the middle of each of the next `windows` 1.5 s windows.
    std::vector<std::vector<int>> sample(CrossPromotionManager& m, int windows) {
        std::vector<std::vector<int>> out;
        // Half a window first: the samples fall at 0.75, 2.25, 3.75 s and so on, midway between
        // switches.
        engine_.run_seconds(0.75, 0.05);
        for (int w = 0; w < windows; ++w) {
            out.push_back(shown(m));
            engine_.run_seconds(1.5, 0.05);
        }
        return out;
    }
};

using Shown = std::vector<std::vector<int>>;

TEST_F(CrossPromotionTest, TheStripCyclesThroughTheFirstFourOrShowsFewerOnce) {
    struct Case {
        int entries;
        Shown expected;
    };
    // With three entries the fourth window has nothing to turn on and the cycle ends there; with
    // six, entries 4 and 5 get no turn.
    const std::vector<Case> cases = {
        {0, {{}, {}}},
        {3, {{0}, {1}, {2}, {}, {}}},
        {4, {{0}, {1}, {2}, {3}, {0}, {1}}},
        {6, {{0}, {1}, {2}, {3}, {0}, {1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries);
        CrossPromotionManager& m = strip(c.entries);
        m.object().set_active(true);
        EXPECT_EQ(sample(m, static_cast<int>(c.expected.size())), c.expected);
        m.object().set_active(false);
    }
}

TEST_F(CrossPromotionTest, BeforeTheFirstStepTheOtherEntriesKeepTheirAuthoredState) {
    CrossPromotionManager& m = strip(3, true);
    m.object().set_active(true);
    EXPECT_EQ(shown(m), (std::vector<int>{0, 1, 2}));
    engine_.run_seconds(1.6, 0.05);
    EXPECT_EQ(shown(m), (std::vector<int>{1}));
}

TEST_F(CrossPromotionTest, SwitchingTheStripOffEndsTheCycleAndOnStartsItAgainFromTheFirst) {
    CrossPromotionManager& m = strip(5);
    m.object().set_active(true);
    // Entry 2 has the window from 3.0 to 4.5 s.
    engine_.run_seconds(3.8, 0.05);
    ASSERT_EQ(shown(m), (std::vector<int>{2}));
    m.object().set_active(false);
    engine_.run_seconds(3.0, 0.05);
    EXPECT_EQ(shown(m), (std::vector<int>{2}));
    m.object().set_active(true);
    engine_.run_seconds(0.1, 0.05);
    // The restart turns entry 0 on without turning the others off, so entry 2 stays on until the
    // first step.
    EXPECT_EQ(shown(m), (std::vector<int>{0, 2}));
    engine_.run_seconds(1.5, 0.05);
    EXPECT_EQ(shown(m), (std::vector<int>{1}));
}

}  // namespace
