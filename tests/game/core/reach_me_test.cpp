/*
 * Drives a marker component through its reach sequence one frame at a time and checks what is on
 * or off at each boundary. MarkerStage supplies the engine, the fade animator, the controller
 * instance and the canvas, while the markers come from the scene builder. A reach begins with a
 * Backspace tap or with a collider placed on the marker, and its effects are read back from active
 * flags, isReached, the animator's bool, the number of running sequences and the error count.
 * Checks come in pairs, one frame before a boundary and one on it, so a step that moves by a
 * single frame fails.
 */
#include "game/core/reach_me.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/media/animation.h"
#include "engine/physics/physics.h"
#include "engine/platform/input.h"
#include "engine/ui/ui.h"
#include "game/core/gameplay_controller.h"
#include "game/world/target_indicator.h"
#include "scenes/marker_piece.h"
#include "support/console_lines.h"

using engine::Ref;
using engine::SceneObject;

namespace {

// A dyadic frame, so sums of frames hit whole seconds exactly.
constexpr double kFrame = 0.125;

using testing_support::error_count;

// A level's markers without the level: a real controller for the fade steps (its object off, so only the
// fade is used), a canvas for the pointers, and markers from the scene piece.
struct MarkerStage {
    // Declared first, so the engine exists before the constructor body creates any object in it.
    // The raw pointers below refer to objects of this engine and own nothing.
    engine::Engine e;
    engine::Animator* fade = nullptr;
    SceneObject* controller = nullptr;
    SceneObject* canvas = nullptr;

    MarkerStage() {
        engine::console::clear();
        controller = &engine::create_object("GameplayController");
        // Goes off before the component is added, so the controller never sits on an active
        // object.
        controller->set_active(false);
        auto& c = controller->add_component<GameplayController>();
        fade = &engine::create_object("Fade").add_component<engine::Animator>();
        c._anim_ScreenFadding = *fade;
        // The static outlives a stage, so every new stage points it at its own controller. The
        // animator is wired just before, because the fade steps reach it through this instance.
        GameplayController::instance = Ref<GameplayController>(c);
        canvas = &engine::ui::create_canvas("Canvas").object();
    }

