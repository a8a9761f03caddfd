/*
 * Checks the facade as a player or a scene meets it: the gates before a request, the rewarded
 * protocol, the consent loop, scene changes and the popup. A rewarded request passes the
 * connectivity and initialisation checks, covers the game with a loading panel for 8 s while the
 * load runs, then shows what was filled or says that nothing was. A reward earned runs the
 * callback and may open a popup for 4 s. Times are real seconds, often with the game paused at
 * 0.001. Callbacks count into locals captured by reference, so those must outlive the runs that
 * can trigger them.
 */
#include "game/ads/ads_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/ui.h"
#include "tests/game/ads/ads_fixture.h"

using ads_testing::AdvertisingTest;
using ads_testing::Payer;
using kits::ads::Answer;
using kits::ads::Format;
using kits::ads::RecordKind;
using kits::ads::ShowOutcome;

namespace {

// --- The gate of a rewarded request -------------------------------------------------------------------

struct GateCase {
    const char* name;
    bool online;
    bool kit_initialises;
    const char* popup;       // shown at once; nullptr: no popup
    bool connectivity_line;  // "Check Connectivity True"
    // This and the next field are differences from counts taken just before the request, because
    // start-up makes such calls of its own.
    int extra_inits;         // further initialisation calls the request made
    int extra_updates;       // further consent updates the request made
    bool loading_panel;
    std::size_t loads;  // rewarded loads the request started
    int paid_after;     // reward callbacks after 20 s
};

TEST_F(AdvertisingTest, RewardedRequestGateDecidesWhatThePlayerSees) {
    const std::vector<GateCase> cases = {
        {"offline", false, true, "Please Check Internet Connection !", false, 0, 0, false, 0, 0},
        {"kit not initialised", true, false, nullptr, true, 1, 1, false, 0, 0},
        {"initialised", true, true, nullptr, true, 0, 0, true, 1, 1},
    };
    for (const GateCase& c : cases) {
        SCOPED_TRACE(c.name);
        reset([&](kits::ads::Settings& s) { s.init_completes = c.kit_initialises; });
        open();
        // Lets start-up finish its own initialisation and consent calls before the counts below
        // are sampled.
        run(1.6);
        set_online(c.online);
        e().set_time_scale(0.001);  // paused: the popup must still end by real time

        const int inits = ads().initialize_calls();
        const int updates = consent().update_calls();
        int paid = 0;
        facade().ShowRewardedAds(
            payer(), [&] { ++paid; }, "You Succesfully get your reward");

        EXPECT_EQ(popup_shown(), c.popup != nullptr);
        if (c.popup) {
            EXPECT_EQ(popup_text(), c.popup);
        }
        EXPECT_EQ(engine::console::contains("Check Connectivity True"), c.connectivity_line);
        // With the kit not initialised the request starts initialisation and the consent update
        // again, once each, in place of a load. It is not remembered: 20 s later no reward has
        // been paid.
        EXPECT_EQ(ads().initialize_calls() - inits, c.extra_inits);
        EXPECT_EQ(consent().update_calls() - updates, c.extra_updates);
        EXPECT_EQ(loading_shown(), c.loading_panel);
        EXPECT_EQ(count(RecordKind::Request, Format::Rewarded), c.loads);

        // Just short of the popup's 4 s. The next run ends at 20 s, past both the popup's end and
        // the reward of the initialised row, due at 8 + 3 = 11 s.
        run(3.9);
        EXPECT_EQ(popup_shown(), c.popup != nullptr);
        run(16.1);
        EXPECT_EQ(paid, c.paid_after);
        if (c.popup) {
            EXPECT_FALSE(popup_shown());
            // The popup's end sets full speed, although the request was made at 0.001.
            EXPECT_DOUBLE_EQ(e().time_scale(), 1.0);
        }
        EXPECT_TRUE(errors().empty());
    }
}

// --- The reward protocol on the virtual clock ---------------------------------------------------------

TEST_F(AdvertisingTest, RewardLoadsBehindTheFixedPanelThenPaysOnceAndShowsTheMessage) {
    open_ready();
    Answer answer;
    answer.delay = 2;
    answer.show_duration = 3;
    // Setting this after start-up is early enough, because rewarded advertisements are loaded on
    // request and not in advance.
    ads().set_answer(Format::Rewarded, answer);
    e().set_time_scale(0.001);  // asked from the pause menu

    int paid = 0;
    const double t0 = e().real_time();
    facade().ShowRewardedAds(
        payer(), [&] { ++paid; }, "You Succesfully get your reward");
    EXPECT_TRUE(engine::console::contains("Load Rewarded Ads"));
    EXPECT_TRUE(loading_shown());
    EXPECT_TRUE(engine::ui::is_text_visible("Loading Ad..."));

    // Takes a time since the request and runs only what is left until then, so the rounding of
    // earlier runs to whole frames does not add up. After run_to(2.2), run_to(7.9) runs about 5.7
    // s. Times must be given in rising order.
    auto run_to = [&](double t) { e().run_seconds(t0 + t - e().real_time(), kFrame); };
    run_to(2.2);  // filled at 2 s, but the panel stays for the full 8 s
    EXPECT_TRUE(engine::console::contains_substring("Rewarded ad loaded with response : Response id: "));
    EXPECT_TRUE(loading_shown());
    run_to(7.9);
    EXPECT_TRUE(loading_shown());
    // The advertisement has been ready since 2 s, yet it may not be shown before the panel's time
    // is over.
    EXPECT_EQ(count(RecordKind::Show, Format::Rewarded), 0u);
    run_to(8.2);
    EXPECT_FALSE(loading_shown());
    ASSERT_TRUE(ads().on_screen().has_value());
    EXPECT_EQ(ads().on_screen()->format, Format::Rewarded);
    EXPECT_EQ(paid, 0);

    run_to(11.2);  // watched to the end at 11 s
    EXPECT_EQ(paid, 1);
    EXPECT_TRUE(popup_shown());
    EXPECT_EQ(popup_text(), "You Succesfully get your reward");
    EXPECT_TRUE(engine::ui::is_text_visible("You Succesfully get your reward"));  // drawn over everything
    // Paying leaves the time scale alone; it changes when the popup ends, at about 11 + 4 = 15 s.
    EXPECT_DOUBLE_EQ(e().time_scale(), 0.001);
    run_to(14.9);
    EXPECT_TRUE(popup_shown());
    run_to(15.3);
    EXPECT_FALSE(popup_shown());
    EXPECT_DOUBLE_EQ(e().time_scale(), 1.0);

    // Runs on well past the protocol's end to catch a second payment.
    run(10);
    EXPECT_EQ(paid, 1);
    EXPECT_TRUE(errors().empty());
}

struct MessageCase {
    const char* name;
    // No value and an empty string count the same: the reward is paid, but no popup opens, and so
    // nothing returns the game to full speed.
    std::optional<std::string> message;
    bool popup;
    double time_scale_after;  // 5 s after the reward, asked while paused at 0.001
};

TEST_F(AdvertisingTest, MessageDecidesThePopupAndTheReturnToFullSpeed) {
    const std::vector<MessageCase> cases = {
        {"null", std::nullopt, false, 0.001},
        {"empty", std::string(), false, 0.001},
        {"text", std::string("You Succesfully double your reward"), true, 1.0},
    };
    open_ready();
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Set for every row because they share one engine, and a row with a popup leaves the scale
        // at 1.0.
        e().set_time_scale(0.001);
        int paid = 0;
        facade().ShowRewardedAds(
            payer(), [&] { ++paid; }, c.message);
        run(11.2);  // 8 s panel, 3 s on screen
        EXPECT_EQ(paid, 1);
        EXPECT_EQ(popup_shown(), c.popup);
        if (c.popup) {
            EXPECT_EQ(popup_text(), *c.message);
        }
        // Reaches 16.2 s after the request, past the popup's end at about 15 s.
        run(5);
        EXPECT_FALSE(popup_shown());
        EXPECT_DOUBLE_EQ(e().time_scale(), c.time_scale_after);
        run(1);
    }
}

