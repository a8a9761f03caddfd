/*
 * Drives the simulated advertisement service frame by frame and checks what reaches its callers. A
 * typical test sets an answer, loads an advertisement through load() or loaded(), subscribes a
 * text log with watch(), shows it and steps the engine until the expected events are in the log.
 * Answers have to be in place before the load, because a load takes its answer at the call, and
 * nothing is delivered until a frame is stepped. The fixture tests share one engine and its
 * current service; the settings and lifetime tests call the parser directly or build their own
 * engine.
 */
#include "kits/ads/ads.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/ui/ui.h"
#include "support/engine_fixture.h"
#include "support/frames.h"

namespace ads = kits::ads;
using ads::Format;
using ads::RecordKind;
using ads::ShowOutcome;

namespace {

using testing_support::kFrame;

// EveryRequestRecordsItsFormatUnitAndExtras compares recorded extras with an exact map, so a
// change to this key or value has to be made in that map too.
ads::AdRequest privacy_request() {
    ads::AdRequest r;
    r.add_extra("IABUSPrivacy_String", "IAB_STRING");
    return r;
}

// What one full-screen load answered.
struct LoadResult {
    // Zero means the load is still pending, which is what the tests poll for; a value above one
    // would show that a load answered twice.
    int calls = 0;
    std::shared_ptr<ads::FullScreenAd> ad;
    std::optional<ads::AdError> error;
    uint64_t frame = 0;
};

// Loads any full-screen format through its own static load.
std::shared_ptr<LoadResult> load(Format format, const std::string& unit, const ads::AdRequest& request = {}) {
    // The result is shared with the callback because the answer comes frames after this function
    // has returned. The caller keeps the same object and sees its fields change.
    auto r = std::make_shared<LoadResult>();
    // A generic lambda lets one callback serve all four formats: each load passes a pointer to its
    // own class, and the assignment to r->ad converts it to the common base.
    auto done = [r](auto ad, std::optional<ads::AdError> error) {
        ++r->calls;
        r->ad = ad;
        r->error = std::move(error);
        r->frame = engine::Engine::current().frame_count();
    };
    switch (format) {
        case Format::Interstitial:
            ads::InterstitialAd::load(unit, request, done);
            break;
        case Format::Rewarded:
            ads::RewardedAd::load(unit, request, done);
            break;
        case Format::RewardedInterstitial:
            ads::RewardedInterstitialAd::load(unit, request, done);
            break;
        case Format::AppOpen:
            // App-open loads take an orientation as well, so this call cannot share the argument
            // list of the others.
            ads::AppOpenAd::load(unit, ads::Orientation::Landscape, request, done);
            break;
        case Format::Banner:
            // Marks the test as failed without stopping it. The returned result then keeps calls
            // at 0, so a caller waiting for an answer runs into its time limit.
            ADD_FAILURE() << "banners load through their view";
            break;
    }
    return r;
}

// Shows any full-screen advertisement; the reward callback is used by the rewarded kinds only.
void show(const std::shared_ptr<ads::FullScreenAd>& ad,
          std::function<void(const ads::Reward&)> on_reward = {}) {
    // Picks the class by cast because show() is called on the concrete types, and two of them take
    // a reward callback. A null pointer matches no cast, so nothing is shown. For interstitial and
    // app-open advertisements on_reward is dropped, which lets a test pass one callback for every
    // format.
    if (auto a = std::dynamic_pointer_cast<ads::InterstitialAd>(ad)) a->show();
    if (auto a = std::dynamic_pointer_cast<ads::AppOpenAd>(ad)) a->show();
    if (auto a = std::dynamic_pointer_cast<ads::RewardedAd>(ad)) a->show(std::move(on_reward));
    if (auto a = std::dynamic_pointer_cast<ads::RewardedInterstitialAd>(ad)) a->show(std::move(on_reward));
}

// Writes every event of an advertisement into one list, in delivery order.
std::shared_ptr<std::vector<std::string>> watch(ads::FullScreenAd& ad) {
    // Each handler holds its own share of the log, so the list stays valid whichever goes first,
    // the test's pointer or the advertisement. The handlers do not capture the advertisement
    // itself, so watching it does not keep it alive.
    auto log = std::make_shared<std::vector<std::string>>();
    ad.paid.subscribe([log](const ads::AdValue& v) {
        log->push_back("paid " + std::to_string(v.value_micros) + " " + v.currency_code);
    });
    ad.impression_recorded.subscribe([log] { log->push_back("impression"); });
    ad.clicked.subscribe([log] { log->push_back("clicked"); });
    ad.full_screen_opened.subscribe([log] { log->push_back("opened"); });
    ad.full_screen_closed.subscribe([log] { log->push_back("closed"); });
    ad.full_screen_failed_to_open.subscribe(
        [log](const ads::AdError& e) { log->push_back("failed " + std::to_string(e.code)); });
    return log;
}

// Banner is left out because load() reports a failure for it; banners are tested through
// BannerView.
const std::vector<Format> kFullScreen = {Format::Interstitial, Format::Rewarded, Format::RewardedInterstitial,
                                         Format::AppOpen};

class AdServiceTest : public testing_support::EngineTest {
  protected:
    ads::AdService& service() { return ads::AdService::current(); }

    // Steps frames until `done` holds or `seconds` of real time pass; true when it held.
    template <class F>
    bool run_until(F done, double seconds) {
        // The limit is measured in real time, so a changed time scale does not stretch it. The
        // condition is tested before each step, so one that already holds costs no frame, and once
        // more at the end, so one that turns true on the last frame still counts.
        const double end = engine_.real_time() + seconds;
        while (!done() && engine_.real_time() < end) engine_.step(kFrame);
        return done();
    }