    // A marker switched on and given one frame to settle.
    ReachMe& marker(engine::Vector3 at, scenes::MarkerOptions o = {}) {
        // The builder hands the marker back inactive, with 2 as its radius, so it has to be
        // switched on here. A test that wants an idle marker calls the builder directly.
        SceneObject& m = scenes::build_marker(at, 2, o);
        m.set_active(true);
        frame();
        return *m.get_component<ReachMe>();
    }
    // Something with a body whose collider sits on `collider_name` (the body's own object or its child).
    SceneObject& visitor(engine::Vector3 at, const std::string& body_name, const std::string& collider_name) {
        SceneObject& body = engine::create_object(body_name);
        body.transform().set_position(at);
        // A kinematic body is not moved by gravity, so the visitor stays exactly where the test
        // put it.
        body.add_component<engine::Rigidbody>().set_kinematic(true);
        SceneObject* holder = &body;
        if (collider_name != body_name) {
            holder = &engine::create_object(collider_name);
            // The child keeps a zero local offset and so lands on the body. Left at the world
            // origin, it would miss a marker at (5, 0, 5).
            holder->transform().set_parent(&body.transform(), false);
        }
        holder->add_component<engine::SphereCollider>(0.5f);
        return *holder;
    }
    void frame() { e.step(kFrame); }
    void seconds(double s) { e.run_seconds(s, kFrame); }
    void backspace() { e.input().tap(engine::Key::Backspace); }
    // True from the first fade step until the fade back, so it also shows a sequence that ended
    // between the two.
    bool fading() const { return fade->get_bool("isfadding"); }
};

SceneObject& ring_of(ReachMe& r) {
    // The ring is found by position, not by name. The builder has to keep it as child 0, which the
    // scene piece test pins down.
    return r.transform().child(0).object();
}

// --- The reached sequence ---------------------------------------------------------------------------------

TEST(ReachMeReached, HidesThenFadesSwitchesFollowUpsFadesBackAndGoesOffAfterTwoSeconds) {
    for (bool full : {true, false}) {
        SCOPED_TRACE(full ? "pointer and follow-up objects" : "no pointer, empty lists");
        MarkerStage s;
        SceneObject& after = engine::create_object("Hose");
        // Hose starts off and Barrier starts on, the opposite of what the lists should leave, so
        // both switches are visible.
        after.set_active(false);
        SceneObject& gone = engine::create_object("Barrier");
        scenes::MarkerOptions o;
        if (full) {
            o.canvas = s.canvas;
            o.after_reached = {after.ref()};
            o.disable_on_reach = {gone.ref()};
        }
        ReachMe& r = s.marker({0, 0, 0}, o);
        TargetIndicator* pointer = r.get_component<TargetIndicator>();
        ASSERT_EQ(pointer != nullptr, full);
        if (pointer) {
            EXPECT_TRUE(pointer->image->object().active_self());
        }
        EXPECT_TRUE(ring_of(r).active_self());
        EXPECT_FALSE(r.isReached);

        s.backspace();
        s.frame();
        EXPECT_TRUE(r.isReached);
        EXPECT_FALSE(ring_of(r).active_self());
        if (pointer) {
            EXPECT_FALSE(pointer->enabled());
            EXPECT_FALSE(pointer->image->object().active_self());
        }
        EXPECT_TRUE(s.fading());
        // Seven frames of 0.125 s, one short of the first second: the marker already looks
        // reached, but neither list has been applied.
        s.seconds(0.875);
        EXPECT_FALSE(after.active_self());
        EXPECT_TRUE(gone.active_self());

        s.seconds(kFrame);  // 1 s
        // The flag doubles as the expected value. With full lists Hose is on and Barrier off; with
        // empty lists both keep their starting state, Hose off and Barrier on.
        EXPECT_EQ(after.active_self(), full);
        EXPECT_EQ(gone.active_self(), !full);
        EXPECT_FALSE(s.fading());
        s.seconds(0.875);
        EXPECT_TRUE(r.object().active_self());

        s.seconds(kFrame);  // 2 s
        EXPECT_FALSE(r.object().active_self());
        EXPECT_TRUE(r.isReached);
        // The sequence switches off the very object it runs on, and nothing of it may stay behind.
        EXPECT_EQ(s.e.running_sequence_count(), 0u);
        EXPECT_EQ(error_count(), 0u);
    }
}

TEST(ReachMeReached, OnlyAColliderWhoseOwnObjectIsNamedDetectorIsIgnored) {
    struct Case {
        std::string body;
        std::string collider;
        bool reaches;
    };
    const std::vector<Case> cases = {
        {"Firefighter", "Firefighter", true},
        {"Detector", "Detector", false},
        {"Truck", "Detector", false},  // a sensor child of a vehicle
        {"Detector", "Bumper", true},  // only the collider's own object counts, not its owner
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body + "/" + c.collider);
        MarkerStage s;
        ReachMe& r = s.marker({5, 0, 5});
        // A sphere of radius 0.5 placed 0.5 above the marker's centre lies well inside its radius
        // of 2, so the overlap is certain and the name alone decides.
        s.visitor({5, 0.5f, 5}, c.body, c.collider);
        s.frame();
        EXPECT_EQ(r.isReached, c.reaches);
        // Longer than the two seconds a reach takes, so a reached marker is off by now and an
        // ignored one has had time to go wrong.
        s.seconds(3.0);
        EXPECT_EQ(r.object().active_self(), !c.reaches);
        // False in both outcomes: the fade has either come back or never begun.
        EXPECT_EQ(s.fading(), false);
        EXPECT_EQ(error_count(), 0u);
    }
}

