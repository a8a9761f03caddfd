// The advertising facade as the first scene authors it, on a fresh engine, with the kits scripted.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "game/ads/ads_manager.h"
#include "kits/ads/ads.h"
#include "kits/connectivity/connectivity.h"
#include "kits/consent/consent.h"
#include "scenes/ads_manager_piece.h"
#include "support/console_lines.h"
#include "support/process_state.h"

namespace ads_testing {

using kits::ads::Format;
using kits::ads::RecordKind;

// A component a caller of the reward protocol would be: the reward pays into it.
class Payer : public engine::Component {
  public:
    int paid = 0;
};

// One engine per case: reset() makes a fresh one, so a table can start each row from launch.
class AdvertisingTest : public testing_support::FreshProcessTest {
  protected:
    static constexpr double kFrame = 0.05;  // real seconds per frame in these tests

    AdvertisingTest() { reset(); }
    ~AdvertisingTest() override {
        AdsManager::Instance.reset();
        engine_.reset();
        engine::console::clear();
    }

    // A fresh engine with the splash ("Splash": the facade and a caller) registered, the kits' settings
    // as given (the consent loop stays quiet unless asked) and the console emptied.
    void reset(std::function<void(kits::ads::Settings&)> ads_settings = {},
               std::function<void(kits::consent::Settings&)> consent_settings = {}) {
        AdsManager::Instance.reset();
        engine_.reset();
        engine_.emplace();
        engine::console::clear();
        engine_->register_scene("Splash", [] {
            scenes::build_ads_manager();
            engine::create_object("Caller").add_component<Payer>();
        });
        engine_->register_scene("Later", [] { scenes::build_ads_manager(); });
        engine_->register_scene("Empty", [] {});
        kits::ads::Settings a;
        if (ads_settings) ads_settings(a);
        ads().set_settings(a);
        kits::consent::Settings c;
        c.required = false;
        if (consent_settings) consent_settings(c);
        consent().set_settings(c);
    }

    engine::Engine& e() { return *engine_; }
    kits::ads::AdService& ads() { return kits::ads::AdService::current(); }
    kits::consent::ConsentService& consent() { return kits::consent::ConsentService::current(); }
    void set_online(bool online) { kits::connectivity::ConnectionState::current().set_connected(online); }

    // Opens the splash; the facade wakes there.
    void open() { ASSERT_TRUE(e().open_scene("Splash")); }
    // Opens the splash and runs until the kit has reported its initialisation and the start-up loads
    // have answered.
    void open_ready() {
        open();
        run(2);
        ASSERT_TRUE(facade().IsAdsIntitialized);
    }
    void run(double seconds) { e().run_seconds(seconds, kFrame); }

    AdsManager& facade() { return AdsManager::Instance.checked(); }
    Payer& payer() { return *engine::find_first<Payer>(); }

    bool popup_shown() { return facade().RewardCanvas->active_self(); }
    std::string popup_text() { return facade()._rewardText->text(); }
    bool loading_shown() { return facade().ShowLoadingAdsPanel->active_self(); }

    std::size_t count(RecordKind kind, Format format) { return ads().count(kind, format); }
    static std::vector<std::string> errors() { return testing_support::error_lines(); }
    static std::vector<std::string> lines() {
        std::vector<std::string> out;
        for (const auto& l : engine::console::lines()) out.push_back(l.text);
        return out;
    }

    std::optional<engine::Engine> engine_;
};

}  // namespace ads_testing