struct FillCase {
    const char* name;
    Answer answer;
    bool late_ad_held;  // an advertisement arrives after the wait and is kept, not shown
};

TEST_F(AdvertisingTest, NoFillAndLateFillTellThePlayerNoAdsAvailable) {
    Answer no_fill;
    no_fill.fill = false;
    Answer late;
    // Two seconds longer than the 8 s wait, so the player has been told "No Ads Available" before
    // the fill arrives.
    late.delay = 10;
    const std::vector<FillCase> cases = {{"no fill", no_fill, false}, {"late fill", late, true}};
    open_ready();
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one engine, so records and console are emptied for the counts and the
        // error check to cover this row alone.
        ads().clear_records();
        engine::console::clear();
        // Queued for the next rewarded load only. The second request of the row falls back to the
        // default answer, which fills and pays.
        ads().queue_answer(Format::Rewarded, c.answer);
        int paid = 0;
        facade().ShowRewardedAds(
            payer(), [&] { ++paid; }, "reward");
        run(8.2);
        EXPECT_TRUE(popup_shown());
        EXPECT_EQ(popup_text(), "No Ads Available");
        EXPECT_EQ(count(RecordKind::Show, Format::Rewarded), 0u);
        EXPECT_EQ(
            engine::console::contains(
                "Rewarded ad failed to load an ad with error : Code: 3, Message: No fill., Domain: kits.ads, "
                "Cause: null"),
            !c.late_ad_held);
        // Stops at 10.7 s, just after the late fill at 10 s.
        run(2.5);
        EXPECT_EQ(facade()._RewardedScript->rewardedAd != nullptr, c.late_ad_held);
        EXPECT_EQ(facade()._RewardedScript->_isAdsAvailable, c.late_ad_held);
        EXPECT_EQ(count(RecordKind::Show, Format::Rewarded), 0u);

        // The next request releases what it holds and loads anew.
        facade().ShowRewardedAds(
            payer(), [&] { ++paid; }, "reward");
        EXPECT_EQ(count(RecordKind::Destroy, Format::Rewarded), c.late_ad_held ? 1u : 0u);
        EXPECT_EQ(count(RecordKind::Request, Format::Rewarded), 2u);
        run(12);
        EXPECT_EQ(paid, 1);
        // The second request pays at about 11 s and its popup stays until 15 s; the next row must
        // not begin with that popup still open.
        run(5);
    }
}

