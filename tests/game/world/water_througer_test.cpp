/*
 * Checks a water jet that casts a ray at a fire on a repeating call and builds up a progress value
 * until the fire goes out. A hit adds frame time times 50, shows the water and the bar and writes
 * an Info line, which the tests count to learn how many ticks hit. The tick that finds the
 * progress already above 100 resets it and disables the fire's collider, leaving a time in between
 * for a waiting level to notice. Some tests let the engine run the ticks, while the table test
 * cancels the repeating call and makes one tick by hand.
 */
#include "game/world/water_througer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/core/sequence.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui.h"
#include "scenes/fire_prop_piece.h"
#include "support/engine_fixture.h"

using engine::SceneObject;
using engine::Vector3;

namespace {

// The whole text must match, and lines pile up until the console is cleared, so tests clear it
// before they count.
int info_lines(const std::string& text) {
    int n = 0;
    for (auto& l : engine::console::lines())
        if (l.level == engine::console::Level::Info && l.text == text) ++n;
    return n;
}

// A nozzle at hand height aiming down +z at a fire 5 m away, with the jet, bar and text it drives. The jet
// object and the bar are separate objects so every switch the tick makes can be seen.
class WaterJetTest : public testing_support::EngineTest {
  protected:
    WaterJetTest() {
        fire_ = &scenes::build_fire({0, 0, 5});
        SceneObject& canvas = engine::ui::create_canvas("Canvas").object();
        bar_ = &engine::ui::create_element("Bar", canvas).object();
        auto& image = bar_->add_component<engine::Image>();
        image.set_fill(engine::ImageFill::Horizontal);
        SceneObject& label = engine::ui::create_element("Percent", *bar_).object();
        auto& text = label.add_component<engine::Text>();
        // Bar and water begin off, so finding them on later means that a tick switched them.
        bar_->set_active(false);
        water_ = &engine::create_object("Water");
        water_->set_active(false);

        nozzle_ = &engine::create_object("Nuzzle");
        nozzle_->transform().set_position({0, 0.75f, 0});
        jet_ = &nozzle_->add_component<WaterThrouger>();
        jet_->Water = water_->ref();
        jet_->_range = 10;
        // The ray sees only the Fire layer, which is what lets it pass through a wall.
        jet_->mask = engine::layer_mask({"Fire"});
        jet_->_workingImage = image;
        jet_->_workingText = text;
        // This step starts the jet, and its repeating call counts from here.
        engine_.step(1.0 / 60);
    }

    engine::Collider& fire_collider() { return *fire_->get_component<engine::Collider>(); }
    engine::Image& bar() { return *bar_->get_component<engine::Image>(); }
    // The text sits on a child of the bar, and the bar is often off, so the search has to include
    // inactive objects.
    engine::Text& text() { return *bar_->get_component_in_children<engine::Text>(true); }
    void aim_away() { nozzle_->transform().set_euler_angles({0, 180, 0}); }

