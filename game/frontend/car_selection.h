// The selection screen's logic for trucks (and, with `isHelicopter`, helicopters): the strategy object
// that PlayerSelection makes at each start and drives through P_Selection's eight operations.
//
// A plain object: attached to no scene object and never called by the engine. It reads every scene
// reference and `isHelicopter` from PlayerSelection::instance, never from the fields it inherits; its only
// state is `counter`, the vehicle shown. Its delayed calls (engine sounds, the celebration's steps, the
// interstitial after a choice) belong to the tween kit, count real time, are never cancelled and outlive
// the scene; each acts on the selection component live when it was scheduled, and does nothing once that
// one is gone.
//
// Buying compares the price with the balance in double precision (a 32-bit float cannot hold every
// balance) and never leaves a negative or overflowing balance. Must not: test ownership when choosing
// (only an owned vehicle shows the select button) or play the click sound.
#pragma once

#include "game/frontend/player_selection.h"

class CarSelection : public PlayerSelection {
  public:
    // Real seconds from a status check to the engine start and the idle sound.
    static constexpr double kStartSoundDelay = 1.0;
    static constexpr double kIdleSoundDelay = 5.0;
    // Real seconds of the celebration's fade, then of the celebration itself.
    static constexpr double kFadeTime = 1.2;
    static constexpr double kCelebrationTime = 2.5;
    // Real seconds from a choice to the interstitial request (by then in the loading scene).
    static constexpr double kInterstitialDelay = 1.0;
    // Seconds the camera travels and the bars fill.
    static constexpr double kTravelTime = 1.0;

    // Entry 0 of SpecsSprite on the picture, CheckStatus, camera move.
    void FirstTimeEnable() override;
    // Vehicle 0 made owned; the select button, or the buy and rewarded-unlock buttons with the price; the
    // two engine sounds scheduled; the balance; SpecsUpdate.
    void CheckStatus() override;
    // Refused silently when owned or dearer than the balance; else owned, the price's whole part taken,
    // CheckStatus and the celebration.
    void BuyPlayer() override;
    // "Player<i>", the next vehicle, camera move, idle sound stopped, CheckStatus; nothing at the last.
    void NextPlayer() override;
    // The previous vehicle, camera move, idle sound stopped, CheckStatus; nothing at vehicle 0.
    void PreviousPlayer() override;
    // "S_TruckSelection" := i, "<i> Selected Counter", the interstitial 1.0 s later, then "GamePlay"
    // through the loading scene.
    void SelectedPlayer() override;
    // The four bars tween to the vehicle's values over 1.0 s.
    void SpecsUpdate() override;
    // The vehicle shown owned, owned or not and with no coins taken; celebration; CheckStatus.
    void UnlockRewardPlayer() override;

  private:
    // The camera travels to the viewpoint of the vehicle shown over 1.0 s, turning by the shortest way.
    void ChangeCameraTransform();
    // Buttons off and fade on; after 1.2 s the canvas and fade off and the celebration on; after a further
    // 2.5 s the canvas and buttons back and the celebration off.
    void ActiveBuyAnim();
};