    // A loaded advertisement of the format (fails the test when the load does not fill).
    std::shared_ptr<ads::FullScreenAd> loaded(Format format, const std::string& unit = "unit") {
        // The 5 s limit leaves room for the default 1 s delay; a test that sets an answer slower
        // than that has to wait by itself. EXPECT is used since ASSERT returns without a value and
        // would not compile here, so a failed load hands null to the caller.
        auto r = load(format, unit);
        EXPECT_TRUE(run_until([&] { return r->calls > 0; }, 5.0));
        EXPECT_TRUE(r->ad) << ads::format_name(format);
        return r->ad;
    }
};

// --- Initialisation -------------------------------------------------------------------------------------

TEST_F(AdServiceTest, InitialisationCompletesOnALaterFrameAfterItsDelay) {
    int calls = 0;
    uint64_t call_frame = 0;
    ads::InitializationStatus got;
    engine_.step(kFrame);
    const uint64_t asked_frame = engine_.frame_count();
    service().initialize([&](const ads::InitializationStatus& s) {
        ++calls;
        got = s;
        call_frame = engine_.frame_count();
    });
    EXPECT_EQ(calls, 0) << "never inside the call";
    EXPECT_FALSE(service().initialized());

    // Stops just short of the 0.5 s delay. The 0.2 s window that follows ends at about 0.65 s, so
    // the two checks together pin the completion from both sides.
    engine_.run_seconds(0.45);
    EXPECT_EQ(calls, 0) << "default delay is 0.5 s";
    ASSERT_TRUE(run_until([&] { return calls > 0; }, 0.2));
    EXPECT_GT(call_frame, asked_frame);
    EXPECT_TRUE(service().initialized());
    ASSERT_EQ(got.adapters.count("simulated"), 1u);
    EXPECT_EQ(got.adapters.at("simulated").state, ads::AdapterState::Ready);

    // Asked again once complete: answered on the next frame, not inside the call.
    service().initialize([&](const ads::InitializationStatus&) { ++calls; });
    // Still 1 from the first request: being initialised already does not make the service answer
    // inside the call.
    EXPECT_EQ(calls, 1);
    engine_.step(kFrame);
    EXPECT_EQ(calls, 2);
    // Requests are counted, not initialisations, so the one made after completion adds to the
    // number.
    EXPECT_EQ(service().initialize_calls(), 2);
}

TEST_F(AdServiceTest, InitialisationCountsRealTimeAndJoinsRepeatedCalls) {
    // Has to be set before the first call. At this scale 0.6 s of real time is 0.0006 s of game
    // time, so a delay counted in game time would leave both callbacks waiting.
    engine_.set_time_scale(0.001);  // the game's pause must not stretch the kit's delays
    int first = 0, second = 0;
    service().initialize([&](const ads::InitializationStatus&) { ++first; });
    engine_.run_seconds(0.2);
    service().initialize([&](const ads::InitializationStatus&) { ++second; });
    // The total is now 0.6 s after the first call but 0.4 s after the second. A delay restarted by
    // the second call would need 0.7 s, and second would still be 0.
    engine_.run_seconds(0.4);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1) << "a call while running joins it instead of restarting the delay";
    EXPECT_EQ(service().initialize_calls(), 2);
}

TEST_F(AdServiceTest, InitialisationThatNeverCompletesWaitsForTheController) {
    ads::Settings s;
    // Completion is switched off before the request is made, so the 10 s below, twenty times the
    // default delay, must pass without a callback.
    s.init_completes = false;
    service().set_settings(s);
    int calls = 0;
    service().initialize([&](const ads::InitializationStatus&) { ++calls; });
    engine_.run_seconds(10);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(service().initialized());
    service().complete_initialisation();
    // Completing by hand follows the same rule as the timer: the callback is queued and runs in
    // the next step.
    EXPECT_EQ(calls, 0);
    engine_.step(kFrame);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(service().initialized());
}

// --- Loads ----------------------------------------------------------------------------------------------

// Fill, no fill and a fill later than the caller's 8 s wait, for every full-screen format.
TEST_F(AdServiceTest, FullScreenLoadsFillFailOrAnswerLate) {
    struct Case {
        const char* name;
        bool fill;
        double delay;
    };
    // The first two cases differ only in the fill. The third uses 9 s so that the answer falls
    // after an 8 s wait has already run out.
    const std::vector<Case> cases = {{"fill", true, 1.0}, {"no fill", false, 1.0}, {"late fill", true, 9.0}};
    for (Format format : kFullScreen)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(ads::format_name(format)) + " " + c.name);
            ads::Answer a;
            a.fill = c.fill;
            a.delay = c.delay;
            a.error = ads::AdError{3, "No fill for " + std::string(c.name)};
            // A fixed answer stays in force until it is replaced, so every pass sets all the
            // fields it depends on before it loads.
            service().set_answer(format, a);

            const double asked = engine_.real_time();
            auto r = load(format, "unit-1");
            EXPECT_EQ(r->calls, 0) << "never inside the call";
            // Runs to 0.1 s before the answer is due, and the 0.2 s window below ends 0.1 s after
            // it. For the late fill that means 8.9 s without an answer, then one by about 9.1 s.
            engine_.run_seconds(c.delay - 0.1);
            EXPECT_EQ(r->calls, 0) << "not before the delay";
            if (c.delay > 8.0) {
                EXPECT_GE(engine_.real_time() - asked, 8.0) << "still nothing at the caller's wait";
            }

            ASSERT_TRUE(run_until([&] { return r->calls > 0; }, 0.2));
            EXPECT_EQ(r->calls, 1);
            if (c.fill) {
                ASSERT_TRUE(r->ad);
                // Exactly one of the advertisement and the error is set: a fill carries no error,
                // and a failure carries no advertisement.
                EXPECT_FALSE(r->error);
                EXPECT_EQ(r->ad->format(), format);
                EXPECT_EQ(r->ad->unit_id(), "unit-1");
                EXPECT_TRUE(r->ad->can_show());
                EXPECT_NE(r->ad->response_info().to_string(), "");
            } else {
                EXPECT_FALSE(r->ad);
                ASSERT_TRUE(r->error);
                EXPECT_EQ(r->error->code, 3);
                // The message was built as "No fill for " plus the case name, and this case is
                // itself called "no fill", hence the doubled words.
                EXPECT_EQ(r->error->message, "No fill for no fill");
            }
            // A further second of frames gives a second answer to the same load time to show up.
            engine_.run_seconds(1.0);
            EXPECT_EQ(r->calls, 1) << "answers once";
        }
}