TEST_F(AdvertisingTest, OverlappingRequestsKeepTheNewerLoadAndReleaseTheOlder) {
    open_ready();
    Answer slow;
    slow.delay = 3;
    Answer fast;
    fast.delay = 1;
    ads().queue_answer(Format::Rewarded, slow);
    ads().queue_answer(Format::Rewarded, fast);

    int first = 0, second = 0;
    facade().ShowRewardedAds(
        payer(), [&] { ++first; }, "first");
    run(0.5);
    facade().ShowRewardedAds(
        payer(), [&] { ++second; }, "second");
    run(1.2);  // the second request's fill is in
    ASSERT_NE(facade()._RewardedScript->rewardedAd, nullptr);
    // The id is copied as text, so that it can show after the late fill that the very same
    // advertisement is still held.
    const std::string held = facade()._RewardedScript->rewardedAd->response_info().response_id;
    run(1.5);  // the first request's fill arrives late
    ASSERT_NE(facade()._RewardedScript->rewardedAd, nullptr);
    EXPECT_EQ(facade()._RewardedScript->rewardedAd->response_info().response_id, held);
    EXPECT_EQ(count(RecordKind::Destroy, Format::Rewarded), 1u);

    run(20);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // The text can still be read although the box has been hidden since about 15.5 s.
    EXPECT_EQ(popup_text(), "second");
}

