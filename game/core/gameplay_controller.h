// The in-level controller: one per gameplay scene. It switches on the level object of the stored mode and
// index, starts the gameplay music, brings in the labelled scene assets, runs the ten-minute countdown,
// owns the level's end (completion sequence, failure) and the pause, and offers the button operations
// the scene binds by name.
//
// GameplayModel only declares the scene fields; GameplayController adds the behaviour. Other parts of
// the game reach the controller through the static `instance`, which a later controller never takes over
// from a live one.
//
// Owns nothing: panels, texts, the light and the level objects belong to the scene and are held as
// checked references; coins and progress live in the persistent store. Must not: test the advertising
// facade before calling it (it must exist before any gameplay scene), stop the countdown on completion,
// or let a coin sum leave 0..2147483647. A missing scene reference or a stored index with no level object
// throws MissingReference, which the engine's boundary turns into one error line; steps already done stay
// done. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/media/animation.h"
#include "engine/media/render.h"
#include "engine/ui/ui.h"

// Adds `coins` to `balance` without overflow and keeps the result in 0..2147483647, so a long play session
// or a stray negative payment can never wrap the coin balance.
int32_t clamped_coin_sum(int64_t balance, int64_t coins);

// The scene fields of the in-level controller, in the order the scene fills them. No behaviour.
class GameplayModel : public engine::Component {
  public:
    // The vehicle control schemes as the settings panel numbers them.
    enum class CarController { streeing = 0, arrows = 1, Gyro = 2 };

    engine::Ref<engine::Animator> _anim_ScreenFadding;               // fade animator; "isfadding" drives it
    engine::Ref<engine::SceneObject> _ScreenFadding_Panel;           // fade panel, on once the assets are in
    CarController carController = CarController::streeing;           // never read
    engine::Array<engine::Ref<engine::SceneObject>> Modes;           // never read
    engine::Array<engine::Ref<engine::SceneObject>> Levels;          // Mission Mode level i at element i
    engine::Array<engine::Ref<engine::SceneObject>> BuildingLevels;  // Building Mode level i at element i
    engine::Ref<engine::SceneObject> LevelPausePanel;
    engine::Ref<engine::SceneObject> LevelCompletedPanel;
    engine::Ref<engine::SceneObject> LevelFailedPanel;
    engine::Ref<engine::SceneObject> WinPanel;           // shown for the first 3 s of the completion sequence
    engine::Ref<engine::SceneObject> LevelComNextBtn;    // the completed panel's next button
    engine::Ref<engine::SceneObject> RewardedCountDown;  // never read
    engine::Ref<engine::SceneObject> LoadingScreen;      // on until the first labelled asset's fade
    engine::Ref<engine::Text> totalcoinsTxT;             // coin balance
    engine::Ref<engine::Text> lvlrewardedcoins;          // level reward; "2000" after the doubled reward
    engine::Ref<engine::SceneObject> TimerUI;            // never read
    engine::Ref<engine::Text> LevelTimerText;            // countdown, "mm:ss"
    engine::Ref<engine::Text> LevelNumber;               // level index + 1
    float leveltimer = 0;     // remaining seconds of the countdown; 600 at start, may go below 0
    bool timeup = false;      // the countdown's failure has fired
    std::string timer_text_;  // the countdown as shown, formatted in place each frame
    engine::Ref<engine::SceneObject> musicBtnOff, musicBtnOn, soundBtnOff, soundBtnOn;  // toggle faces
    engine::Ref<engine::Light> DirectionalLight;   // the sun; no shadows in Building Mode
    int modeNo = 0;                                // mode read at start: 0 Mission Mode, 1 Building Mode
    int currentlevelNo = 0;                        // 0-based level index read at start
    int levelcount = 0;                            // never read
    engine::Ref<engine::Button> btn_SkipCutscene;  // the level framework wires and shows it
};

class GameplayController : public GameplayModel {
    ENGINE_METHODS(GameplayController, GameplayModel)
  public:
    // The static `instance`: reads like a Ref<GameplayController>; assigning stores the value only while
    // no live controller is held (never set, or its object destroyed).
    class InstanceSlot {
      public:
        InstanceSlot& operator=(engine::Ref<GameplayController> controller);
        // The held controller, or nullptr when none lives.
        GameplayController* get() const;
        // The held controller; throws MissingReference when none lives.
        GameplayController& operator*() const;
        GameplayController* operator->() const { return &**this; }
        explicit operator bool() const { return get() != nullptr; }
        bool alive() const { return get() != nullptr; }
        operator engine::Ref<GameplayController>() const;
    };

  private:
    static inline engine::Ref<GameplayController> _gameplayInstance;  // backing store of `instance`

  public:
    static inline InstanceSlot instance;

    engine::Ref<engine::Component> FBListener;  // the scene's analytics hook; never read
    bool isInterstitalAdShow = false;           // the completion interstitial was shown in this scene
    bool isTesting = false;                     // test override: store the three values below at start
    int Testing_CurrentVehicle = 0, Testing_CurrentLevel = 0, Testing_CurrentMode = 0;
    engine::Ref<engine::SceneObject> Instruction;      // instruction panel
    engine::Ref<engine::Text> text_Intruction;         // the instruction text the level types into
    engine::Ref<engine::SceneObject> Btn_Instruction;  // instruction close button, on after typing
    std::string _objectReference;                      // asset label copied into the scene at start