TEST_F(AdServiceTest, OfflineAndEmptyUnitIdsFailTheirLoads) {
    // The connection state counts at the moment of the call. The service is back online before any
    // frame runs, and the first load must fail all the same.
    service().set_online(false);
    auto offline = load(Format::Interstitial, "unit");
    service().set_online(true);
    auto no_unit = load(Format::Rewarded, "");
    // Failures wait for the answer's delay like fills do, so the run has to go past the default 1
    // s.
    engine_.run_seconds(1.2);
    ASSERT_TRUE(offline->error);
    EXPECT_EQ(offline->error->code, ads::error_code::kNetwork);
    EXPECT_FALSE(offline->ad);
    ASSERT_TRUE(no_unit->error);
    EXPECT_EQ(no_unit->error->code, ads::error_code::kInvalidRequest);
}

TEST_F(AdServiceTest, QueuedAnswersComeFirstInOrderThenTheFixedAnswer) {
    ads::Answer fail;
    fail.fill = false;
    // With no delay the failure is due at once, while the second queued answer needs 2 s. Each
    // load can then be recognised by the time at which it finishes.
    fail.delay = 0;
    ads::Answer slow;
    slow.delay = 2;
    service().queue_answer(Format::Interstitial, fail);
    service().queue_answer(Format::Interstitial, slow);
    EXPECT_EQ(service().queued_answers(Format::Interstitial), 2u);

    auto first = load(Format::Interstitial, "u");
    auto second = load(Format::Interstitial, "u");
    auto third = load(Format::Interstitial, "u");  // the fixed default: fill after 1 s
    // The queue is already empty although no frame has run: a load takes its answer when it is
    // called, not when it is due.
    EXPECT_EQ(service().queued_answers(Format::Interstitial), 0u);
    // The checks fall at about 0.1 s, 1.1 s and 2.1 s. The third load, due at 1 s, finishes before
    // the second, due at 2 s, so answers arrive by their own delay and not in the order of the
    // calls.
    engine_.run_seconds(0.1);
    EXPECT_TRUE(first->error);
    engine_.run_seconds(1.0);
    EXPECT_TRUE(third->ad);
    EXPECT_EQ(second->calls, 0);
    engine_.run_seconds(1.0);
    EXPECT_TRUE(second->ad);
}

TEST_F(AdServiceTest, EveryRequestRecordsItsFormatUnitAndExtras) {
    ads::AdRequest request = privacy_request();
    request.add_extra("other", "x").add_extra("other", "y");  // replaced, not doubled
    const std::map<std::string, std::string> expected = {{"IABUSPrivacy_String", "IAB_STRING"},
                                                         {"other", "y"}};

    // The results are dropped and no frame is stepped, since the request is recorded by the call
    // itself. The unit id is built from the format's name, so a record filed under the wrong
    // format shows up as a mismatch below.
    for (Format format : kFullScreen) load(format, std::string(ads::format_name(format)) + "-unit", request);
    auto banner =
        ads::BannerView::create("banner-unit", ads::AdSize::medium_rectangle(), ads::AdPosition::BottomLeft);
    banner->load(request);

    for (Format format : {Format::Banner, Format::Interstitial, Format::Rewarded,
                          Format::RewardedInterstitial, Format::AppOpen}) {
        SCOPED_TRACE(ads::format_name(format));
        auto requests = service().records_of(RecordKind::Request, format);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].unit_id, std::string(ads::format_name(format)) + "-unit");
        EXPECT_EQ(requests[0].extras, expected);
    }
}

// --- Shows ----------------------------------------------------------------------------------------------

TEST_F(AdServiceTest, RewardedKindsWatchedToTheEndPayTheRewardThenClose) {
    for (Format format : {Format::Rewarded, Format::RewardedInterstitial}) {
        SCOPED_TRACE(ads::format_name(format));
        // Reward, paid value and duration are given to the load's answer and come back during the
        // show, so they must be set before loaded() runs.
        ads::Answer a;
        a.reward = {"coins", 25};
        a.paid = {1500, "EUR"};
        a.show_duration = 3.0;
        service().set_answer(format, a);
        auto ad = loaded(format);
        ASSERT_TRUE(ad);
        auto log = watch(*ad);
        // The reward goes into the same log as the events, which is how the test can check that it
        // comes before the closing.
        show(ad, [log](const ads::Reward& r) {
            log->push_back("reward " + r.type + " " + std::to_string(int(r.amount)));
        });
        EXPECT_TRUE(log->empty()) << "never inside the call";
        // The state changes within show() itself, while the events wait for a frame. Code that
        // asks the advertisement right after the call already sees it on screen.
        EXPECT_TRUE(ad->is_on_screen());
        EXPECT_FALSE(ad->can_show());

        engine_.step(kFrame);
        EXPECT_EQ(*log, (std::vector<std::string>{"opened", "impression", "paid 1500 EUR"}));
        // One frame and 2.8 s are still under the 3 s duration. The 0.3 s window after it reaches
        // past 3 s, when the reward and the closing bring the log from three entries to five.
        engine_.run_seconds(2.8);
        EXPECT_EQ(log->size(), 3u) << "still on screen before its duration";
        ASSERT_TRUE(run_until([&] { return log->size() == 5; }, 0.3));
        EXPECT_EQ((*log)[3], "reward coins 25");
        EXPECT_EQ((*log)[4], "closed");
        EXPECT_FALSE(ad->is_on_screen());
        EXPECT_FALSE(service().on_screen());
    }
}