// --- A reward never reaches a caller that is gone -----------------------------------------------------

struct GoneCase {
    const char* name;
    std::function<void()> remove;  // what happens to the caller during the wait
    bool alive;                    // the caller is still there when the reward is earned
};

// A callback tied to its caller runs only while the caller lives, and the success popup shows only when
// something was paid; a payment (what lasts, in the store) runs whatever became of the caller, and the
// caller's part of it only while it lives.
TEST_F(AdvertisingTest, RewardForACallerThatIsGoneRunsOnlyItsPayment) {
    const std::vector<GoneCase> cases = {
        {"caller alive", [] {}, true},
        {"caller object destroyed", [] { engine::destroy(engine::find_first<Payer>()->object()); }, false},
        {"caller component destroyed", [] { engine::destroy(*engine::find_first<Payer>()); }, false},
        {"scene changed", [] { engine::load_scene("Empty"); }, false},
    };
    // Every way of losing the caller is run twice, once with a plain callback and once with a
    // payment.
    for (const bool paying : {false, true}) {
        for (const GoneCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (paying ? ", with a payment" : ", callback only"));
            reset();
            open_ready();
            int paid = 0;
            int shown = 0;
            // A Ref and not the plain reference that payer() returns, which would dangle once the
            // row has destroyed the component.
            const engine::Ref<Payer> caller = payer();
            const auto show = [&shown, caller] {
                ++shown;
                ++caller->paid;  // would end with an error line if it ever ran without its caller
            };
            if (paying)
                facade().ShowRewardedAds(RewardAction::paying(
                                             caller, [&paid] { ++paid; }, show),
                                         "reward");
            else
                facade().ShowRewardedAds(caller, show, "reward");
            run(2);
            // Happens 2 s into the 8 s wait, so the advertisement is shown and the reward earned
            // after the caller has gone.
            c.remove();
            // Ends at 14 s, between the reward at about 11 s and the popup's end at 15 s, so the
            // popup check below sees it while it would be open.
            run(12);
            EXPECT_EQ(paid, paying ? 1 : 0);
            EXPECT_EQ(shown, c.alive ? 1 : 0);
            EXPECT_TRUE(errors().empty());
            EXPECT_EQ(popup_shown(), paying || c.alive) << "the popup says something was paid";
            run(5);
        }
    }
}

// --- Interstitial requests ----------------------------------------------------------------------------

struct InterstitialGateCase {
    const char* name;
    bool online;
    bool kit_initialises;
    std::vector<std::string> lines;  // exactly what the request writes
    std::size_t shows;
};

TEST_F(AdvertisingTest, InterstitialRequestGate) {
    const std::vector<InterstitialGateCase> cases = {
        {"offline", false, true, {}, 0},
        {"kit not initialised", true, false, {"Check Connectivity True", "initialized ads interstitial"}, 0},
        {"initialised", true, true, {"Check Connectivity True", "showing ads interstitial "}, 1},
    };
    for (const InterstitialGateCase& c : cases) {
        SCOPED_TRACE(c.name);
        reset([&](kits::ads::Settings& s) { s.init_completes = c.kit_initialises; });
        open();
        run(2.5);
        set_online(c.online);
        const int inits = ads().initialize_calls();
        // Start-up has written lines of its own; without this the exact comparison would include
        // them.
        engine::console::clear();

        facade().ShowInterstitalAds();
        EXPECT_EQ(lines(), c.lines);
        // As with a rewarded request, a kit that is not initialised gets one more initialisation
        // call, and the interstitial is not shown.
        EXPECT_EQ(ads().initialize_calls() - inits, c.kit_initialises ? 0 : 1);
        EXPECT_EQ(count(RecordKind::Show, Format::Interstitial), c.shows);
    }
}

// --- The consent loop ---------------------------------------------------------------------------------