    // --- Lifecycle
    // ------------------------------------------------------------------------------------------ Takes
    // `instance`, shows the loading panel, sets 600 s, applies the test override, shows the level number,
    // switches the level on (SetMode), starts the gameplay music, asks for the labelled assets and shows the
    // anchored banner.
    void on_start() override;
    // The Q debug key (one more completion sequence per press) and the countdown.
    void on_frame() override;

    // --- Services for the rest of the game -----------------------------------------------------------------
    // Starts one more completion sequence on this controller; returns at once. Nothing guards a second one.
    void _LevelCompleted();
    // Interstitial, failed panel on, anchored banner hidden, medium rectangle shown.
    void LevelFailed();
    // Time scale := timecale (0.001 for a pause, never 0); pause panel to isflag; swaps the banners.
    void LevelPaused(bool isflag, double timecale);
    // Adds `coins` (any sign) to the stored balance, held in 0..2147483647, and shows the balance.
    void UpdateWinTexts(int coins);
    // One fade step: sets the fade animator's "isfadding" to isfadded, then waits 1 s of game time. Run it
    // inside the caller's sequence (co_await).
    engine::Sequence ScreenFadHandling(bool isfadded);
    // Fade panel on, loading panel off; called by name 2 s after each labelled asset arrives.
    void faddingPanelActive();
    // Reads "CurrentLevel" into currentlevelNo and switches on that level of mode `index` (0 Mission, 1
    // Building; Building also turns the sun's shadows off). Other modes: nothing more. An index with no
    // level object hides the loading screen (so the pause button and the failed panel stay reachable) and
    // throws MissingReference before anything is switched on.
    void SetMode(int index);

    // --- Button operations, bound by name in the scene (gameplay_buttons.cpp)
    // -------------------------------- Click; pause at time scale 0.001 with the medium rectangle; then an
    // interstitial.
    void Pause_Btn();
    // Click; time scale 1, pause panel off, anchored banner back.
    void Resume_BTN();
    // Click; time scale 1; "CurrentLevel" := currentlevelNo + 1; through "Loading" to "Gameplay". When the
    // mode has no level currentlevelNo + 1 (after its last level): exactly Home_BTN, nothing stored.
    void Next_BTN();
    // Exactly Next_BTN.
    void RewardedAd_NextLvl();
    // Click; banners hidden; time scale 1; through "Loading" to "Gameplay".
    void Restart_BTN();
    // Click; an interstitial 1 s of real time later (in the next scene); time scale 1; through "Loading"
    // to "MainMenu".
    void Home_BTN();
    // The audio service's next radio track; no click.
    void Radio_BTN();
    // The audio service's stored effects / music volume := the slider's value (0..1); no click.
    void Sound_slider(engine::Slider& slider);
    void Music_slider(engine::Slider& slider);
    // "MUSIC" or "Sound" (exact): volume 1 (Sound also resumes the listener) and the "on" face shown.
    // Any other name: nothing.
    void OnBtn(const std::string& name);
    // "MUSIC" or "Sound" (exact): volume 0 (Sound also pauses the listener) and the "off" face shown.
    void OffBtn(const std::string& name);
    // Sets the vehicle kit's process-wide scheme: 0 steering wheel, 1 touch buttons, 2 tilt (CarController
    // numbering); any other value: nothing.
    void SetController(int scheme);
    // Rewarded advertisement paying what Rewarded_1KCoins pays, with the message "You Succesfully double your
    // reward". The coins are stored even when the level is gone by the time the reward is earned.
    void showRewardedCoin();
    // Rewarded advertisement paying what RewardedAd_2X pays, with the same message and the same rule.
    void showRewarded2XA();
    // Reward: 200 coins, balance shown.
    void Rewarded_1KCoins();
    // Reward: 1000 coins, balance shown, level reward text "2000".
    void RewardedAd_2X();

  private:
    // True when mode 0 or 1 has a level object at 0-based `level`.
    bool has_level(int mode, int level) const;
    // The completion sequence: rigs off, win panel and sound for 3 s, completed panel, menu music, 1000
    // coins, the unlock, one interstitial per scene, banner swap.
    engine::Sequence LevelCompletionHandler();
    // Adds to the stored balance within 0..2147483647 and shows it in totalcoinsTxT.
    void add_coins(int64_t coins);
    // The two halves of add_coins: the stored balance (needs no controller), and its text.
    static void store_coins(int64_t coins);
    void show_balance();
};

// --- InstanceSlot
// --------------------------------------------------------------------------------------------

inline GameplayController::InstanceSlot& GameplayController::InstanceSlot::operator=(
    engine::Ref<GameplayController> controller) {
    if (!_gameplayInstance) _gameplayInstance = controller;
    return *this;
}
inline GameplayController* GameplayController::InstanceSlot::get() const {
    return _gameplayInstance.get();
}
inline GameplayController& GameplayController::InstanceSlot::operator*() const {
    return _gameplayInstance.checked();
}
inline GameplayController::InstanceSlot::operator engine::Ref<GameplayController>() const {
    return _gameplayInstance;
}
