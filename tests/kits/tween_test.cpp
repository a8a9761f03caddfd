/*
 * Checks the tween service by stepping an engine at a fixed frame length and looking at values,
 * callbacks and console errors. Delayed calls and tweens wait for the engine's late step:
 * scheduling does no work by itself, and time comes from either scaled game time or unscaled real
 * time. Handles and call ids tell whether something is still pending. Work bound to a destroyed
 * object is dropped without a callback or an error. Several tests build engines of their own to
 * get a fresh clock or scenes, while TweenTest brings a ready one.
 */
#include "kits/tween/tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/ui/ui.h"
#include "support/engine_fixture.h"
#include "support/frames.h"

namespace tw = kits::tween;
using engine::Quaternion;
using engine::Vector3;

namespace {

using testing_support::kFrame;

class TweenTest : public testing_support::EngineTest {};

// Runs `hook` when its object starts, like a scene component scheduling work.
class StartHook : public engine::Component {
  public:
    explicit StartHook(std::function<void()> hook) : hook_(std::move(hook)) {}
    void on_start() override { hook_(); }

  private:
    std::function<void()> hook_;
};

// Builds a new canvas on each call. The start amount is set before the image is handed back, so a
// tween made next starts from fill. The image belongs to its scene object; destroying that object
// ends the reference.
engine::Image& make_image(float fill) {
    engine::Canvas& canvas = engine::ui::create_canvas("Canvas");
    engine::UiRect& rect = engine::ui::create_element("Bar", canvas.object());
    auto& image = rect.object().add_component<engine::Image>();
    image.set_fill(engine::ImageFill::Horizontal);
    image.set_fill_amount(fill);
    return image;
}

float yaw_of(const engine::Transform& t) {
    return t.euler_angles().y;
}

// --- Delayed calls -----------------------------------------------------------------------------------------

TEST(TweenDelayedCall, FiresOnItsOwnClockWhateverTheTimeScale) {
    struct Case {
        const char* name;
        bool real_time;
        double scale;
        double delay;
        double expected_real;  // real seconds after which it must have fired, and not a frame before
    };
    // Game time needs delay / scale real seconds: 1.0 / 0.5 = 2.0 and 1.0 / 2.0 = 0.5. Real time
    // ignores the scale, so there the delay itself is expected, even at 0.001.
    const std::vector<Case> cases = {
        {"real time under the pause scale", true, 0.001, 1.0, 1.0},
        {"real time at normal speed", true, 1.0, 0.5, 0.5},
        {"game time slowed down", false, 0.5, 1.0, 2.0},
        {"game time sped up", false, 2.0, 1.0, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Engine e;
        e.set_time_scale(c.scale);
        int fired = 0;
        double fired_at = -1;
        const tw::CallId id = tw::delayed_call(
            c.delay,
            [&] {
                ++fired;
                fired_at = e.real_time();
            },
            c.real_time);
        EXPECT_NE(id, 0u);
        e.run_seconds(c.expected_real - kFrame, kFrame);
        EXPECT_EQ(fired, 0) << "one frame early";
        // Three frames leave room for rounding in the frame count; the precise check is fired_at,
        // which must lie within half a frame of the expected time.
        e.run_seconds(3 * kFrame, kFrame);
        EXPECT_EQ(fired, 1);
        EXPECT_NEAR(fired_at, c.expected_real, kFrame * 0.5);
        e.run_seconds(2.0, kFrame);
        EXPECT_EQ(fired, 1) << "a delayed call runs once";
    }
}

TEST(TweenDelayedCall, OutlivesTheSceneThatScheduledItAndDoesNothingOnceItsTargetIsGone) {
    engine::console::clear();
    engine::Engine e;
    std::vector<std::string> fired;  // what ran, with the scene active when it ran
    auto note = [&](std::string what) {
        // The text is copied because it is a parameter of note, gone when the call runs. The scene
        // name is read at that later moment, not when the call is scheduled.
        return [&, what] { fired.push_back(what + "@" + e.active_scene_name()); };
    };
    e.register_scene("Play", [&] {
        auto& hud = engine::create_object("Hud");
        hud.add_component<StartHook>([&, &hud = hud] {
            tw::delayed_call(1.0, note("untargeted real"), true);
            tw::delayed_call(0.002, note("untargeted game"), false);  // 2 s of real time at the pause scale
            tw::delayed_call(1.0, note("targeted on a scene object"), true, hud.ref());
            tw::delayed_call(1.0, note("targeted on a component"), true,
                             engine::Ref<StartHook>(hud.get_component<StartHook>()));
            tw::delayed_call(1.0, note("targeted on an empty ref"), true, engine::Ref<engine::SceneObject>());
            // The calls are already scheduled here and must keep their clocks through both the
            // slowdown and the scene change. Loading the other scene takes hud away and with it
            // the targets.
            engine::Time::set_scale(0.001);  // paused, as when the home button is pressed
            engine::load_scene("Loading");
        });
    });
    e.register_scene("Loading", [] { engine::create_object("Bar"); });
    ASSERT_TRUE(e.open_scene("Play"));
    e.run_seconds(0.5, kFrame);
    EXPECT_EQ(e.active_scene_name(), "Loading");
    EXPECT_TRUE(fired.empty());
    e.run_seconds(0.6, kFrame);
    // 1.1 s have passed, so the real-time calls of 1.0 s were due. The three with targets did not
    // run: hud went with its scene, and an empty ref counts as a target that is gone, not as no
    // target.
    EXPECT_EQ(fired, std::vector<std::string>{"untargeted real@Loading"});
    e.run_seconds(1.0, kFrame);
    EXPECT_EQ(fired, (std::vector<std::string>{"untargeted real@Loading", "untargeted game@Loading"}));
    // Dropped calls must leave the queue too, and without a console line.
    EXPECT_EQ(tw::TweenService::current().pending_call_count(), 0u);
    EXPECT_EQ(engine::console::count(engine::console::Level::Error), 0u);
    EXPECT_EQ(engine::console::count(engine::console::Level::Warning), 0u);
}

TEST_F(TweenTest, TargetThatLivesLetsTheCallRun) {
    auto& holder = engine::create_object("Holder");
    auto& hook = holder.add_component<StartHook>([] {});
    int runs = 0;
    tw::delayed_call(
        0.1, [&] { ++runs; }, false, hook);
    tw::delayed_call(
        0.1, [&] { ++runs; }, false, holder);
    auto& doomed = engine::create_object("Doomed");
    tw::delayed_call(
        0.1, [&] { ++runs; }, false, doomed);
    engine::destroy(doomed);
    engine_.run_seconds(0.2, kFrame);
    EXPECT_EQ(runs, 2);
}

TEST_F(TweenTest, CancelledCallNeverRunsAndCancelIsOneShot) {
    int a = 0, b = 0;
    const tw::CallId first = tw::delayed_call(0.5, [&] { ++a; });
    // A call may cancel another that is due in the same step.
    tw::CallId second = 0;
    // second is captured by reference because its id does not exist until the next statement. Both
    // calls are due in one step and this one, scheduled first, runs first, so cancelling has to
    // work while the service is running due calls.
    tw::delayed_call(0.1, [&] { EXPECT_TRUE(tw::cancel_call(second)); });
    second = tw::delayed_call(0.1, [&] { ++b; });
    EXPECT_TRUE(tw::TweenService::current().has_call(first));
    EXPECT_TRUE(tw::cancel_call(first));
    // The return value tells whether a pending call was removed: true once, then false. Id 0
    // stands for no call and is refused too.
    EXPECT_FALSE(tw::cancel_call(first));
    EXPECT_FALSE(tw::cancel_call(0));
    engine_.run_seconds(1.0, kFrame);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    EXPECT_FALSE(tw::TweenService::current().has_call(first));
}

TEST_F(TweenTest, ThrowingCallIsReportedOnceAndTheOthersStillRun) {
    int after = 0;
    tw::delayed_call(0.1, [] { throw std::runtime_error("boom"); });
    // Due in the same step as the throwing call, so it proves that the exception does not end the
    // step's work.
    tw::delayed_call(0.1, [&] { ++after; });
    engine_.run_seconds(0.5, kFrame);
    EXPECT_EQ(after, 1);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("boom"), std::string::npos);
}

TEST_F(TweenTest, ZeroDelayRunsInTheLateStepAndCannotLoopWithinOne) {
    int runs = 0;
    std::function<void()> again = [&] {
        ++runs;
        // A zero-delay call made while calls are running waits for the next late step. Running it
        // at once would never end, as each run schedules another.
        tw::delayed_call(0, again);
    };
    tw::delayed_call(-5, again);  // negative counts as zero
    EXPECT_EQ(runs, 0) << "never inside the call that scheduled it";
    engine_.step(kFrame);
    EXPECT_EQ(runs, 1);
    engine_.run_frames(3, kFrame);
    EXPECT_EQ(runs, 4) << "one a frame";
}

TEST_F(TweenTest, BadDelayOrEmptyCallbackSchedulesNothing) {
    EXPECT_EQ(tw::delayed_call(NAN, [] {}), 0u);
    EXPECT_EQ(tw::delayed_call(
                  INFINITY, [] {}, true),
              0u);
    EXPECT_EQ(tw::delayed_call(1, nullptr), 0u);
    // Three calls are refused but two errors are expected, so one refusal is quiet. The returned
    // id 0 tells the caller in all three cases.
    EXPECT_EQ(errors().size(), 2u);
    EXPECT_EQ(tw::TweenService::current().pending_call_count(), 0u);
}

// --- Fill tweens -------------------------------------------------------------------------------------------

TEST(TweenFill, CompletesOnTheChosenClockWithExactlyTheTarget) {
    struct Case {
        const char* name;
        bool real_time;
        double scale;
        double expected_real;
    };
    // A 2 s tween on game time takes 2 / scale real seconds, so half speed needs 4. On real time
    // it stays 2.
    const std::vector<Case> cases = {
        {"game time at normal speed", false, 1.0, 2.0},
        {"game time at half speed", false, 0.5, 4.0},
        {"real time at half speed", true, 0.5, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Engine e;
        e.set_time_scale(c.scale);
        engine::Image& bar = make_image(0.25f);
        int done = 0;
        double done_at = -1;
        tw::fill_to(bar, 1.0f, 2.0, {.real_time = c.real_time}).on_complete([&] {
            ++done;
            done_at = e.real_time();
        });
        e.run_seconds(c.expected_real / 2, kFrame);
        // Halfway from 0.25 to 1.0 is 0.25 + 0.75 / 2 = 0.625.
        EXPECT_NEAR(bar.fill_amount(), 0.625f, 0.01f) << "linear by default";
        e.run_seconds(c.expected_real / 2 - kFrame, kFrame);
        EXPECT_EQ(done, 0);
        EXPECT_LT(bar.fill_amount(), 1.0f);
        e.run_seconds(2 * kFrame, kFrame);
        EXPECT_EQ(done, 1);
        EXPECT_NEAR(done_at, c.expected_real, kFrame * 0.5);
        // Compared exactly: the last step must write the target itself, not an interpolated value
        // close to it.
        EXPECT_EQ(bar.fill_amount(), 1.0f);
        e.run_seconds(1.0, kFrame);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(tw::TweenService::current().active_tween_count(), 0u);
    }
}

TEST_F(TweenTest, EasedFillEndsExactlyOnATargetThatFloatsCannotReachByLerp) {
    engine::Image& bar = make_image(0.0f);
    tw::fill_to(bar, 0.3f, 1.0, {.ease = tw::Ease::OutQuad});
    engine_.run_seconds(0.25, kFrame);
    // At a quarter of the time a linear fill would stand at 0.25 * 0.3 = 0.075.
    EXPECT_GT(bar.fill_amount(), 0.25f * 0.3f) << "ease-out runs ahead of linear";
    engine_.run_seconds(1.0, kFrame);
    EXPECT_EQ(bar.fill_amount(), 0.3f);
}

TEST_F(TweenTest, FillOfADestroyedImageEndsSilently) {
    engine::Image& bar = make_image(0.0f);
    bool done = false;
    tw::TweenHandle h = tw::fill_to(bar, 1.0f, 2.0).on_complete([&] { done = true; });
    engine_.run_seconds(0.5, kFrame);
    engine::destroy(bar.object());
    engine_.run_seconds(3.0, kFrame);
    EXPECT_FALSE(done);
    EXPECT_FALSE(h.active());
    EXPECT_TRUE(errors().empty());
}

TEST_F(TweenTest, NewTweenOfTheSamePropertyTakesOver) {
    engine::Image& bar = make_image(0.0f);
    int first = 0, second = 0;
    tw::TweenHandle a = tw::fill_to(bar, 1.0f, 1.0).on_complete([&] { ++first; });
    engine_.run_seconds(0.5, kFrame);
    // Takes over at about 0.5, halfway through the first fill. The first tween ends at once and
    // its callback is dropped with it.
    tw::TweenHandle b = tw::fill_to(bar, 0.2f, 2.0).on_complete([&] { ++second; });
    EXPECT_FALSE(a.active());
    EXPECT_TRUE(b.active());
    engine_.run_seconds(3.0, kFrame);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(bar.fill_amount(), 0.2f);
}

TEST_F(TweenTest, StopEitherLeavesTheValueOrCompletes) {
    engine::Image& bar = make_image(0.0f);
    int done = 0;
    tw::TweenHandle h = tw::fill_to(bar, 1.0f, 1.0).on_complete([&] { ++done; });
    engine_.run_seconds(0.5, kFrame);
    const float mid = bar.fill_amount();
    // A plain stop freezes the fill where it is, about 0.5, and skips the callback.
    EXPECT_TRUE(h.stop());
    EXPECT_FALSE(h.stop()) << "already ended";
    engine_.run_seconds(1.0, kFrame);
    EXPECT_EQ(bar.fill_amount(), mid);
    EXPECT_EQ(done, 0);

    tw::TweenHandle g = tw::fill_to(bar, 0.0f, 1.0).on_complete([&] { ++done; });
    // With true the tween is finished instead: the target is written and the callback runs inside
    // this call, without an engine step. The result is the number of tweens stopped.
    EXPECT_EQ(tw::TweenService::current().stop_tweens_of(bar, true), 1);
    EXPECT_EQ(bar.fill_amount(), 0.0f);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(g.active());
}

TEST_F(TweenTest, ZeroDurationCompletesInTheNextLateStepSoALateCallbackIsInTime) {
    engine::Image& bar = make_image(0.0f);
    // The callback is attached in a later statement, so a tween that completed inside fill_to
    // would have nothing to call.
    tw::TweenHandle h = tw::fill_to(bar, 0.5f, 0.0);
    EXPECT_EQ(bar.fill_amount(), 0.0f) << "nothing happens inside the call";
    bool done = false;
    h.on_complete([&] { done = true; });
    engine_.step(kFrame);
    EXPECT_TRUE(done);
    EXPECT_EQ(bar.fill_amount(), 0.5f);
}

TEST_F(TweenTest, RefusedTweensGiveEmptyHandles) {
    engine::Image& bar = make_image(0.5f);
    auto& t = engine::create_object("Mover").transform();
    EXPECT_FALSE(tw::fill_to(bar, NAN, 1.0));
    EXPECT_FALSE(tw::fill_to(bar, 1.0f, NAN));
    EXPECT_FALSE(tw::move_to(t, Vector3{NAN, 0, 0}, 1.0));
    EXPECT_FALSE(tw::rotate_to(t, Vector3{0, INFINITY, 0}, 1.0));
    // Each refusal is reported once, four in all. A non-finite value let through would spread into
    // the fill or the transform.
    EXPECT_EQ(errors().size(), 4u);
    tw::TweenHandle empty;
    empty.on_complete([] {}).set_ease(tw::Ease::InQuad);  // harmless
    EXPECT_FALSE(empty.active());
    EXPECT_FALSE(empty.stop());
    EXPECT_EQ(bar.fill_amount(), 0.5f);
}

TEST_F(TweenTest, CompletionCallbackThatThrowsIsReportedOnce) {
    engine::Image& bar = make_image(0.0f);
    tw::fill_to(bar, 1.0f, 0.1).on_complete([] { throw std::runtime_error("callback failed"); });
    engine_.run_seconds(0.5, kFrame);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("callback failed"), std::string::npos);
    EXPECT_EQ(bar.fill_amount(), 1.0f);
}

// --- Move and rotate ---------------------------------------------------------------------------------------

TEST_F(TweenTest, MoveReachesTheWorldOrLocalTargetUnderAParent) {
    auto& parent = engine::create_object("Parent").transform();
    parent.set_position({10, 0, 0});
    auto& child = engine::create_object("Child").transform();
    child.set_parent(&parent, false);
    int done = 0;
    // A world target: the parent stands at x = 10, so reaching (10, 0, 4) means moving to (0, 0,
    // 4) in local terms.
    tw::move_to(child, Vector3{10, 0, 4}, 1.0).on_complete([&] { ++done; });
    engine_.run_seconds(0.5, kFrame);
    EXPECT_NEAR(child.position().z, 2.0f, 0.05f);
    engine_.run_seconds(0.6, kFrame);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(child.position(), (Vector3{10, 0, 4}));

    tw::move_local_to(child, Vector3{0, 3, 0}, 1.0).on_complete([&] { ++done; });
    engine_.run_seconds(1.1, kFrame);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(child.local_position(), (Vector3{0, 3, 0}));
    EXPECT_NEAR(child.position().x, 10.0f, 1e-4f);
}

TEST_F(TweenTest, RealTimeMoveRunsWhileGameTimeIsStopped) {
    auto& a = engine::create_object("A").transform();
    auto& b = engine::create_object("B").transform();
    engine_.set_time_scale(0);
    tw::move_to(a, Vector3{0, 0, 5}, 1.0, {.real_time = true});
    tw::move_to(b, Vector3{0, 0, 5}, 1.0);
    engine_.run_seconds(1.1, kFrame);
    EXPECT_EQ(a.position(), (Vector3{0, 0, 5}));
    EXPECT_EQ(b.position(), Vector3::zero());
}

TEST_F(TweenTest, RotationTakesTheShortWayThroughZero) {
    struct Case {
        const char* name;
        bool local;
    };
    for (const Case& c : {Case{"world", false}, Case{"local under a turned parent", true}}) {
        SCOPED_TRACE(c.name);
        auto& parent = engine::create_object("Parent").transform();
        // The turned parent brings out a mix-up of spaces: writing 10 as a local yaw would leave
        // the world yaw at 100.
        parent.set_euler_angles({0, 90, 0});
        auto& t = engine::create_object("Turner").transform();
        t.set_parent(&parent, false);
        bool done = false;
        if (c.local) {
            t.set_local_euler_angles({0, 350, 0});
            tw::rotate_local_to(t, Vector3{0, 10, 0}, 1.0).on_complete([&] { done = true; });
        } else {
            t.set_euler_angles({0, 350, 0});
            tw::rotate_to(t, Vector3{0, 10, 0}, 1.0).on_complete([&] { done = true; });
        }
        float prev = 350;
        // The bound of 70 frames keeps a tween that never completes from looping forever; the done
        // check after the loop then fails.
        for (int i = 0; i < 70 && !done; ++i) {
            engine_.step(kFrame);
            const float yaw = c.local ? t.local_euler_angles().y : yaw_of(t);
            // Short way: 350 -> 360 = 0 -> 10, never through 180; and never backwards.
            EXPECT_TRUE(yaw >= 349.9f || yaw <= 10.1f) << "yaw " << yaw;
            // delta_angle gives the signed short difference, so a step from 359 to 1 counts as +2
            // and not -358. The small tolerance absorbs rounding.
            EXPECT_GE(engine::mathf::delta_angle(prev, yaw), -1e-3f);
            prev = yaw;
        }
        EXPECT_TRUE(done);
        const Quaternion target = Quaternion::euler(0, 10, 0);
        EXPECT_LT(Quaternion::angle(c.local ? t.local_rotation() : t.rotation(), target), 0.05f);
        engine::destroy(parent.object());
    }
}

TEST_F(TweenTest, PositionAndRotationOfOneTransformRunSideBySide) {
    auto& t = engine::create_object("Camera").transform();
    int done = 0;
    tw::move_to(t, Vector3{1, 2, 3}, 1.0).on_complete([&] { ++done; });
    // Position and rotation are separate properties, so this does not take over from the move the
    // way a second fill of one image does.
    tw::rotate_local_to(t, Quaternion::euler(20, 30, 0), 1.0).on_complete([&] { ++done; });
    engine_.run_seconds(1.1, kFrame);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(t.position(), (Vector3{1, 2, 3}));
    EXPECT_LT(Quaternion::angle(t.local_rotation(), Quaternion::euler(20, 30, 0)), 0.05f);
}

TEST(TweenEase, EveryCurveRunsFromZeroToOneInsideTheRange) {
    using tw::Ease;
    for (Ease ease : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InCubic,
                      Ease::OutCubic, Ease::InOutCubic, Ease::InOutSine}) {
        SCOPED_TRACE(static_cast<int>(ease));
        EXPECT_EQ(tw::apply_ease(ease, 0), 0.0f);
        EXPECT_EQ(tw::apply_ease(ease, 1), 1.0f);
        EXPECT_EQ(tw::apply_ease(ease, -2), 0.0f);
        EXPECT_EQ(tw::apply_ease(ease, 3), 1.0f);
        // NaN fails both range comparisons, so it needs its own answer: the start of the curve.
        EXPECT_EQ(tw::apply_ease(ease, NAN), 0.0f);
        float prev = 0;
        for (int i = 1; i < 100; ++i) {
            const float v = tw::apply_ease(ease, static_cast<float>(i) / 100.0f);
            // Not falling below the previous value, which starts at 0, also gives the lower limit;
            // the next check gives the upper one.
            EXPECT_GE(v, prev);
            EXPECT_LE(v, 1.0f);
            prev = v;
        }
    }
    EXPECT_FLOAT_EQ(tw::apply_ease(tw::Ease::Linear, 0.25f), 0.25f);
}

}  // namespace