struct ConsentCase {
    const char* name;
    std::function<void(kits::consent::Settings&)> set;
    std::string error;  // the one error line expected; empty: none
    int loads;
    int shows;
    std::vector<std::string> status_lines;
};

// In the successful row the form is loaded, found required and shown once; after the choice it is
// loaded again, found obtained, and the loop ends. That makes 2 loads, 1 show and both status
// lines. An error ends the loop at the step where it occurs, which is why the load error has 1
// load and no show.
TEST_F(AdvertisingTest, ConsentLoop) {
    using kits::consent::ConsentError;
    namespace code = kits::consent::error_code;
    const std::vector<ConsentCase> cases = {
        {"update error",
         [](auto& s) { s.update_error = "Update refused."; },
         ConsentError{code::kUpdateFailed, "Update refused."}.to_string(),
         0,
         0,
         {}},
        {"no form", [](auto& s) { s.required = false; }, "", 0, 0, {}},
        {"required then obtained",
         [](auto&) {},
         "",
         2,
         1,
         {"Required ConsentInformation.ConsentStatus", "Obtained ConsentInformation.ConsentStatus"}},
        {"load error",
         [](auto& s) { s.form_load_error = "Form broken."; },
         ConsentError{code::kLoadFailed, "Form broken."}.to_string(),
         1,
         0,
         {}},
        {"show error",
         [](auto& s) { s.form_show_error = "Cannot show."; },
         ConsentError{code::kShowFailed, "Cannot show."}.to_string(),
         1,
         1,
         {"Required ConsentInformation.ConsentStatus"}},
    };
    for (const ConsentCase& c : cases) {
        SCOPED_TRACE(c.name);
        reset({}, [&](kits::consent::Settings& s) {
            // Must come before the row's own change: the fixture turns consent off by default, and
            // the "no form" row turns it off again here.
            s.required = true;
            c.set(s);
        });
        open();
        run(10);

        std::vector<std::string> statuses;
        for (const std::string& l : lines())
            if (l.ends_with(" ConsentInformation.ConsentStatus")) statuses.push_back(l);
        EXPECT_EQ(errors(), c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error});
        // The loop repeats loading and showing, not the update, so the count is 1 in every row.
        EXPECT_EQ(consent().update_calls(), 1);
        EXPECT_EQ(consent().form_load_calls(), c.loads);
        EXPECT_EQ(consent().form_show_calls(), c.shows);
        EXPECT_EQ(statuses, c.status_lines);
    }
}