    SceneObject* fire_ = nullptr;
    SceneObject* bar_ = nullptr;
    SceneObject* water_ = nullptr;
    SceneObject* nozzle_ = nullptr;
    WaterThrouger* jet_ = nullptr;
};

TEST_F(WaterJetTest, OneTickByCase) {
    enum class Aim { Fire, Away, OutOfRange, ThroughWall };
    struct Case {
        const char* name;
        float progress_before;
        Aim aim;
        bool nozzle_on;
        double frame;
        float progress_after;
        bool water_on;
        bool bar_on;
        const char* text;  // nullptr: not written
        bool fire_enabled;
    };
    // At a frame of 0.02 s a hit adds 1, and at 0.25 s it adds 12.5, so 95 becomes 107.5 and is
    // shown as 108%. The limit is tested on the progress before adding. That is why 99.6 goes to
    // 100.6 with the fire still burning, exactly 100 goes to 101, and only a hit that begins at
    // 100.6 puts the fire out.
    const std::vector<Case> cases = {
        {"hit adds frame time x 50", 0, Aim::Fire, true, 0.02, 1.0f, true, true, "001%", true},
        {"rounds to at least three digits", 3.2f, Aim::Fire, true, 0.02, 4.2f, true, true, "004%", true},
        {"passing 100 shows 101%", 99.6f, Aim::Fire, true, 0.02, 100.6f, true, true, "101%", true},
        {"exactly 100 still counts up", 100, Aim::Fire, true, 0.02, 101, true, true, "101%", true},
        {"a long frame adds more", 95, Aim::Fire, true, 0.25, 107.5f, true, true, "108%", true},
        {"above 100 puts the fire out", 100.6f, Aim::Fire, true, 0.02, 0, false, false, nullptr, false},
        {"other layers do not block the ray", 10, Aim::ThroughWall, true, 0.02, 11, true, true, "011%", true},
        {"a miss keeps the progress", 42, Aim::Away, true, 0.02, 42, false, true, nullptr, true},
        {"past 100 and aiming away stays", 100.6f, Aim::Away, true, 0.02, 100.6f, false, true, nullptr, true},
        {"out of range is a miss", 42, Aim::OutOfRange, true, 0.02, 42, false, true, nullptr, true},
        {"object off keeps the progress", 42, Aim::Fire, false, 0.02, 42, false, true, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::console::clear();
        // The row that puts the fire out leaves its collider disabled, and every later ray would
        // miss without this.
        fire_collider().set_enabled(true);
        nozzle_->set_active(c.nozzle_on);
        nozzle_->transform().set_euler_angles({0, c.aim == Aim::Away ? 180.0f : 0.0f, 0});
        jet_->_range = c.aim == Aim::OutOfRange ? 4.0f : 10.0f;
        SceneObject* wall = nullptr;
        if (c.aim == Aim::ThroughWall) {
            wall = &engine::create_object("Wall");
            wall->transform().set_position({0, 0.75f, 2});
            wall->add_component<engine::BoxCollider>(Vector3{4, 4, 0.2f});
        }
        // This step sets the frame time that the direct call below still reads. It comes before
        // the values are prepared because a repeating tick could run in it and overwrite them.
        engine_.step(c.frame);
        jet_->cancel_invoke("WaterThrougherHandler");  // one tick only, called below
        // Water and bar are switched on first so that a tick turning them off can be seen, and the
        // marker text reveals whether the tick wrote anything.
        water_->set_active(true);
        bar_->set_active(true);
        text().set_text("unchanged");
        jet_->FireExtinguishArea = c.progress_before;

        jet_->WaterThrougherHandler();

        EXPECT_NEAR(jet_->FireExtinguishArea, c.progress_after, 1e-4);
        EXPECT_EQ(water_->active_self(), c.water_on);
        EXPECT_EQ(bar_->active_self(), c.bar_on);
        EXPECT_EQ(text().text(), c.text ? c.text : "unchanged");
        if (c.text) {
            // The bar's fill stops at full while the text goes on, so a progress of 107.5 gives a
            // fill of 1 beside 108%.
            EXPECT_NEAR(bar().fill_amount(), std::min(c.progress_after / 100, 1.0f), 1e-6);
        }
        EXPECT_EQ(fire_collider().enabled(), c.fire_enabled);
        // The tick that puts the fire out is also a hit and writes its line like the others.
        const bool hit = c.nozzle_on && (c.aim == Aim::Fire || c.aim == Aim::ThroughWall);
        EXPECT_EQ(info_lines("Fire"), hit ? 1 : 0);
        EXPECT_TRUE(errors().empty());
        if (wall) engine::destroy(*wall);
    }
}

// The tick is a repeating call of game time that starts with the object, so it keeps finding the nozzle
// while it is put away, and the progress follows the frame time, not the period.
TEST_F(WaterJetTest, TicksEveryFifthOfASecondAndKeepsRunningWhileOff) {
    engine::console::clear();
    engine_.run_seconds(0.9, 1.0 / 60);  // ticks at 0.2, 0.4, 0.6 and 0.8 s after the start
    EXPECT_EQ(info_lines("Fire"), 4);
    // Four ticks of 50/60 make about 3.33, which the text rounds to 003%.
    EXPECT_NEAR(jet_->FireExtinguishArea, 4 * 50.0 / 60, 1e-3);
    EXPECT_TRUE(water_->active_self());
    EXPECT_TRUE(bar_->active_self());
    EXPECT_EQ(text().text(), "003%");

    nozzle_->set_active(false);  // put away mid-fire
    // Switching the object off clears the progress at once, with no frame in between. A tick that
    // merely finds the object off keeps it, as the table test shows by setting the progress after
    // the switch.
    EXPECT_EQ(jet_->FireExtinguishArea, 0);
    EXPECT_FALSE(bar_->active_self());
    EXPECT_FALSE(water_->active_self());
    EXPECT_TRUE(jet_->is_invoking("WaterThrougherHandler"));

    // The water is put on by hand so that only the next tick can explain its being off again.
    water_->set_active(true);
    engine_.run_seconds(0.25, 1.0 / 60);
    EXPECT_FALSE(water_->active_self()) << "the tick still runs and finds the nozzle off";
    EXPECT_EQ(info_lines("Fire"), 4);

    nozzle_->set_active(true);  // taken up again: no second start, the same call goes on
    // About 1.15 s have passed since the start, so this stretch contains the tick at 1.2 s and
    // gives exactly one more hit.
    engine_.run_seconds(0.1, 1.0 / 60);
    EXPECT_EQ(info_lines("Fire"), 5);
    EXPECT_TRUE(water_->active_self());
    EXPECT_TRUE(errors().empty());
}

// What the level does: wait, testing once per frame, until the progress is above 100.
class ProgressWait : public engine::Component {
    ENGINE_METHODS(ProgressWait, engine::Component)
  public:
    engine::Ref<WaterThrouger> jet;
    engine::Ref<engine::Collider> fire;
    // Zero means the wait is still going on, and the test loop polls for a change.
    uint64_t ended_frame = 0;
    bool fire_enabled_at_end = false;
    void on_start() override { start_sequence("Wait"); }
    engine::Sequence Wait() {
        // The condition holds while the level should keep waiting, so a progress of exactly 100
        // does not end it.
        co_await engine::wait_while([this] { return jet->FireExtinguishArea <= 100; });
        ended_frame = engine::Time::frame_count();
        fire_enabled_at_end = fire->enabled();
    }
};
ENGINE_METHOD_TABLE(ProgressWait) {
    // The sequence is started by name, so the name here has to match the one given to
    // start_sequence.
    t.sequence("Wait", &ProgressWait::Wait);
}

TEST_F(WaterJetTest, TheLevelsWaitSeesTheProgressAbove100AtAnyFrameRate) {
    // At 1/60 s a tick adds about 0.83, so the fire takes some 120 ticks, or about 24 s of game
    // time. At 0.5 s a tick adds 25, and four of them reach only 100, so a fifth is needed to pass
    // it.
    for (double frame : {1.0 / 60, 1.0 / 30, 0.15, 0.25, 0.5}) {
        SCOPED_TRACE(frame);
        fire_collider().set_enabled(true);
        jet_->FireExtinguishArea = 0;
        SceneObject& level = engine::create_object("Level");
        auto& wait = level.add_component<ProgressWait>();
        wait.jet = *jet_;
        wait.fire = fire_collider();
        int frames = 0;
        // The frame limit only keeps a wait that never ends from hanging the test. The slowest
        // case needs far fewer frames.
        while (wait.ended_frame == 0 && frames < 100000) {
            engine_.step(frame);
            ++frames;
        }
        ASSERT_NE(wait.ended_frame, 0u);
        EXPECT_TRUE(wait.fire_enabled_at_end) << "the wait ends one tick before the fire goes out";
        EXPECT_GT(jet_->FireExtinguishArea, 100);
        // Slightly more than one period lets the next tick come, which finds the progress above
        // 100 and clears everything.
        engine_.run_seconds(0.21, frame);
        EXPECT_FALSE(fire_collider().enabled());
        EXPECT_EQ(jet_->FireExtinguishArea, 0);
        EXPECT_FALSE(bar_->active_self());
        EXPECT_FALSE(water_->active_self());
        engine::destroy(level);
    }
}

TEST_F(WaterJetTest, AMissingBarEndsThatTickOnlyAndTheNextTickRunsAgain) {
    engine::console::clear();
    auto image = jet_->_workingImage;
    jet_->_workingImage.reset();
    // One tick falls in this time. It turns the water on and then fails at the missing image
    // before any progress is added, so the progress stays 0.
    engine_.run_seconds(0.21, 1.0 / 60);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("WaterThrougherHandler"), std::string::npos);
    EXPECT_TRUE(water_->active_self()) << "what the tick did before the fault stays";
    EXPECT_EQ(jet_->FireExtinguishArea, 0);

    jet_->_workingImage = image;
    // The new tick brings progress without a second error, so the repeating call survived the
    // failed one.
    engine_.run_seconds(0.2, 1.0 / 60);
    EXPECT_GT(jet_->FireExtinguishArea, 0);
    EXPECT_EQ(errors().size(), 1u);
}

TEST_F(WaterJetTest, LeavingTheSceneWritesNoErrors) {
    engine::console::clear();
    // Two ticks run first, so water, bar and progress are all in use when the scene is taken away.
    engine_.run_seconds(0.5, 1.0 / 60);
    engine_.register_scene("Empty", [] {});
    engine_.load_scene("Empty");
    engine_.step(1.0 / 60);
    engine_.step(1.0 / 60);
    EXPECT_TRUE(errors().empty());
}

}  // namespace
