#include "game/frontend/car_selection.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/ui/format.h"
#include "game/ads/ads_manager.h"
#include "game/core/game_constant.h"
#include "game/frontend/loading_scene.h"
#include "kits/tween/tween.h"

namespace {

// The screen the strategy works on; throws MissingReference when no selection component is live.
PlayerSelection& screen() {
    return PlayerSelection::instance.checked();
}

int32_t balance() {
    return engine::store().get(GameConstant::Coin, 0);
}

// A delayed step of the screen, on real time and never cancelled: it acts on the selection component that
// was live when it was scheduled, and does nothing once that one is gone (the scene was left), so a step
// of an earlier visit never reaches a later visit's screen.
template <class Step>
void later(double seconds, Step step) {
    const engine::Ref<PlayerSelection> scheduled = PlayerSelection::instance;
    kits::tween::delayed_call(
        seconds,
        [scheduled, step] {
            if (PlayerSelection* live = scheduled.get(); live && scheduled == PlayerSelection::instance)
                step(*live);
        },
        /*real_time=*/true);
}

}  // namespace

void CarSelection::FirstTimeEnable() {
    PlayerSelection& s = screen();
    s.Specsimg->set_sprite(s.SpecsSprite[0]);
    CheckStatus();
    ChangeCameraTransform();
}

void CarSelection::ChangeCameraTransform() {
    PlayerSelection& s = screen();
    engine::Transform& camera = s.maincamera->transform();
    kits::tween::move_to(camera, s.PlayerCameraTransForms[counter]->position(), kTravelTime);
    kits::tween::rotate_local_to(camera, s.PlayerCameraTransFormsRotation[counter], kTravelTime);
}

void CarSelection::CheckStatus() {
    PlayerSelection& s = screen();
    engine::KeyValueStore& store = engine::store();
    // The first vehicle of either list is always owned.
    if (counter == 0) store.set(s.ownership_key(0), 1);
    const bool owned = store.get(s.ownership_key(counter), 0) == 1;
    if (owned) {
        s.SelectedButton->object().set_active(true);
        s.BuyButton->object().set_active(false);
        s.watchVideoBtn->set_active(false);
    } else {
        s.SelectedButton->object().set_active(false);
        s.BuyButton->object().set_active(true);
        s.watchVideoBtn->set_active(true);
        s.buypricetext->set_text(engine::format("{0}", {s.vehicleSpecs[counter].PlayerPrice}));
    }
    later(kStartSoundDelay, [](PlayerSelection& live) { live.CarStartsound->play(); });
    later(kIdleSoundDelay, [](PlayerSelection& live) { live.caridelSound->play(); });
    s.totalcoins->set_text(engine::to_decimal(balance()));
    SpecsUpdate();
}

void CarSelection::SpecsUpdate() {
    PlayerSelection& s = screen();
    const Specification& figures = s.vehicleSpecs[counter];
    kits::tween::fill_to(*s.specs_one_filler, figures.specs_one, kTravelTime);
    kits::tween::fill_to(*s.specs_two_filler, figures.specs_two, kTravelTime);
    kits::tween::fill_to(*s.specs_three_filler, figures.specs_three, kTravelTime);
    kits::tween::fill_to(*s.specs_four_filler, figures.specs_four, kTravelTime);
}

void CarSelection::NextPlayer() {
    PlayerSelection& s = screen();
    if (counter >= s.CarObj.playerobj.size() - 1) return;
    engine::console::info("Player" + engine::to_decimal(counter));
    ++counter;
    ChangeCameraTransform();
    s.caridelSound->stop();
    CheckStatus();
}

void CarSelection::PreviousPlayer() {
    PlayerSelection& s = screen();
    if (counter <= 0) return;
    --counter;
    ChangeCameraTransform();
    s.caridelSound->stop();
    CheckStatus();
}

void CarSelection::BuyPlayer() {
    PlayerSelection& s = screen();
    engine::KeyValueStore& store = engine::store();
    const std::string key = s.ownership_key(counter);
    if (store.get(key, 0) != 0) return;
    const double price = s.vehicleSpecs[counter].PlayerPrice;
    const int32_t coins = balance();
    // In double: a balance above 2^24 rounded to a float could pass a dearer price and go negative. A price
    // that is not a number is never affordable.
    if (!(price <= coins)) return;
    store.set(key, 1);
    const double left = static_cast<double>(coins) - std::trunc(price);
    store.set(GameConstant::Coin, static_cast<int32_t>(std::clamp(
                                      left, 0.0, static_cast<double>(std::numeric_limits<int32_t>::max()))));
    CheckStatus();
    ActiveBuyAnim();
}

void CarSelection::UnlockRewardPlayer() {
    PlayerSelection& s = screen();
    engine::store().set(s.ownership_key(counter), 1);
    ActiveBuyAnim();
    CheckStatus();
}

void CarSelection::ActiveBuyAnim() {
    PlayerSelection& s = screen();
    s.MainCanvasBtns->set_active(false);
    s.Fade->set_active(true);
    later(kFadeTime, [](PlayerSelection& live) {
        live.MainCanvas->set_active(false);
        live.Fade->set_active(false);
        live.BuyAnim->set_active(true);
    });
    later(kFadeTime + kCelebrationTime, [](PlayerSelection& live) {
        live.MainCanvasBtns->set_active(true);
        live.MainCanvas->set_active(true);
        live.BuyAnim->set_active(false);
    });
}

void CarSelection::SelectedPlayer() {
    GameConstant::isHelicopterSelected = false;
    engine::store().set(GameConstant::SelectedTruckSelection, counter);
    engine::console::info(engine::to_decimal(counter) + " Selected Counter");
    // Owned by the tween kit, so it comes due a real second later in the loading scene.
    kits::tween::delayed_call(
        kInterstitialDelay, [] { AdsManager::Instance->ShowInterstitalAds(); }, /*real_time=*/true);
    change_scene("GamePlay");
}