TEST_F(AdvertisingTest, FacadeWakesWithTheAuthoredConfiguration) {
    scenes::AdsManagerOptions custom;
    custom.rewarded = "custom-rewarded";
    custom.consent_test_devices = {"0123456789ABCDEF0123456789ABCDEF",
                                   "0123456789ABCDEF0123456789ABCDEF01234567"};
    struct Case {
        const char* name;
        // The facade has to wake in the same way whether a scene builder creates it or it is built
        // directly with no scene being opened.
        std::function<void()> build;
        scenes::AdsManagerOptions expected;
    };
    const std::vector<Case> cases = {
        {"in the splash builder", [this] { open(); }, {}},
        {"called outside a builder", [&] { scenes::build_ads_manager(custom); }, custom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        c.build();
        // Read before any run(), so the consent update has to be sent while the facade wakes, not
        // on a later frame.
        const auto& p = consent().last_parameters();
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(p->debug_settings.geography, kits::consent::DebugGeography::Disabled);
        EXPECT_EQ(p->debug_settings.test_device_hashed_ids,
                  (std::vector<std::string>{c.expected.consent_test_devices[0],
                                            c.expected.consent_test_devices[1]}));
        EXPECT_FALSE(p->tag_for_under_age_of_consent);
        EXPECT_EQ(e().target_frame_rate(), 60);
        run(2);
        EXPECT_EQ(facade()._RewardedScript->_adUnitId, c.expected.rewarded);
        EXPECT_FALSE(popup_shown());
        EXPECT_FALSE(loading_shown());
        EXPECT_TRUE(errors().empty());
    }
}

TEST_F(AdvertisingTest, ConsentFormDismissedWithoutChoiceIsShownAgain) {
    reset({}, [](kits::consent::Settings& s) {
        s.required = true;
        s.form_choice = kits::consent::FormChoice::Dismiss;
    });
    open();
    run(10);
    // A dismissed form leaves consent required, so the loop loads and shows it again. A lower
    // bound is used because the exact number in 10 s depends on the kit's pace.
    EXPECT_GE(consent().form_show_calls(), 3);
    EXPECT_TRUE(errors().empty());
}

TEST_F(AdvertisingTest, LoadConsentFormWithoutAFormDoesNothing) {
    open_ready();
    // The fixture's default is that consent is not required, so there is no form to show, and
    // calling this directly must be harmless.
    facade().LoadConsentForm();
    run(1);
    EXPECT_EQ(consent().form_show_calls(), 0);
    EXPECT_TRUE(errors().empty());
}

// --- One facade for the whole run ---------------------------------------------------------------------

TEST_F(AdvertisingTest, SecondFacadeRemovesOnlyItsComponentAfterRepeatingStartUp) {
    open_ready();
    const engine::Ref<AdsManager> first = AdsManager::Instance;
    const engine::Ref<engine::SceneObject> first_object = first->object().ref();
    // Set away from 60 on purpose: finding 60 again after the scene change proves that the second
    // facade ran its start-up before it was removed.
    e().set_target_frame_rate(30);
    const int inits = ads().initialize_calls();
    const int updates = consent().update_calls();

    engine::load_scene("Later");
    run(3);

    EXPECT_EQ(AdsManager::Instance, first);
    EXPECT_TRUE(first_object.alive());
    EXPECT_EQ(e().target_frame_rate(), 60);
    EXPECT_EQ(ads().initialize_calls() - inits, 1);
    EXPECT_EQ(consent().update_calls() - updates, 1);
    // The second object stays in the scene with its other components, as the checks below show;
    // only its AdsManager is removed.
    EXPECT_EQ(engine::find_all<AdsManager>().size(), 1u);
    engine::SceneObject* later = nullptr;
    // Searches the roots of the newly loaded scene, as the surviving facade's object has the same
    // purpose and a search for the component would return that one.
    for (engine::SceneObject* o : e().active_scene().roots())
        if (o->name() == "AdsManager") later = o;
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->get_component<AdsManager>(), nullptr);
    EXPECT_NE(later->get_component<RewardedAdsScript>(), nullptr);
    EXPECT_NE(later->get_component<kits::connectivity::ConnectivityChecker>(), nullptr);
    EXPECT_TRUE(errors().empty());

    // The survivor still serves requests.
    int paid = 0;
    // With no caller given the reward is tied to nobody's lifetime, so the callback runs as soon
    // as it is earned.
    facade().ShowRewardedAds(
        nullptr, [&] { ++paid; }, std::nullopt);
    run(12);
    EXPECT_EQ(paid, 1);
}

// --- Popups and missing fields ------------------------------------------------------------------------

TEST_F(AdvertisingTest, OverlappingPopupsShareOneBoxHiddenByTheFirstToEnd) {
    // The first popup would run from 0 to 4 s and the second from 2 to 6 s. At 3.9 s the box is
    // open with the second text; at 4.2 s the first has ended and hidden it, with almost 2 s of
    // the second left.
    open_ready();
    facade().start_sequence(facade().rewardedCanvasPopup("first"));
    run(2);
    facade().start_sequence(facade().rewardedCanvasPopup("second"));
    EXPECT_EQ(popup_text(), "second");
    run(1.9);
    EXPECT_TRUE(popup_shown());
    run(0.3);
    EXPECT_FALSE(popup_shown());
}