TEST_F(AdServiceTest, ClosedEarlyGivesClosedWithoutReward) {
    for (Format format : kFullScreen) {
        SCOPED_TRACE(ads::format_name(format));
        ads::Answer a;
        a.show = ShowOutcome::ClosedEarly;
        a.show_duration = 1.0;
        service().set_answer(format, a);
        auto ad = loaded(format);
        ASSERT_TRUE(ad);
        auto log = watch(*ad);
        bool rewarded = false;
        // All four formats get the callback, but for the two without a reward show() ignores it,
        // so the flag proves something for the rewarded kinds alone.
        show(ad, [&](const ads::Reward&) { rewarded = true; });
        engine_.run_seconds(1.2);
        EXPECT_EQ(*log, (std::vector<std::string>{"opened", "impression", "paid 1000 USD", "closed"}));
        EXPECT_FALSE(rewarded);
    }
}

TEST_F(AdServiceTest, HeldShowsWaitForThePlayerAndReportWhatIsOnScreen) {
    service().set_hold_shows(true);
    auto ad = loaded(Format::Rewarded, "rewarded-unit");
    ASSERT_TRUE(ad);
    auto log = watch(*ad);
    int rewards = 0;
    show(ad, [&](const ads::Reward&) { ++rewards; });
    // Ten times the default 3 s duration, to show that a held advertisement is not closed by its
    // timer.
    engine_.run_seconds(30);
    auto on = service().on_screen();
    ASSERT_TRUE(on);
    EXPECT_EQ(on->format, Format::Rewarded);
    EXPECT_EQ(on->unit_id, "rewarded-unit");
    EXPECT_TRUE(on->pays_reward);
    EXPECT_EQ(on->outcome, ShowOutcome::Held);
    EXPECT_EQ(log->back(), "paid 1000 USD") << "nothing closes a held show by itself";

    EXPECT_TRUE(service().click_on_screen());
    // Held is not a way to end a show, so the call is refused and the advertisement stays up; the
    // next line can still finish it.
    EXPECT_FALSE(service().finish_on_screen(ShowOutcome::Held));
    EXPECT_TRUE(service().finish_on_screen(ShowOutcome::WatchedToEnd));
    // The screen is free as soon as the finish is accepted, although the closing and the reward
    // are delivered a frame later.
    EXPECT_FALSE(service().on_screen());
    EXPECT_EQ(rewards, 0) << "posted, not run inside the call";
    engine_.step(kFrame);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(log->back(), "closed");
    // The click and the finish were both posted before this one step, and they arrive in the order
    // of the calls. The reward does not appear in the log because its callback here only raises
    // the counter.
    EXPECT_EQ((*log)[log->size() - 2], "clicked");
    EXPECT_FALSE(service().finish_on_screen(ShowOutcome::ClosedEarly)) << "nothing on screen";

    // Closed early by hand: no reward.
    auto second = loaded(Format::Rewarded);
    show(second, [&](const ads::Reward&) { ++rewards; });
    // Ends the show before a frame has delivered its opened event, so a finish does not have to
    // wait for the opening. The reward count stays at 1 from the first advertisement.
    EXPECT_TRUE(service().finish_on_screen(ShowOutcome::ClosedEarly));
    engine_.run_frames(2);
    EXPECT_EQ(rewards, 1);
}

TEST_F(AdServiceTest, ShowsThatFailToOpenLeaveTheAdvertisementShowable) {
    // Configured failure: every show of that advertisement fails.
    ads::Answer broken;
    // This failure is part of the answer and so belongs to the one advertisement loaded with it;
    // the later loads in this test get the default answer again.
    broken.fail_to_open = true;
    service().queue_answer(Format::Interstitial, broken);
    auto ad = loaded(Format::Interstitial);
    auto log = watch(*ad);
    show(ad);
    engine_.step(kFrame);
    EXPECT_EQ(*log, (std::vector<std::string>{"failed 6"}));
    // A show that did not open does not use the advertisement up, and it does not occupy the
    // screen.
    EXPECT_TRUE(ad->can_show());
    EXPECT_FALSE(service().on_screen());

    // Scripted one-shot failure: the next show fails, the one after opens.
    auto other = loaded(Format::AppOpen);
    auto other_log = watch(*other);
    // Keyed by format and used up by one show. The same advertisement then opens, which puts
    // "opened" at index 1, behind "failed 42".
    service().fail_next_show(Format::AppOpen, ads::AdError{42, "scripted"});
    show(other);
    engine_.step(kFrame);
    EXPECT_EQ(*other_log, (std::vector<std::string>{"failed 42"}));
    show(other);
    engine_.step(kFrame);
    EXPECT_EQ(other_log->at(1), "opened");

    // One full-screen advertisement at a time, and each shows once.
    auto third = loaded(Format::Interstitial);
    auto third_log = watch(*third);
    // The app-open advertisement is one frame into its default 3 s, so the screen is taken. The
    // refusal goes to the advertisement that was asked to show, as an event on a later frame.
    show(third);
    engine_.step(kFrame);
    EXPECT_EQ(third_log->front(), "failed " + std::to_string(ads::error_code::kAnotherShowing));
    // Goes past the 3 s duration so that the screen is free again. The refusal below can then only
    // be due to the advertisement having been shown before.
    engine_.run_seconds(3.5);  // the app-open advertisement closes
    EXPECT_FALSE(other->can_show());
    show(other);
    engine_.step(kFrame);
    EXPECT_EQ(other_log->back(), "failed " + std::to_string(ads::error_code::kAlreadyShown));
}

