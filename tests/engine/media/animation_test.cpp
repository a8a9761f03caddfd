/*
 * Drives animator parameters, the two-bone and multi-parent constraints and the cut-scene director
 * through a real engine and reads their state back. Constraint blends and director playback
 * advance only when a test steps e_, while parameters, weights and activation take effect within
 * the call itself. Refused calls show up as console warnings or errors, so the fixture clears the
 * console around each test and the tests count entries. Director tests get their object switched
 * off from make_director, and activating it is what normally starts playback.
 */
#include "engine/media/animation.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/engine.h"

namespace console = engine::console;
using engine::Animator;
using engine::ConstraintSource;
using engine::Director;
using engine::DirectorEnd;
using engine::DirectorState;
using engine::MultiParentConstraint;
using engine::ParameterKind;
using engine::Quaternion;
using engine::TwoBoneIKConstraint;
using engine::Vector3;

namespace {

class AnimationTest : public ::testing::Test {
  protected:
    // The console is reached through free functions and not through e_, so a new fixture alone
    // would not reset its counts.
    void SetUp() override { console::clear(); }
    void TearDown() override { console::clear(); }

    engine::Engine e_;
};

// The tolerance is absolute and applies to each component by itself, so it suits coordinates of
// the size used here and unit directions.
void expect_near(Vector3 got, Vector3 want) {
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
}

// --- Animator ----------------------------------------------------------------------------------------------

// What each getter reads for the name "p" after a few writes.
TEST_F(AnimationTest, AnimatorParameterTable) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        // A plain function pointer would not do, because the non-finite row captures nan.
        std::function<void(Animator&)> writes;
        bool has;
        bool b;
        float f;
        int i;
        bool trigger;
    };
    // Each row gives what all the getters read for "p" after its writes. A getter of another kind
    // than the stored one reads its default: after set_int("p", -7) the parameter exists, yet the
    // bool is false and the float is 0.
    const std::vector<Case> cases = {
        {"unknown reads defaults", [](Animator&) {}, false, false, 0, 0, false},
        {"bool", [](Animator& a) { a.set_bool("p", true); }, true, true, 0, 0, false},
        {"float", [](Animator& a) { a.set_float("p", 2.5f); }, true, false, 2.5f, 0, false},
        {"int", [](Animator& a) { a.set_int("p", -7); }, true, false, 0, -7, false},
        {"trigger", [](Animator& a) { a.set_trigger("p"); }, true, false, 0, 0, true},
        {"trigger reset",
         [](Animator& a) {
             a.set_trigger("p");
             a.reset_trigger("p");
         },
         true, false, 0, 0, false},
        {"reset of unknown creates nothing", [](Animator& a) { a.reset_trigger("p"); }, false, false, 0, 0,
         false},
        {"reset of a bool leaves it",
         [](Animator& a) {
             a.set_bool("p", true);
             a.reset_trigger("p");
         },
         true, true, 0, 0, false},
        {"another kind replaces it",
         [](Animator& a) {
             a.set_bool("p", true);
             a.set_float("p", 1.5f);
         },
         true, false, 1.5f, 0, false},
        {"non-finite float ignored",
         [nan](Animator& a) {
             a.set_float("p", 1.0f);
             a.set_float("p", nan);
         },
         true, false, 1.0f, 0, false},
        {"other names untouched", [](Animator& a) { a.set_int("q", 3); }, false, false, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets its own animator, so parameters written by earlier rows cannot leak in.
        auto& a = engine::create_object("Model").add_component<Animator>();
        c.writes(a);
        EXPECT_EQ(a.has_parameter("p"), c.has);
        EXPECT_EQ(a.get_bool("p"), c.b);
        EXPECT_FLOAT_EQ(a.get_float("p"), c.f);
        EXPECT_EQ(a.get_int("p"), c.i);
        EXPECT_EQ(a.get_trigger("p"), c.trigger);
    }
}