TEST_F(AdvertisingTest, MissingSceneFieldEndsOnlyThatRequestWithOneErrorLine) {
    open_ready();
    // Stands for a reference that the scene did not fill in. guarded turns the resulting failure
    // into an error line, which is what the count below relies on.
    facade().conManager = nullptr;
    int paid = 0;
    // As a button would call it: inside the engine's boundary.
    engine::Engine::guarded("button", nullptr, [&] { facade().ShowRewardedAds(nullptr, [&] { ++paid; }); });
    EXPECT_EQ(errors().size(), 1u);
    facade().ShowAdaptiveBanner();  // other requests keep working
    EXPECT_TRUE(facade()._adaptive_Banner->_bannerView->is_visible());
    EXPECT_EQ(paid, 0);
}

}  // namespace

namespace ads_testing {
namespace {

// The second rewarded request comes while the first still loads. Whatever order the fills come in, one
// advertisement is shown, once, for the newer request; the other fill is released; "No Ads Available"
// only when nothing filled.
TEST_F(AdvertisingTest, TwoRequestsInARowShowOneAdvertisementOnce) {
    struct Case {
        const char* name;
        Answer first, second;
        int shows;
    };
    const auto answer = [](double delay, bool fill = true) {
        Answer a;
        a.delay = delay;
        a.fill = fill;
        return a;
    };
    // The second request comes 0.5 s after the first, so the waits end at 8 s and 8.5 s. In the
    // second row the fills come at 3 s and 9.5 s: the older request's advertisement is shown for
    // the newer one at 8.5 s, and the late fill is released.
    const std::vector<Case> cases = {
        {"both fill quickly", answer(1), answer(1), 1},
        {"the first fills, the second only after both waits", answer(3), answer(9), 1},
        {"only the second fills", answer(1, false), answer(2), 1},
        {"nothing fills", answer(1, false), answer(1, false), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        open_ready();
        ads().queue_answer(Format::Rewarded, c.first);
        ads().queue_answer(Format::Rewarded, c.second);
        int first = 0, second = 0;
        facade().ShowRewardedAds(
            payer(), [&] { ++first; }, "first");
        run(0.5);
        facade().ShowRewardedAds(
            payer(), [&] { ++second; }, "second");
        bool no_ads = false;
        bool panel_gone_early = false;  // the newer request still waits until 8.5 s
        // Goes frame by frame because the popup and the panel come and go; a single look at the
        // end would miss a short "No Ads Available".
        for (double t = 0.5; t < 25; t += kFrame) {
            run(kFrame);
            no_ads = no_ads || (popup_shown() && popup_text() == "No Ads Available");
            // The window surrounds 8 s, where the older request's wait ends; that must not take
            // the panel away from the newer one.
            panel_gone_early = panel_gone_early || (t > 7.5 && t < 8.4 && !loading_shown());
        }
        EXPECT_FALSE(panel_gone_early);
        EXPECT_EQ(count(RecordKind::Show, Format::Rewarded), static_cast<std::size_t>(c.shows));
        // The older callback does not run even when the older load supplied the advertisement; the
        // reward belongs to the newer request.
        EXPECT_EQ(first, 0);
        EXPECT_EQ(second, c.shows);
        EXPECT_EQ(no_ads, c.shows == 0);
        EXPECT_FALSE(loading_shown());
        for (const std::string& line : errors())
            EXPECT_NE(line.find("failed to load"), std::string::npos) << "only a load may fail: " << line;
        // Every fill is shown or released: nothing is held at the end but a shown one, forgotten.
        const std::size_t fills = (c.first.fill ? 1 : 0) + (c.second.fill ? 1 : 0);
        // When both fill, 1 destroyed and 1 shown make 2; when nothing fills, both sides are 0.
        EXPECT_EQ(count(RecordKind::Destroy, Format::Rewarded) + c.shows, fills);
        EXPECT_EQ(facade()._RewardedScript->rewardedAd, nullptr);
    }
}

}  // namespace
}  // namespace ads_testing