TEST_F(AdServiceTest, DestroyedAdvertisementsDeliverNothing) {
    // Destroyed right after the show: even the already posted opened event is dropped.
    auto a = loaded(Format::Interstitial);
    auto a_log = watch(*a);
    show(a);
    a->destroy();
    EXPECT_FALSE(service().on_screen()) << "a destroyed advertisement leaves the screen";
    // Longer than the default 3 s show, so a timer left behind by the destroyed advertisement
    // would have fired and written to the log.
    engine_.run_seconds(4);
    EXPECT_TRUE(a_log->empty());

    // Destroyed while held on screen, after the reward was earned but before it was delivered.
    service().set_hold_shows(true);
    auto b = loaded(Format::Rewarded);
    auto b_log = watch(*b);
    int rewards = 0;
    show(b, [&](const ads::Reward&) { ++rewards; });
    // Delivers opened, impression and paid. The finish then posts the reward and the closing, and
    // destroying before the next step must drop both, which leaves three entries.
    engine_.step(kFrame);
    service().finish_on_screen(ShowOutcome::WatchedToEnd);
    b->destroy();
    engine_.run_frames(3);
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(b_log->size(), 3u) << "opened, impression, paid; no closed";

    // Calls on a destroyed advertisement are ignored and not recorded; destroy records once.
    const std::size_t shows = service().count(RecordKind::Show, Format::Rewarded);
    show(b);
    b->destroy();
    EXPECT_EQ(service().count(RecordKind::Show, Format::Rewarded), shows);
    // destroy() was called twice on this advertisement, but the second call leaves no record.
    EXPECT_EQ(service().count(RecordKind::Destroy, Format::Rewarded), 1u);
    EXPECT_EQ(service().count(RecordKind::Destroy, Format::Interstitial), 1u);
}

TEST_F(AdServiceTest, ForgottenAdvertisementOnScreenStillCloses) {
    auto ad = loaded(Format::Rewarded);
    auto log = watch(*ad);
    int rewards = 0;
    show(ad, [&](const ads::Reward&) { ++rewards; });
    // A weak pointer observes the lifetime without taking part in it; another shared one would
    // hide whether the service lets go.
    std::weak_ptr<ads::FullScreenAd> weak = ad;
    ad.reset();  // as the game does once the reward is earned
    ASSERT_FALSE(weak.expired()) << "the screen keeps it alive";
    engine_.run_seconds(3.2);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(log->back(), "closed");
    // The last reference may be held until the closing has been delivered, so one more frame runs
    // before the advertisement must be gone.
    engine_.step(kFrame);
    EXPECT_TRUE(weak.expired());
}