TEST_F(AnimationTest, AnimatorTriggerConsumedOnceAndKindsReported) {
    auto& a = engine::create_object("Fade").add_component<Animator>();
    a.set_enabled(false);  // parameters still work on a disabled animator
    a.set_trigger("go");
    a.set_bool("isfadding", true);
    EXPECT_EQ(a.parameter_kind("go"), ParameterKind::Trigger);
    EXPECT_EQ(a.parameter_kind("isfadding"), ParameterKind::Bool);
    EXPECT_FALSE(a.parameter_kind("missing").has_value());
    EXPECT_TRUE(a.consume_trigger("go"));
    EXPECT_FALSE(a.consume_trigger("go"));
    // A bool that is true does not count as a set trigger: consuming it returns false and leaves
    // it true.
    EXPECT_FALSE(a.consume_trigger("isfadding"));
    EXPECT_TRUE(a.get_bool("isfadding"));
    // Consuming clears the trigger but keeps the parameter, and asking for "missing" adds none, so
    // "go" and "isfadding" remain.
    EXPECT_EQ(a.parameter_count(), 2);

    EXPECT_EQ(a.state(), "");
    a.set_state("Climb");
    EXPECT_EQ(a.state(), "Climb");
}

// --- Two-bone IK -------------------------------------------------------------------------------------------

