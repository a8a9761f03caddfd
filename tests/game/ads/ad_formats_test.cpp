/*
 * Drives the advertising facade against the scripted kit and checks what each format requests,
 * shows, destroys and writes to the console. A test that needs other kit answers calls reset()
 * first, since that builds a fresh engine, and then opens the splash with open() or open_ready().
 * It then makes facade calls, advances time with run() and counts the kit's records. Waits are
 * chosen just past the scripted delays: by default an advertisement takes 1 s to load and 3 s on
 * screen, so run(1.2) and run(3.2) leave 0.2 s of slack.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/ads/ads_manager.h"
#include "tests/game/ads/ads_fixture.h"

using ads_testing::AdvertisingTest;
using kits::ads::AdPosition;
using kits::ads::AdSize;
using kits::ads::Answer;
using kits::ads::Format;
using kits::ads::RecordKind;
using kits::ads::ShowOutcome;

namespace {

// --- Start-up -----------------------------------------------------------------------------------------

TEST_F(AdvertisingTest, NothingExistsBeforeTheKitReportsInitialisation) {
    reset([](kits::ads::Settings& s) { s.init_completes = false; });
    open();
    run(5);
    facade().ShowAdaptiveBanner();
    facade().ShowBanner();
    facade().HideBanner();
    // Going online takes the connectivity check out of the way, so only the missing initialisation
    // can hold the interstitial back.
    set_online(true);
    facade().ShowInterstitalAds();
    EXPECT_EQ(count(RecordKind::Create, Format::Banner), 0u);
    EXPECT_EQ(count(RecordKind::Request, Format::Interstitial), 0u);
    EXPECT_EQ(count(RecordKind::Request, Format::AppOpen), 0u);
    EXPECT_TRUE(ads().visible_banners().empty());
    EXPECT_TRUE(errors().empty());
}

TEST_F(AdvertisingTest, BannersAreCreatedHiddenWhereTheyBelong) {
    open_ready();
    // Bound by reference to the facade's fields, so the visibility checks further down read the
    // view the facade itself is using.
    const auto& top = facade()._adaptive_Banner->_bannerView;
    const auto& rect = facade()._bannerScript->_bannerView;
    ASSERT_NE(top, nullptr);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(top->position(), AdPosition::Top);
    EXPECT_TRUE(top->size().full_width());
    EXPECT_EQ(top->size().kind, AdSize::Kind::AnchoredAdaptive);
    EXPECT_EQ(top->unit_id(), scenes::AdsManagerOptions{}.adaptive_banner);
    EXPECT_EQ(rect->position(), AdPosition::BottomLeft);
    EXPECT_EQ(rect->size(), AdSize::medium_rectangle());
    EXPECT_EQ(rect->unit_id(), scenes::AdsManagerOptions{}.banner);
    EXPECT_FALSE(top->is_visible());
    EXPECT_FALSE(rect->is_visible());

    facade().ShowAdaptiveBanner();
    EXPECT_TRUE(top->is_visible());
    facade().HideAdaptiveBanner();
    EXPECT_FALSE(top->is_visible());
    facade().ShowBanner();
    EXPECT_TRUE(rect->is_visible());
    facade().HideBanner();
    EXPECT_FALSE(rect->is_visible());
}

TEST_F(AdvertisingTest, ReplacingTheMediumRectangleKeepsTheNewViewHidden) {
    open_ready();
    engine::console::clear();
    // A copy, not a reference: the next call puts another view in the field, and the old one must
    // still be reachable to ask whether it was destroyed.
    const auto old_view = facade()._bannerScript->_bannerView;
    facade().ShowBannerAds(AdSize::banner(), AdPosition::Bottom);
    // The order counts: the creation line is written before the old view's destruction. Clearing
    // the console above is what allows an exact comparison with only these two lines.
    EXPECT_EQ(lines(), (std::vector<std::string>{"Creating banner view", "Destroying banner ad."}));
    EXPECT_TRUE(old_view->is_destroyed());
    const auto& view = facade()._bannerScript->_bannerView;
    EXPECT_EQ(view->size(), AdSize::banner());
    EXPECT_FALSE(view->is_visible());
    facade().ShowBanner();
    EXPECT_TRUE(view->is_visible());
}

TEST_F(AdvertisingTest, FailedBannerLoadsAreNotRetried) {
    reset([](kits::ads::Settings& s) { s.answer(Format::Banner).fill = false; });
    open_ready();
    run(20);
    // One request for the anchored banner and one for the medium rectangle; 20 s of running after
    // start-up has added none.
    EXPECT_EQ(count(RecordKind::Request, Format::Banner), 2u);
    // Only the anchored banner reports its failure.
    EXPECT_EQ(errors(),
              (std::vector<std::string>{"Banner view failed to load an ad with error : Code: 3, Message: "
                                        "No fill., Domain: kits.ads, Cause: null"}));
}

// --- Interstitial -------------------------------------------------------------------------------------

TEST_F(AdvertisingTest, InterstitialClosedIsReloadedAtOnce) {
    open_ready();
    auto& inter = *facade()._interstitalScript;
    ASSERT_TRUE(inter.isAdLoaded);
    EXPECT_TRUE(engine::console::contains("load interstitial ads"));
    facade().ShowInterstitalAds();
    run(3.2);  // on screen for 3 s
    EXPECT_TRUE(engine::console::contains("Interstitial ad full screen content closed."));
    // The first request is the start-up load, the second follows the closing without anybody
    // asking for it.
    EXPECT_EQ(count(RecordKind::Request, Format::Interstitial), 2u);
    EXPECT_EQ(count(RecordKind::Destroy, Format::Interstitial), 1u);  // the shown one, before the reload
    run(1.2);
    EXPECT_TRUE(inter.isAdLoaded);
    facade().ShowInterstitalAds();
    // Read with no run() in between, so the show has to be recorded within the facade call itself.
    EXPECT_EQ(count(RecordKind::Show, Format::Interstitial), 2u);
    EXPECT_TRUE(engine::console::contains("Interstitial ad paid 1000 USD."));
}

TEST_F(AdvertisingTest, InterstitialLoadFailureIsNeverRetried) {
    reset([](kits::ads::Settings& s) { s.answer(Format::Interstitial).fill = false; });
    open_ready();
    facade().ShowInterstitalAds();
    run(30);
    // Asked once right after the failed load and once 30 s later; neither call starts a new load,
    // so the request count stays at the start-up one.
    facade().ShowInterstitalAds();
    EXPECT_EQ(count(RecordKind::Request, Format::Interstitial), 1u);
    EXPECT_EQ(count(RecordKind::Show, Format::Interstitial), 0u);
    EXPECT_EQ(errors(),
              (std::vector<std::string>{"interstitial ad failed to load an ad with error : Code: 3, "
                                        "Message: No fill., Domain: kits.ads, Cause: null"}));
}

TEST_F(AdvertisingTest, InterstitialThatFailedToOpenIsOfferedAgain) {
    open_ready();
    // Scripts a failure for the next show only. The loaded advertisement survives it: isAdLoaded
    // stays true, the second call puts it on screen, and the request count remains 1.
    ads().fail_next_show(Format::Interstitial, kits::ads::AdError{6, "Refused."});
    facade().ShowInterstitalAds();
    run(0.2);
    EXPECT_EQ(errors(),
              (std::vector<std::string>{"Interstitial ad failed to open full screen content with error : "
                                        "Code: 6, Message: Refused., Domain: kits.ads, Cause: null"}));
    EXPECT_TRUE(facade()._interstitalScript->isAdLoaded);
    facade().ShowInterstitalAds();
    run(0.2);
    ASSERT_TRUE(ads().on_screen().has_value());
    EXPECT_EQ(ads().on_screen()->format, Format::Interstitial);
    EXPECT_EQ(count(RecordKind::Request, Format::Interstitial), 1u);
}

// --- App-open -----------------------------------------------------------------------------------------

TEST_F(AdvertisingTest, AppOpenShowsOnlyWhileTheKitReportsItShowable) {
    // open() rather than open_ready(), because the test needs the moment before the kit is
    // initialised.
    open();
    run(0.3);  // not initialised yet
    facade().ShowAppOpen();
    EXPECT_EQ(errors(), std::vector<std::string>{"App open ad is not ready yet."});
    run(1.5);
    EXPECT_TRUE(engine::console::contains_substring("App open ad loaded with response : Response id: "));
    // Also drops the first "not ready" line, so the later exact comparison with a single line
    // covers only the request made after the advertisement closed.
    engine::console::clear();
    facade().ShowAppOpen();
    EXPECT_TRUE(engine::console::contains("Showing app open ad."));
    ASSERT_TRUE(ads().on_screen().has_value());
    EXPECT_EQ(ads().on_screen()->format, Format::AppOpen);
    run(3.2);
    EXPECT_TRUE(engine::console::contains("App open ad full screen content closed."));
    facade().ShowAppOpen();
    EXPECT_EQ(errors(), std::vector<std::string>{"App open ad is not ready yet."});
    // Unlike the interstitial, closing an app-open advertisement starts no reload; the start-up
    // request is still the only one.
    EXPECT_EQ(count(RecordKind::Request, Format::AppOpen), 1u);
    // Only asked for: a fresh one for the next show.
    facade().LoadAppOpen();
    run(1.2);
    facade().ShowAppOpen();
    EXPECT_EQ(count(RecordKind::Show, Format::AppOpen), 2u);
}

// --- Rewarded interstitial ----------------------------------------------------------------------------

struct TimeoutCase {
    const char* name;
    Answer answer;
    bool held_on_screen;  // the player is still watching when the time-out comes
    int paid_before_10s;
    // 1.0 means the time-out put the game back to full speed; 0.001 means the reward came first
    // and the pause was left alone.
    double time_scale_at_10s;  // asked while paused at 0.001
    bool not_available;        // "Ads Not Available" at 10 s
    std::size_t destroyed;     // rewarded interstitials destroyed by the time-out
    int paid;                  // callbacks after everything ended
};

TEST_F(AdvertisingTest, RewardedInterstitialTimeOut) {
    // The reward is due at about 1 + 3 = 4 s, well before the time-out, which then changes neither
    // the time scale nor the popup.
    Answer earned;  // 1 s to load, watched to the end after 3 s
    Answer closed;
    closed.show = ShowOutcome::ClosedEarly;
    Answer late;
    // The fill arrives 2 s after the time-out and is still shown and paid, at about 12 + 3 = 15 s,
    // although the player has already read "Ads Not Available".
    late.delay = 12;
    Answer held;
    // Stays on screen until finish_on_screen ends it, so the time-out meets an advertisement in
    // use: it is not destroyed and no popup appears.
    held.show = ShowOutcome::Held;
    const std::vector<TimeoutCase> cases = {
        {"reward earned before 10 s", earned, false, 1, 0.001, false, 0, 1},
        {"closed without the reward", closed, false, 0, 1.0, true, 1, 0},
        {"loads after the time-out", late, false, 0, 1.0, true, 0, 1},
        {"still on screen at 10 s", held, true, 0, 1.0, false, 0, 1},
    };
    for (const TimeoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        reset([&](kits::ads::Settings& s) { s.answer(Format::RewardedInterstitial) = c.answer; });
        open_ready();
        // At this scale 10 real seconds advance the game clock by only 0.01 s, so the time-out can
        // pass the checks below only if it counts real time.
        e().set_time_scale(0.001);
        int paid = 0;
        facade().ShowRewaredInterstitaldAds(
            payer(), [&] { ++paid; }, "never shown");
        EXPECT_TRUE(loading_shown());
        run(9.8);
        EXPECT_EQ(paid, c.paid_before_10s);
        // The two runs straddle the time-out: the first stops at 9.8 s, this one at 10.2 s.
        run(0.4);
        EXPECT_FALSE(loading_shown());
        EXPECT_DOUBLE_EQ(e().time_scale(), c.time_scale_at_10s);
        EXPECT_EQ(popup_shown(), c.not_available);
        if (c.not_available) {
            EXPECT_EQ(popup_text(), "Ads Not Available");
        }
        EXPECT_EQ(count(RecordKind::Destroy, Format::RewardedInterstitial), c.destroyed);
        if (c.held_on_screen) {
            ASSERT_TRUE(ads().on_screen().has_value());
            ads().finish_on_screen(ShowOutcome::WatchedToEnd);
        }
        // Brings the row to about 18.2 s, beyond the 15 s at which the late advertisement pays.
        run(8);
        EXPECT_EQ(paid, c.paid);
        // Holds for the paid rows too: the message handed to a rewarded interstitial does not
        // reach the popup.
        EXPECT_NE(popup_text(), "never shown");
        EXPECT_TRUE(errors().empty());
    }
}

// --- A show asked for while a full-screen advertisement is on screen ---------------------------------------

// The first show is held on screen; the second request is dropped quietly: nothing more is shown, no error
// line, no reward, no popup and no loading panel left up, and the first closes once.
TEST_F(AdvertisingTest, AShowAskedForWhileOneIsOnScreenIsDroppedQuietly) {
    struct Case {
        const char* name;
        std::function<void()> first;
        Format first_format;
        const char* first_closed;
        // Takes the counter as a parameter because it is created anew for each row, after this
        // table has been built.
        std::function<void(int& paid)> second;
        // 1 s is enough for the formats shown directly, 9 s passes the 8 s loading panel of a
        // rewarded request, and 11 s passes the 10 s time-out of a rewarded interstitial.
        double wait;  // until the second request has done all it would
    };
    const auto interstitial = [this] { facade().ShowInterstitalAds(); };
    const char* interstitial_closed = "Interstitial ad full screen content closed.";
    const std::vector<Case> cases = {
        {"a delayed interstitial during the interstitial", interstitial, Format::Interstitial,
         interstitial_closed, [this](int&) { facade().ShowInterstitalAds(); }, 1},
        {"an interstitial during the app-open advertisement", [this] { facade().ShowAppOpen(); },
         Format::AppOpen, "App open ad full screen content closed.",
         [this](int&) { facade().ShowInterstitalAds(); }, 1},
        {"the app-open advertisement during an interstitial", interstitial, Format::Interstitial,
         interstitial_closed, [this](int&) { facade().ShowAppOpen(); }, 1},
        {"a rewarded request during an interstitial", interstitial, Format::Interstitial, interstitial_closed,
         [this](int& paid) {
             facade().ShowRewardedAds(
                 payer(), [&paid] { ++paid; }, "paid");
         },
         9},
        {"a rewarded interstitial during an interstitial", interstitial, Format::Interstitial,
         interstitial_closed,
         [this](int& paid) {
             facade().ShowRewaredInterstitaldAds(
                 payer(), [&paid] { ++paid; }, "paid");
         },
         11},
    };
    const Format full_screen[] = {Format::Interstitial, Format::AppOpen, Format::Rewarded,
                                  Format::RewardedInterstitial};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Keeps the first show open for as long as the row needs; without it the advertisement
        // would close after 3 s, before the longer waits are over.
        reset([](kits::ads::Settings& s) { s.hold_shows = true; });
        open_ready();
        c.first();
        run(0.2);
        ASSERT_TRUE(ads().on_screen().has_value());
        int paid = 0;
        c.second(paid);
        run(c.wait);
        std::size_t shows = 0;
        // Summed over the four full-screen formats, so a second show is caught whichever format it
        // has.
        for (Format f : full_screen) shows += count(RecordKind::Show, f);
        EXPECT_EQ(shows, 1u);
        ASSERT_TRUE(ads().on_screen().has_value());
        EXPECT_EQ(ads().on_screen()->format, c.first_format);
        EXPECT_EQ(errors(), std::vector<std::string>{});
        EXPECT_FALSE(popup_shown());
        EXPECT_FALSE(loading_shown());

        // Ended as watched to the end, the outcome that earns rewards: if the dropped request were
        // still waiting for one, paid would rise here.
        ASSERT_TRUE(ads().finish_on_screen(ShowOutcome::WatchedToEnd));
        run(12);  // past any time-out the second request started
        const auto all = lines();
        EXPECT_EQ(std::count(all.begin(), all.end(), std::string(c.first_closed)), 1);
        EXPECT_EQ(paid, 0);
        EXPECT_FALSE(popup_shown());
        EXPECT_EQ(errors(), std::vector<std::string>{});
    }
}

// --- Every request carries the one privacy extra ------------------------------------------------------

TEST_F(AdvertisingTest, EveryAdvertisementRequestCarriesExactlyTheOneExtra) {
    open_ready();
    // Start-up has already requested banners, an interstitial and an app-open advertisement; these
    // calls add the two rewarded formats, a replacement banner and a second app-open load.
    facade().ShowRewardedAds(
        nullptr, [] {}, "reward");
    facade().ShowRewaredInterstitaldAds(
        nullptr, [] {}, std::nullopt);
    facade().ShowBannerAds(AdSize::banner(), AdPosition::Bottom);
    facade().LoadAppOpen();
    run(15);
    // Whole maps are compared, so an additional key fails the test just as a missing one does.
    const std::map<std::string, std::string> expected{{"IABUSPrivacy_String", "IAB_STRING"}};
    for (Format f : {Format::Banner, Format::Interstitial, Format::Rewarded, Format::RewardedInterstitial,
                     Format::AppOpen}) {
        SCOPED_TRACE(std::string(kits::ads::format_name(f)));
        const auto requests = ads().records_of(RecordKind::Request, f);
        // Without this check a format that made no request would pass, since the loop below would
        // have nothing to compare.
        EXPECT_FALSE(requests.empty());
        for (const auto& r : requests) EXPECT_EQ(r.extras, expected);
    }
}

}  // namespace