// A full-screen advertisement covers the game like on a phone: while it shows, a press anywhere reaches
// nothing under it, across a scene load too; when it ends, closed, finished or destroyed, the game is back.
TEST_F(AdServiceTest, AFullScreenAdvertisementCoversEveryButtonWhileItShows) {
    // An empty scene, so that opening it brings no buttons of its own and the test adds the one it
    // presses.
    engine_.register_scene("Other", [] {});
    int presses = 0;
    const auto make_button = [&presses] {
        engine::Canvas& canvas = engine::ui::create_canvas("Game", 5);
        engine::UiRect& r = engine::ui::create_element("Pause", canvas.object());
        r.set_centered({0, 0}, {400, 200});
        r.object().add_component<engine::Image>();
        r.object().add_component<engine::Button>().add_listener([&presses] { ++presses; });
    };
    // The middle of the button, which make_button() centres on the screen.
    const engine::Vector2 centre{960, 540};
    struct Case {
        const char* name;
        std::function<void(std::shared_ptr<ads::FullScreenAd>&)> end;
    };
    // The first ending waits 3.5 s for the default 3 s show to run out; the other two act at once.
    // All three must bring the game back by the following frame.
    const std::vector<Case> cases = {
        {"watched to the end", [this](auto&) { engine_.run_seconds(3.5); }},
        {"closed by the player", [this](auto&) { service().finish_on_screen(ShowOutcome::ClosedEarly); }},
        {"destroyed", [](auto& ad) { ad->destroy(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make_button();
        EXPECT_TRUE(engine::ui::press_button_at(centre));
        auto ad = loaded(Format::Interstitial);
        show(ad);
        // No frame has run since show(), so the cover has to be in place within the call;
        // otherwise a press in the same frame could reach the game.
        EXPECT_FALSE(engine::ui::press_button_at(centre));
        EXPECT_FALSE(engine::ui::visible_buttons().at(0).reachable);
        ASSERT_TRUE(engine_.open_scene("Other"));  // still covered in the next scene
        // The new button is created after the cover, so this also checks that something added
        // later does not end up on top of it.
        make_button();
        EXPECT_FALSE(engine::ui::press_button_at(centre));
        c.end(ad);
        engine_.step(kFrame);
        EXPECT_FALSE(service().on_screen());
        EXPECT_TRUE(engine::ui::press_button_at(centre));
        EXPECT_EQ(engine_.find_object("FullScreenAdCover"), nullptr);
    }
    // Each of the three cases presses once before the show and once after it, which makes 2 x 3 =
    // 6. The presses on the covered button add nothing.
    EXPECT_EQ(presses, 6);
}

// --- Banners --------------------------------------------------------------------------------------------

TEST_F(AdServiceTest, BannerLoadShowHideDestroyAreRecordedAndAnswered) {
    auto view = ads::BannerView::create(
        "top", ads::AdSize::anchored_adaptive(ads::AdSize::kFullWidth, ads::Orientation::Landscape),
        ads::AdPosition::Top);
    std::vector<std::string> log;
    view->loaded.subscribe([&] { log.push_back("loaded"); });
    view->load_failed.subscribe([&](const ads::AdError& e) { log.push_back("failed " + e.message); });
    view->impression_recorded.subscribe([&] { log.push_back("impression"); });
    view->paid.subscribe([&](const ads::AdValue&) { log.push_back("paid"); });
    view->clicked.subscribe([&] { log.push_back("clicked"); });
    view->opened.subscribe([&] { log.push_back("opened"); });
    view->closed.subscribe([&] { log.push_back("closed"); });

    // Hidden before the load, to separate being filled from being seen: the load still completes,
    // but the impression waits for show().
    view->hide();
    view->load(privacy_request());
    EXPECT_FALSE(view->is_loaded());
    engine_.run_seconds(1.2);
    EXPECT_EQ(log, (std::vector<std::string>{"loaded"})) << "no impression while hidden";
    EXPECT_TRUE(view->is_loaded());
    EXPECT_TRUE(service().visible_banners().empty());
    EXPECT_FALSE(service().click_banner(*view)) << "a hidden banner cannot be tapped";

    view->show();
    engine_.step(kFrame);
    view->hide();
    // Hiding and showing again must not post a second impression or payment for the same fill.
    view->show();
    engine_.step(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"loaded", "impression", "paid"})) << "one impression per fill";
    auto visible = service().visible_banners();
    ASSERT_EQ(visible.size(), 1u);
    EXPECT_EQ(visible[0].unit_id, "top");
    EXPECT_TRUE(visible[0].size.full_width());
    EXPECT_EQ(visible[0].position, ads::AdPosition::Top);

    EXPECT_TRUE(service().click_banner(*view));
    engine_.step(kFrame);
    // One tap adds three events, clicked, opened and closed, to the three already in the log.
    EXPECT_EQ(log.size(), 6u);
    EXPECT_EQ(log.back(), "closed");

    // A failed reload reports the error and leaves the view empty.
    ads::Answer fail;
    fail.fill = false;
    fail.error = ads::AdError{3, "banner no fill"};
    service().set_answer(Format::Banner, fail);
    view->load(privacy_request());
    engine_.run_seconds(1.2);
    EXPECT_EQ(log.back(), "failed banner no fill");
    // The view held a fill before this load, so a failed reload removes the earlier advertisement
    // instead of keeping it.
    EXPECT_FALSE(view->is_loaded());

    view->destroy();
    view->destroy();
    view->show();  // ignored
    std::vector<RecordKind> kinds;
    for (const auto& r : service().records()) kinds.push_back(r.kind);
    // Only calls on the view are recorded, in call order: answers and the tap add nothing, and
    // neither do the second destroy() and the show() after it.
    EXPECT_EQ(kinds, (std::vector<RecordKind>{RecordKind::Create, RecordKind::Hide, RecordKind::Request,
                                              RecordKind::Show, RecordKind::Hide, RecordKind::Show,
                                              RecordKind::Request, RecordKind::Destroy}));
    EXPECT_TRUE(service().visible_banners().empty());
}

TEST_F(AdServiceTest, BannerDestroyedOrReloadedBeforeItsAnswerDropsTheOldAnswer) {
    auto view = ads::BannerView::create("b", ads::AdSize::medium_rectangle(), ads::AdPosition::BottomLeft);
    // Within this test the name hides the fixture's loaded().
    int loaded = 0;
    view->loaded.subscribe([&] { ++loaded; });
    view->load({});
    engine_.run_seconds(0.5);
    view->load({});  // supersedes the first
    // About 1.2 s after the first load and 0.7 s after the second. The first answer was due at 1 s
    // and the second is due at 1.5 s, so a count of 0 proves the drop, and the next 0.5 s brings
    // the one that counts.
    engine_.run_seconds(0.7);
    EXPECT_EQ(loaded, 0) << "the first load's answer was dropped";
    engine_.run_seconds(0.5);
    EXPECT_EQ(loaded, 1);

    // Answer already posted when the view is destroyed: still dropped.
    ads::Answer now;
    now.delay = 0;
    service().set_answer(Format::Banner, now);
    view->load({});
    engine_.step(kFrame);  // due and posted in this frame's late step
    view->destroy();
    engine_.run_frames(3);
    EXPECT_EQ(loaded, 1);
}

TEST_F(AdServiceTest, SizesAndTextFormsAreWhatTheFacadeLogs) {
    EXPECT_EQ(ads::AdSize::medium_rectangle(),
              (ads::AdSize{300, 250, ads::AdSize::Kind::Fixed, ads::Orientation::Landscape}));
    const auto adaptive = ads::AdSize::current_orientation_anchored_adaptive(ads::AdSize::kFullWidth);
    EXPECT_EQ(adaptive.kind, ads::AdSize::Kind::AnchoredAdaptive);
    EXPECT_TRUE(adaptive.full_width());
    EXPECT_EQ(adaptive.orientation, ads::Orientation::Landscape);
    // At least 50 dp, at most 90 dp or 15% of the screen's height (412 dp in landscape, 732 in portrait).
    struct Case {
        int width;
        ads::Orientation orientation;
        int height;
    };
    // In landscape 15% of 412 is 61.8, and the expected 61 shows that the fraction is cut off. In
    // portrait 15% of 732 is 109.8, so the 90 dp limit applies and width 2000 gives 90. Width 400
    // in landscape ends at the lower limit of 50, while 700 in portrait falls between the limits
    // with 70.
    for (const Case& c :
         {Case{ads::AdSize::kFullWidth, ads::Orientation::Landscape, 61},
          Case{400, ads::Orientation::Landscape, 50}, Case{2000, ads::Orientation::Landscape, 61},
          Case{ads::AdSize::kFullWidth, ads::Orientation::Portrait, 50},
          Case{700, ads::Orientation::Portrait, 70}, Case{2000, ads::Orientation::Portrait, 90}})
        EXPECT_EQ(ads::AdSize::anchored_adaptive(c.width, c.orientation).height, c.height) << c.width;
    EXPECT_EQ(adaptive.height, 61) << "a phone held sideways";

    ads::AdError inner{2, "socket closed"};
    // The cause is printed in full inside braces, so a chain of errors nests. The inner error
    // names no domain and shows the default one.
    ads::AdError outer{3, "No fill.", "kits.ads", std::make_shared<ads::AdError>(inner)};
    EXPECT_EQ(inner.to_string(), "Code: 2, Message: socket closed, Domain: kits.ads, Cause: null");
    EXPECT_EQ(outer.to_string(),
              "Code: 3, Message: No fill., Domain: kits.ads, Cause: { Code: 2, Message: socket closed, "
              "Domain: kits.ads, Cause: null }");
    // Without a response the text is empty, which is why the load tests can tell a filled response
    // by a text that is not.
    EXPECT_EQ(ads::ResponseInfo{}.to_string(), "");
    EXPECT_EQ((ads::ResponseInfo{"sim-rewarded-1", "simulated", 1.0}).to_string(),
              "Response id: sim-rewarded-1, Adapter: simulated, Latency: 1 s");
}

// --- Settings -------------------------------------------------------------------------------------------

TEST(AdSettings, DefaultsAreOnlineQuickFillsAndWatchedShows) {
    // The console's lines outlive a single test, so they are cleared first; a warning left by an
    // earlier test would spoil the count.
    engine::console::clear();
    const ads::Settings s = ads::parse_settings("");
    EXPECT_TRUE(s.online);
    EXPECT_DOUBLE_EQ(s.init_delay, 0.5);
    EXPECT_TRUE(s.init_completes);
    EXPECT_FALSE(s.hold_shows);
    for (const ads::Answer& a : s.answers) {
        EXPECT_TRUE(a.fill);
        EXPECT_DOUBLE_EQ(a.delay, 1.0);
        EXPECT_EQ(a.show, ShowOutcome::WatchedToEnd);
        EXPECT_DOUBLE_EQ(a.show_duration, 3.0);
        EXPECT_FALSE(a.fail_to_open);
    }
    EXPECT_EQ(engine::console::count(engine::console::Level::Warning), 0u);
}

TEST(AdSettings, GoodKeysAreApplied) {
    engine::console::clear();
    // The text mixes forms the parser must accept without a warning: a comment line, missing or
    // extra blanks, a Windows line end, yes for true, and a value that contains an equals sign.
    const ads::Settings s = ads::parse_settings(
        "# play settings\n"
        "online = false\n"
        "  init_delay=2.5  \r\n"
        "hold_shows = yes\n"
        "orientation = Portrait\n"
        "all.delay = 4\n"
        "rewarded.fill = false\n"
        "rewarded.error = No Ads Today = really\n"
        "rewarded.error_code = 9\n"
        "interstitial.delay = 0\n"
        "app_open.show = close\n"
        "rewarded_interstitial.show = hold\n"
        "banner.show_duration = 7\n"
        "interstitial.fail_to_open = true\n"
        "rewarded.paid_value = 2500\n"
        "rewarded.currency = EUR\n"
        "rewarded.reward_type = gems\n"
        "rewarded.reward_amount = 2.5\n");
    EXPECT_EQ(engine::console::count(engine::console::Level::Warning), 0u);
    EXPECT_FALSE(s.online);
    EXPECT_DOUBLE_EQ(s.init_delay, 2.5);
    EXPECT_TRUE(s.hold_shows);
    EXPECT_EQ(s.orientation, ads::Orientation::Portrait);
    const ads::Answer& r = s.answer(Format::Rewarded);
    EXPECT_FALSE(r.fill);
    // The line is split at its first equals sign, and everything after it belongs to the value.
    EXPECT_EQ(r.error.message, "No Ads Today = really");
    EXPECT_EQ(r.error.code, 9);
    EXPECT_DOUBLE_EQ(r.delay, 4);
    EXPECT_EQ(r.paid.value_micros, 2500);
    EXPECT_EQ(r.paid.currency_code, "EUR");
    EXPECT_EQ(r.reward.type, "gems");
    EXPECT_DOUBLE_EQ(r.reward.amount, 2.5);
    EXPECT_DOUBLE_EQ(s.answer(Format::Interstitial).delay, 0) << "a later line wins over all.";
    EXPECT_TRUE(s.answer(Format::Interstitial).fail_to_open);
    // Comes from the all. line, since no later line sets a delay for this format.
    EXPECT_DOUBLE_EQ(s.answer(Format::AppOpen).delay, 4);
    EXPECT_EQ(s.answer(Format::AppOpen).show, ShowOutcome::ClosedEarly);
    EXPECT_EQ(s.answer(Format::RewardedInterstitial).show, ShowOutcome::Held);
    EXPECT_DOUBLE_EQ(s.answer(Format::Banner).show_duration, 7);
    EXPECT_TRUE(s.answer(Format::Banner).fill);
}

TEST(AdSettings, MalformedLinesUnknownKeysAndBadValuesAreWarnedAndIgnored) {
    struct Case {
        const char* line;
        const char* warning;  // expected in the one warning
    };
    // The cases cover lines without a key or an equals sign, unknown names, and values of the
    // wrong type or range. "nan" and "1e999", which is too large for a double, must be refused as
    // well, so that no delay can become endless or incomparable.
    const std::vector<Case> cases = {
        {"just words", "expected `key = value`"},
        {"= 3", "expected `key = value`"},
        {"volume = 3", "unknown key \"volume\""},
        {"video.fill = true", "unknown key \"video.fill\""},
        {"rewarded.colour = red", "unknown key \"rewarded.colour\""},
        {"init_delay = -1", "bad value \"-1\" for \"init_delay\""},
        {"init_delay = soon", "bad value \"soon\""},
        {"interstitial.delay = nan", "bad value \"nan\""},
        {"all.delay = 1e999", "bad value \"1e999\""},
        {"online = maybe", "expected true or false"},
        {"rewarded.show = skip", "expected watch, close or hold"},
        {"banner.error_code = 3.5", "expected a whole number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        engine::console::clear();
        const ads::Settings s =
            ads::parse_settings(std::string("hold_shows = true\n") + c.line + "\n", "ads.txt");
        const auto lines = engine::console::lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, engine::console::Level::Warning);
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(lines[0].text.rfind("ads.txt:2: ", 0), 0u) << lines[0].text;
        EXPECT_NE(lines[0].text.find(c.warning), std::string::npos) << lines[0].text;
        EXPECT_TRUE(s.hold_shows) << "the good line before still counts";
        // These are fields that faulty lines above try to set, and they must keep their defaults
        // rather than take a partly read value.
        EXPECT_DOUBLE_EQ(s.init_delay, 0.5);
        EXPECT_DOUBLE_EQ(s.answer(Format::Interstitial).delay, 1.0);
        EXPECT_EQ(s.answer(Format::Rewarded).show, ShowOutcome::WatchedToEnd);
    }
    engine::console::clear();
}

TEST(AdSettings, ServiceReadsTheDataFolderAndFallsBackToDefaults) {
    engine::console::clear();
    // The process id keeps test processes that run at the same time out of each other's folder.
    // Anything left under the same name is removed first, since the first engine must find no
    // settings file.
    const auto dir = std::filesystem::temp_directory_path() / ("ads-settings-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        engine::Engine e({.data_dir = dir});
        EXPECT_TRUE(ads::AdService::current().settings().online) << "missing file: defaults";
        EXPECT_EQ(engine::console::count(engine::console::Level::Warning), 0u);
    }
    {
        // The temporary stream is closed at the end of this statement, so the whole text is on
        // disk before the engine is built. The faulty line stands between two good ones to show
        // that reading goes on after it.
        std::ofstream(dir / "ads-settings.txt") << "online = false\nbroken line\ninterstitial.delay = 3\n";
        engine::Engine e({.data_dir = dir});
        const auto& s = ads::AdService::current().settings();
        EXPECT_FALSE(s.online);
        EXPECT_DOUBLE_EQ(s.answer(Format::Interstitial).delay, 3);
        EXPECT_TRUE(engine::console::contains_substring("ads-settings.txt:2: "));
    }
    std::filesystem::remove_all(dir);
    engine::console::clear();
}

// --- Lifetime -------------------------------------------------------------------------------------------

TEST(AdServiceLifetime, PendingWorkIsDroppedWhenTheEngineGoesAway) {
    engine::console::clear();
    auto token = std::make_shared<int>(0);  // captured by every callback; its count shows what is still held
    std::weak_ptr<ads::FullScreenAd> shown;
    std::shared_ptr<ads::BannerView> kept_banner;
    {
        engine::Engine e;
        auto& s = ads::AdService::current();
        s.initialize([token](const ads::InitializationStatus&) { ++*token; });
        ads::InterstitialAd::load("u", {}, [token](auto, auto) { ++*token; });
        kept_banner = ads::BannerView::create("b", ads::AdSize::banner(), ads::AdPosition::Bottom);
        kept_banner->loaded.subscribe([token] { ++*token; });
        kept_banner->load({});

        std::shared_ptr<ads::RewardedAd> rewarded;
        // No delay, so this advertisement is ready within the two frames below, while the
        // interstitial and banner loads with their 1 s and the initialisation with its 0.5 s are
        // still waiting.
        ads::AdService::current().queue_answer(Format::Rewarded, ads::Answer{.delay = 0});
        ads::RewardedAd::load("r", {}, [&](std::shared_ptr<ads::RewardedAd> ad, auto) { rewarded = ad; });
        e.run_frames(2);
        ASSERT_TRUE(rewarded);
        rewarded->full_screen_closed.subscribe([token] { ++*token; });
        rewarded->show([token](const ads::Reward&) { ++*token; });
        shown = rewarded;
        // Drops the test's own pointer, so the service alone keeps the advertisement on screen,
        // and the weak pointer can show that it is released together with the engine.
        rewarded.reset();
        // Loads, the show and the initialisation are all still pending here.
        EXPECT_GE(s.pending(), 3u);
    }
    EXPECT_EQ(*token, 0) << "nothing was delivered";
    EXPECT_TRUE(shown.expired()) << "the advertisement on screen was released";
    // The banner the test still holds outlives the service; its calls are ignored.
    kept_banner->show();
    kept_banner->load({});
    kept_banner->destroy();
    // The banner's loaded handler holds a copy of the token. The banner has to go before the count
    // is checked, or that copy could still be included.
    kept_banner.reset();
    EXPECT_EQ(token.use_count(), 1) << "every callback was released";
}

}  // namespace