// isReached does not block a new entry, so the same marker runs two sequences. Switching the
// marker off at 2 s ends both. A second entry at 0.5 s fades back at 1.5 s, in time; one at 1.25 s
// would fade back at 2.25 s, so the screen stays faded.
TEST(ReachMeReached, ASecondEntryDuringTheFadesIsEndedWhenTheFirstSwitchesTheMarkerOff) {
    struct Case {
        double delay;        // of the second entry after the first, s
        bool fading_at_end;  // a late second entry has faded in but never back out
    };
    for (const Case& c : std::vector<Case>{{0, false}, {0.5, false}, {1.25, true}}) {
        SCOPED_TRACE(c.delay);
        MarkerStage s;
        SceneObject& after = engine::create_object("Hose");
        after.set_active(false);
        scenes::MarkerOptions o;
        o.canvas = s.canvas;
        o.after_reached = {after.ref()};
        ReachMe& r = s.marker({0, 0, 0}, o);

        s.backspace();
        if (c.delay == 0) s.visitor({0, 0.5f, 0}, "Truck", "Bumper");  // enters in the same frame
        s.frame();
        if (c.delay > 0) {
            // The visitor appears one frame early so that the frame seeing it lands on the delay:
            // for 0.5 s, run 0.375 s, place it, then step 0.125 s.
            s.seconds(c.delay - kFrame);
            s.visitor({0, 0.5f, 0}, "Truck", "Bumper");
            s.frame();
        }
        EXPECT_EQ(s.e.running_sequence_count(), 2u);

        // Brings the clock to 1.875 s after the first entry whatever the delay was; for 0.5 s that
        // means another 1.375 s.
        s.seconds(1.875 - c.delay);
        EXPECT_TRUE(r.object().active_self());
        s.seconds(kFrame);  // 2 s after the first entry
        EXPECT_FALSE(r.object().active_self());
        EXPECT_EQ(s.e.running_sequence_count(), 0u);
        EXPECT_EQ(s.fading(), c.fading_at_end);
        EXPECT_TRUE(after.active_self());
        // Runs past the time when the second sequence would have finished, to show that it neither
        // resumes nor logs an error.
        s.seconds(2.0);
        EXPECT_EQ(error_count(), 0u);
    }
}

TEST(ReachMeReached, OneBackspaceReachesEveryActiveMarkerAndNoInactiveOne) {
    MarkerStage s;
    std::vector<ReachMe*> active;
    for (int i = 0; i < 3; ++i) active.push_back(&s.marker({10.0f * static_cast<float>(i), 0, 0}));
    // Built but never switched on, so the key must pass it by.
    ReachMe& idle = *scenes::build_marker({0, 0, 50}, 2).get_component<ReachMe>();

    s.backspace();
    s.frame();
    for (ReachMe* r : active) {
        EXPECT_TRUE(r->isReached);
    }
    EXPECT_FALSE(idle.isReached);
    EXPECT_EQ(s.e.running_sequence_count(), 3u);
    s.frame();
    EXPECT_EQ(s.e.running_sequence_count(), 3u) << "a key held past its frame starts nothing more";

    s.seconds(2.0);
    for (ReachMe* r : active) {
        EXPECT_FALSE(r->object().active_self());
    }
    EXPECT_EQ(s.e.running_sequence_count(), 0u);
    EXPECT_EQ(error_count(), 0u);
}