TEST_F(AnimationTest, IkWeightIsClamped) {
    auto& ik = engine::create_object("Hand").add_component<TwoBoneIKConstraint>();
    EXPECT_FLOAT_EQ(ik.weight(), 1.0f);
    // Infinity clamps to the upper end like 3.0, but NaN has to be handled on its own: comparisons
    // with it are false, so a plain min/max clamp could let it through. It counts as 0.
    const std::vector<std::pair<float, float>> cases = {{0.25f, 0.25f},
                                                        {0.0f, 0.0f},
                                                        {1.0f, 1.0f},
                                                        {-0.5f, 0.0f},
                                                        {3.0f, 1.0f},
                                                        {std::numeric_limits<float>::infinity(), 1.0f},
                                                        {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (auto [in, want] : cases) {
        SCOPED_TRACE(in);
        ik.set_weight(in);
        EXPECT_FLOAT_EQ(ik.weight(), want);
    }
}

TEST_F(AnimationTest, IkTargetReadsAbsentOnceDestroyed) {
    auto& ik = engine::create_object("Hand").add_component<TwoBoneIKConstraint>();
    auto& hose = engine::create_object("Hose");
    ik.set_target(&hose.transform());
    ik.set_hint(&engine::create_object("Elbow").transform());
    EXPECT_EQ(ik.target().get(), &hose.transform());
    engine::destroy(hose);
    // The target reads absent straight after destroy, with no frame stepped in between. From here
    // on hose is a dangling reference, which is why only the constraint is asked.
    EXPECT_FALSE(ik.target());
    EXPECT_TRUE(ik.hint());
}

// --- Multi-parent ------------------------------------------------------------------------------------------

// Three candidate parents: ground at the origin facing forward, hand at x 10 turned 90 degrees, back up at
// y 10 turned 180 degrees.
class MultiParentTest : public AnimationTest {
  protected:
    // The order of the add_source calls fixes the indices the tests use: 0 ground, 1 hand, 2 back.
    // The weights start at 0, and the tool starts at (3, 3, 3), a place none of the blends below
    // produces, so that position means the constraint has not moved it.
    void SetUp() override {
        AnimationTest::SetUp();
        ground_ = &make("Ground", {0, 0, 0}, 0);
        hand_ = &make("Hand", {10, 0, 0}, 90);
        back_ = &make("Back", {0, 10, 0}, 180);
        auto& tool = engine::create_object("Axe");
        tool.transform().set_position({3, 3, 3});
        con_ = &tool.add_component<MultiParentConstraint>();
        con_->add_source(ground_, 0);
        con_->add_source(hand_, 0);
        con_->add_source(back_, 0);
    }
    // The returned transform belongs to its object. The fixture keeps plain pointers to it, so
    // hand_ must not be used once its object has been destroyed.
    static engine::Transform& make(const char* name, Vector3 at, float yaw) {
        auto& t = engine::create_object(name).transform();
        t.set_position(at);
        t.set_rotation(Quaternion::euler(0, yaw, 0));
        return t;
    }
    // Read in degrees from the constrained tool, not from a source.
    float yaw() const { return con_->transform().rotation().euler_angles().y; }

    engine::Transform* ground_ = nullptr;
    engine::Transform* hand_ = nullptr;
    engine::Transform* back_ = nullptr;
    MultiParentConstraint* con_ = nullptr;
};

TEST_F(MultiParentTest, MovesToTheWeightedBlend) {
    struct Case {
        const char* what;
        std::vector<float> weights;
        Vector3 position;
        float yaw;
    };
    // Weights are clamped to 0..1 and then shared out by their sum: {1, 1, 0} gives ground and
    // hand a half each, so x = (0 + 10) / 2 = 5 and yaw = 45. With {-1, 1, 0} the ground counts as
    // 0 and the hand takes the whole blend.
    const std::vector<Case> cases = {
        {"ground only", {1, 0, 0}, {0, 0, 0}, 0},
        {"hand only", {0, 1, 0}, {10, 0, 0}, 90},
        {"halfway", {1, 1, 0}, {5, 0, 0}, 45},
        {"a quarter ground", {0.25f, 0.75f, 0}, {7.5f, 0, 0}, 67.5f},
        {"over 1 clamps", {0, 5, 0}, {10, 0, 0}, 90},
        {"negative counts as 0", {-1, 1, 0}, {10, 0, 0}, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All three weights are written for each row, so nothing is left over from the row before.
        for (int i = 0; i < 3; ++i) con_->set_source_weight(i, c.weights[i]);
        e_.step(1.0 / 60);
        expect_near(con_->transform().position(), c.position);
        EXPECT_NEAR(yaw(), c.yaw, 1e-3f);
    }
}

TEST_F(MultiParentTest, StaysPutWithoutWeightOrWhenDisabled) {
    e_.step(1.0 / 60);  // every weight 0
    expect_near(con_->transform().position(), {3, 3, 3});

    // The weight is set before the constraint is switched off, so applying it inside the setter
    // would already show as a move to (10, 0, 0).
    con_->set_source_weight(1, 1);
    con_->set_enabled(false);
    e_.step(1.0 / 60);
    expect_near(con_->transform().position(), {3, 3, 3});

    con_->set_enabled(true);
    // No frame runs between enabling and destroying. One step there would take the tool to the
    // hand and the final check would fail. With the source gone its weight no longer counts, which
    // leaves the total at 0.
    engine::destroy(hand_->object());  // the only weighted source is gone
    e_.step(1.0 / 60);
    expect_near(con_->transform().position(), {3, 3, 3});
}

// How the tool switch writes weights: copy the sources, edit, hand them back.
TEST_F(MultiParentTest, EditedCopyOfTheSourcesIsWrittenBack) {
    engine::Array<ConstraintSource> sources = con_->sources();
    sources[2].weight = 1;
    sources[0].weight = 7;
    EXPECT_FLOAT_EQ(con_->source_weight(2), 0) << "a copy, until handed back";
    // The weight of 7 is clamped to 1 here, so ground and back share the blend equally: y = (0 +
    // 10) / 2 = 5. Without the clamp ground would hold 7/8 and y would be 1.25.
    con_->set_sources(sources);
    EXPECT_FLOAT_EQ(con_->source_weight(0), 1) << "clamped when handed back";
    e_.step(1.0 / 60);
    expect_near(con_->transform().position(), {0, 5, 0});
}

TEST_F(MultiParentTest, SourceIndexOutsideTheListThrows) {
    // With three sources, 3 is the first index past the end. Neither bad call grows or shrinks the
    // list.
    EXPECT_THROW(con_->source_weight(3), engine::MissingReference);
    EXPECT_THROW(con_->set_source_weight(-1, 1), engine::MissingReference);
    EXPECT_EQ(con_->source_count(), 3);
}

// A source moved by a frame call is followed in the same frame.
struct Carrier : engine::Component {
    Vector3 to;
    // Writes the position in every frame, so the source moves during the same step in which the
    // constraint reads it.
    void on_frame() override { transform().set_position(to); }
};

TEST_F(MultiParentTest, FollowsASourceMovedEarlierInTheFrame) {
    auto& carrier = hand_->object().add_component<Carrier>();
    carrier.to = {20, 1, 0};
    con_->set_source_weight(1, 1);
    // A single step is the point of the test. If the constraint ran before the frame calls, it
    // would still read the hand at (10, 0, 0) and trail by one frame.
    e_.step(1.0 / 60);
    expect_near(con_->transform().position(), {20, 1, 0});
}

// --- Director ----------------------------------------------------------------------------------------------

// A cut-scene object authored off, as the levels have them.
Director& make_director(double seconds) {
    auto& o = engine::create_object("Cutscene");
    // The object goes off before the component is added. Play-on-wake is on unless a test turns it
    // off, so a director added to an active object could start before the test has configured it.
    o.set_active(false);
    return o.add_component<Director>(seconds);
}

TEST_F(AnimationTest, DirectorPlaysWhenItsObjectComesOnAndStopsAtItsEnd) {
    for (DirectorEnd mode : {DirectorEnd::Reset, DirectorEnd::Hold}) {
        SCOPED_TRACE(mode == DirectorEnd::Hold ? "hold" : "reset");
        Director& d = make_director(2.0);
        d.set_end_mode(mode);
        EXPECT_EQ(d.state(), DirectorState::Stopped);
        // Time that passes while the object is off must not count: the clock still reads 0 after
        // activation.
        e_.run_seconds(0.5);
        d.object().set_active(true);
        // Activation starts playback inside the call, before a frame is stepped.
        EXPECT_EQ(d.state(), DirectorState::Playing);
        EXPECT_DOUBLE_EQ(d.time(), 0);

        e_.run_seconds(1.0);
        EXPECT_TRUE(d.is_playing());
        EXPECT_NEAR(d.time(), 1.0, 1e-6);
        // 1.0 + 1.05 = 2.05 s takes it past its length of 2.0 s. Hold leaves the clock on the
        // length itself and not on the overshoot, while Reset takes it back to 0.
        e_.run_seconds(1.05);
        EXPECT_EQ(d.state(), DirectorState::Stopped);
        EXPECT_DOUBLE_EQ(d.time(), mode == DirectorEnd::Hold ? 2.0 : 0.0);
    }
}

TEST_F(AnimationTest, DirectorSwitchedOffMidPlayStops) {
    Director& d = make_director(5.0);
    d.object().set_active(true);
    e_.run_seconds(1.0);
    d.object().set_active(false);
    EXPECT_EQ(d.state(), DirectorState::Stopped);
    // Switching off is a stop and not a pause: the position is lost, and the later activation
    // counts from 0, giving 0.5 after half a second.
    EXPECT_DOUBLE_EQ(d.time(), 0);
    e_.run_seconds(1.0);
    EXPECT_FALSE(d.is_playing());

    d.object().set_active(true);  // on again: from the start
    e_.run_seconds(0.5);
    EXPECT_NEAR(d.time(), 0.5, 1e-6);
    d.set_enabled(false);
    EXPECT_EQ(d.state(), DirectorState::Stopped);
}

TEST_F(AnimationTest, DirectorWithoutPlayOnWakeStaysStopped) {
    Director& d = make_director(1.0);
    // Has to come before the activation, since that is when the flag decides whether playback
    // starts.
    d.set_play_on_wake(false);
    d.object().set_active(true);
    EXPECT_FALSE(d.is_playing());
    d.play();
    EXPECT_TRUE(d.is_playing());
}

TEST_F(AnimationTest, DirectorThatIsOffRefusesToPlay) {
    Director& d = make_director(1.0);
    // The object is still off, so the call is refused with a warning instead of being remembered
    // for later.
    d.play();
    EXPECT_FALSE(d.is_playing());
    EXPECT_EQ(console::count(console::Level::Warning), 1u);
    // A negative length is logged as an error and the old length stays. Warnings and errors are
    // counted separately, so the earlier warning does not add to this count.
    d.set_duration(-1);
    EXPECT_DOUBLE_EQ(d.duration(), 1.0);
    EXPECT_EQ(console::count(console::Level::Error), 1u);
}

TEST_F(AnimationTest, DirectorRunsOnGameTime) {
    Director& d = make_director(10.0);
    d.object().set_active(true);
    e_.set_time_scale(0.001);
    // 100 real seconds in frames of 0.5 s make 200 frames of 0.0005 game seconds each, 0.1 s in
    // total. Counting real time would have ended this 10 s director long ago.
    e_.run_seconds(100.0, 0.5);
    EXPECT_NEAR(d.time(), 0.1, 1e-6);
    EXPECT_TRUE(d.is_playing());
}

// A sequence that waits for the cut-scene to leave the playing state, as the level framework does.
struct CutsceneRunner : engine::Component {
    engine::Ref<Director> director;
    // Stays at -1 if the wait does not end, which then fails the check on the elapsed time.
    double ended_at = -1;
    engine::Sequence run() {
        director->object().set_active(true);
        // The lambda captures this, so the component has to live as long as the wait does.
        co_await engine::wait_while([this] { return director->is_playing(); });
        ended_at = engine::Time::now();
        director->object().set_active(false);
    }
};

TEST_F(AnimationTest, SequenceWaitingOnADirectorEndsInTheFrameItStops) {
    Director& d = make_director(1.0);
    auto& runner = engine::create_object("Level").add_component<CutsceneRunner>();
    runner.director = &d;
    const double began = e_.game_time();
    runner.start_sequence(runner.run());
    // In frames of 0.1 s the director stops 1.0 s after the start. A sequence that noticed it one
    // frame late would record 1.1.
    e_.run_seconds(1.2, 0.1);
    EXPECT_NEAR(runner.ended_at - began, 1.0, 1e-6);
    EXPECT_FALSE(d.object().active_self());
}

TEST_F(AnimationTest, DirectorActionsFireOnceInTimeOrder) {
    Director& d = make_director(1.0);
    std::vector<std::string> fired;
    // Actions are added out of order on purpose. They fire by time, and two at the same time keep
    // the order in which they were added, so "half" comes before "half again". An action exactly
    // at the length still fires, but one beyond it at 1.5 does not.
    d.add_action(0.5, [&] { fired.push_back("half"); });
    d.add_action(1.5, [&] { fired.push_back("past the end"); });
    d.add_action(0.0, [&] { fired.push_back("start"); });
    d.add_action(1.0, [&] { fired.push_back("end"); });
    d.add_action(0.5, [&] { fired.push_back("half again"); });
    d.add_action(0.2, [&] { throw std::runtime_error("broken cue"); });

    d.object().set_active(true);
    e_.run_seconds(0.3);
    EXPECT_EQ(fired, (std::vector<std::string>{"start"}));
    // The error from the action at 0.2 is caught and logged, and playback goes on to the later
    // actions.
    EXPECT_EQ(console::count(console::Level::Error), 1u) << "the throwing action ends alone";
    e_.run_seconds(1.0);
    EXPECT_EQ(fired, (std::vector<std::string>{"start", "half", "half again", "end"}));
    EXPECT_FALSE(d.is_playing());

    fired.clear();  // a second play fires them all again
    // The object is still on after the director reached its end, so a direct play() is accepted
    // and starts again from 0.
    d.play();
    e_.run_seconds(1.1);
    EXPECT_EQ(fired, (std::vector<std::string>{"start", "half", "half again", "end"}));
}

// Later actions of the same frame must not run once an action has switched off or destroyed the director.
TEST_F(AnimationTest, DirectorActionThatEndsItEndsTheRest) {
    struct Case {
        const char* what;
        void (*end)(Director&);
    };
    const std::vector<Case> cases = {
        {"switched off", [](Director& d) { d.object().set_active(false); }},
        {"destroyed", [](Director& d) { engine::destroy(d.object()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Director& d = make_director(2.0);
        // In the second row d dangles after the run, so the outcome is read through this
        // reference, which turns absent when the director is destroyed.
        engine::Ref<Director> ref = &d;
        int later = 0;
        d.add_action(0.5, [&d, &c] { c.end(d); });
        // Shares its time with the ending action, so both are due in the same frame. The one at
        // 1.0 covers the frames after it.
        d.add_action(0.5, [&] { ++later; });
        d.add_action(1.0, [&] { ++later; });
        d.object().set_active(true);
        e_.run_seconds(2.5);
        // The absent reference is tested first, so is_playing() is not called on a destroyed
        // director.
        EXPECT_FALSE(ref && ref->is_playing());
        EXPECT_EQ(later, 0);
    }
}

TEST_F(AnimationTest, DirectorActionAddedForATimeAlreadyPassedWaitsForTheNextPlay) {
    Director& d = make_director(1.0);
    int count = 0;
    d.object().set_active(true);
    e_.run_seconds(0.5);
    // The clock is already at 0.5, so an action for 0.25 is neither run at once nor caught up on
    // in this play. The replay passes 0.25 within its first 0.3 s and fires it once.
    d.add_action(0.25, [&] { ++count; });
    e_.run_seconds(0.6);
    EXPECT_EQ(count, 0);
    d.play();
    e_.run_seconds(0.3);
    EXPECT_EQ(count, 1);
}

// The path track flies its target through the keys: exactly on each key at its time, smoothly between
// them, held at the ends, and looking at the look-at curve.
TEST_F(AnimationTest, DirectorPathPutsItsTargetOnEachKeyAndLooksAlongIt) {
    Director& d = make_director(4.0);
    auto& camera = engine::create_object("Camera");
    // Each key is a time, a position and a look-at point. The keys have to be sorted by time on
    // the way in, or the path would start at (40, 10, 0).
    d.set_path(camera.transform(), {{4, {40, 10, 0}, {40, 0, 20}},
                                    {0, {0, 10, 0}, {0, 0, 20}},
                                    {2, {20, 10, 0}, {20, 0, 20}}});  // out of order on purpose
    EXPECT_EQ(d.path_key_count(), 3);
    d.object().set_active(true);
    expect_near(camera.transform().position(), {0, 10, 0});  // on the path from the first frame
    struct Case {
        double run;  // further seconds
        Vector3 at;
    };
    const Case cases[] = {{2.0, {20, 10, 0}}, {2.0, {40, 10, 0}}};
    for (const Case& c : cases) {
        // 0.125 is exact in binary, so 16 frames add up to exactly 2 s and the sample falls on the
        // key itself.
        e_.run_seconds(c.run, 0.125);
        expect_near(camera.transform().position(), c.at);
        // The look-at point shares the key's x, so the direction is (0, -10, 20) before scaling,
        // about (0, -0.447, 0.894) after it.
        const Vector3 look = (Vector3{c.at.x, 0, 20} - c.at).normalized();
        expect_near(camera.transform().forward(), look);
    }
    // Between keys the curve passes through the straight line here (evenly spaced keys on a line).
    const auto mid = d.sample_path(1.0);
    ASSERT_TRUE(mid.has_value());
    expect_near(mid->position, {10, 10, 0});
    // Times outside the keys are held at the first or last key and not extrapolated.
    expect_near(d.sample_path(-5)->position, {0, 10, 0});
    expect_near(d.sample_path(50)->position, {40, 10, 0});
    EXPECT_FALSE(d.is_playing());
}

TEST_F(AnimationTest, DirectorPathRefusesNonFiniteKeysAndClearsOnAnEmptyList) {
    Director& d = make_director(1.0);
    auto& camera = engine::create_object("Camera");
    d.set_path(camera.transform(), {{0, {1, 2, 3}, {0, 0, 0}}});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // One NaN component refuses the whole list, so the path is not left half replaced.
    d.set_path(camera.transform(), {{0, {nan, 0, 0}, {0, 0, 0}}});
    EXPECT_EQ(console::count(console::Level::Error), 1u);
    EXPECT_EQ(d.path_key_count(), 1) << "the old path stays";
    // An empty list is a valid way to remove the path, unlike the refused one above.
    d.set_path(camera.transform(), {});
    EXPECT_EQ(d.path_key_count(), 0);
    EXPECT_FALSE(d.sample_path(0).has_value());
    d.object().set_active(true);
    e_.run_seconds(0.5);
    // Had the first path survived, the camera would stand at (1, 2, 3). This also shows that
    // set_path does not move its target while the director is off.
    expect_near(camera.transform().position(), {0, 0, 0});  // nothing moves it
}

}  // namespace