TEST(ReachMeReached, AFailingStepLeavesTheMarkerOnWithIsReachedAlreadyTrue) {
    enum class Fault { NoChild, NoController, MissingFollowUp };
    // The faults strike at successive steps: hiding the ring, starting the fade, then switching
    // the follow-ups. What is already changed in each case shows the order of those steps.
    for (Fault fault : {Fault::NoChild, Fault::NoController, Fault::MissingFollowUp}) {
        SCOPED_TRACE(static_cast<int>(fault));
        MarkerStage s;
        SceneObject& first = engine::create_object("First");
        first.set_active(false);
        SceneObject& later = engine::create_object("Later");
        ReachMe* r = nullptr;
        if (fault == Fault::NoChild) {
            r = &engine::create_object("Bare").add_component<ReachMe>();
        } else {
            scenes::MarkerOptions o;
            o.canvas = s.canvas;
            if (fault == Fault::MissingFollowUp) {
                SceneObject& dead = engine::create_object("Dead");
                o.after_reached = {first.ref(), dead.ref()};
                o.disable_on_reach = {later.ref()};
                // The reference is stored in the list before its object is destroyed, so the
                // sequence meets a dead entry after a live one.
                engine::destroy(dead);
            }
            r = &s.marker({0, 0, 0}, o);
        }
        if (fault == Fault::NoController) engine::destroy(*s.controller);
        // The bare marker did not go through marker(), so it gets its settling frame here.
        s.frame();

        s.backspace();
        s.frame();
        EXPECT_TRUE(r->isReached);
        s.seconds(3.0);
        EXPECT_TRUE(r->object().active_self());
        EXPECT_EQ(error_count(), 1u);
        EXPECT_EQ(s.e.running_sequence_count(), 0u);
        switch (fault) {
            case Fault::NoChild:
                // Hiding the ring comes before the fade, so without a child the screen is never
                // touched.
                EXPECT_FALSE(s.fading());
                break;
            case Fault::NoController:
                EXPECT_FALSE(ring_of(*r).active_self());
                EXPECT_FALSE(r->get_component<TargetIndicator>()->enabled());
                break;
            case Fault::MissingFollowUp:
                // The live entry before the dead one is applied. The disable list and the fade
                // back come after it and are not reached, so Later stays on and the screen stays
                // faded.
                EXPECT_TRUE(first.active_self());
                EXPECT_TRUE(later.active_self());
                EXPECT_TRUE(s.fading());
                break;
        }
    }
}

// --- The scene piece --------------------------------------------------------------------------------------

TEST(MarkerPiece, BuildsAnInactiveTriggerOnTheTriggerLayerWithTheRingFirst) {
    MarkerStage s;
    SceneObject& spawn = engine::create_object("Spawn");
    scenes::MarkerOptions o;
    o.name = "Objective3";
    o.canvas = s.canvas;
    o.box_volume = true;
    o.task = PlayerAction::Actions::Truck;
    o.next_spawn = spawn.transform();
    SceneObject& m = scenes::build_marker({3, 0, 4}, 1.5f, o);
    EXPECT_FALSE(m.active_self());
    EXPECT_EQ(m.name(), "Objective3");
    EXPECT_EQ(m.layer(), engine::layer_by_name("Trigger"));
    EXPECT_EQ(m.transform().position(), (engine::Vector3{3, 0, 4}));
    auto* box = m.get_component<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->is_trigger());
    // The edge is twice the radius: 1.5 gives 3 on each axis.
    EXPECT_EQ(box->size(), (engine::Vector3{3, 3, 3}));
    ASSERT_GE(m.transform().child_count(), 1);
    EXPECT_EQ(m.transform().child(0).object().name(), "Ring");
    EXPECT_NE(m.transform().child(0).object().get_component<engine::Shape>(), nullptr);
    auto* pointer = m.get_component<TargetIndicator>();
    ASSERT_NE(pointer, nullptr);
    // The pointer stays hidden while its marker is inactive.
    EXPECT_FALSE(pointer->image->object().active_self());
    ReachMe& r = *m.get_component<ReachMe>();
    EXPECT_EQ(r.Task, PlayerAction::Actions::Truck);
    EXPECT_EQ(r.NextSpawnPosition, Ref<engine::Transform>(spawn.transform()));

    // A sphere by default; a radius that is no size at all is raised to the minimum.
    SceneObject& tiny = scenes::build_marker({0, 0, 0}, -4, {});
    ASSERT_NE(tiny.get_component<engine::SphereCollider>(), nullptr);
    EXPECT_FLOAT_EQ(tiny.get_component<engine::SphereCollider>()->radius(), scenes::kMinMarkerRadius);
    // Without a canvas in the options the builder adds no pointer.
    EXPECT_EQ(tiny.get_component<TargetIndicator>(), nullptr);
    s.frame();
    EXPECT_EQ(error_count(), 0u);
}

}  // namespace
