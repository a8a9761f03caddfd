// The analytics event hooks: a scene component whose 25 hooks the scenes bind to panels shown and hidden
// and to buttons pressed. Each hook sends one event name through the analytics facade, and only once the
// facade reports the kit ready (InitSuccessful); before that the event is dropped, not queued.
//
// The gameplay names carry the chosen mode (m) and level (n), counted from 1, as plain decimal digits:
// both are read from the stored "SelectedMode" and "CurrentLevel" each time the listener becomes enabled,
// and stay as read until it is enabled again (0 and 0 before it ever was). The names are the analytics
// vocabulary exactly, odd spellings included ("Level_No_:" in some, "_Fail_Panel_Close").
//
// The level-start event goes out 1 s of game time after GamePlay_Scene_Opened, testing readiness and
// reading n only then; the wait belongs to the listener, so switching its object off or destroying it
// first sends nothing. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/object.h"
#include "engine/core/sequence.h"

class FireBaseListener : public engine::Component {
    ENGINE_METHODS(FireBaseListener, engine::Component)
  public:
    int32_t currentLevelIndex = 0;  // stored "CurrentLevel" + 1 when last enabled

    // Reads the mode and level numbers.
    void on_enable() override;

    // Splash consent panel.
    void UserConsent_Panel_Opened();  // "UserConsent_Panel_Opened"
    void UserConsent_Panel_Closed();  // "UserConsent_Panel_Closed"
    void UserConsentYes_BtnClick();   // "UserConsent_Panel_Yes_BtnClick"
    void UserConsentNo_BtnClick();    // "UserConsent_Panel_No_BtnClick"
    // Main menu.
    void MenuScreenOpen();       // "MainMenu_Screen_Opened"
    void MenuScreenClose();      // "MainMenu_Screen_Closed"
    void Exit_Panel_Opened();    // "MainMenu_Exit_Panel_Opened"
    void Exit_Panel_Closed();    // "MainMenu_Exit_Panel_Closed"
    void LevelSelectionOpen();   // "LevelSelection_Screen_Opened"
    void LevelSelectionClose();  // "LevelSelection_Screen_Closed"
    void ModeSelectionOpen();    // "ModeSelection_Screen_Opened"
    void ModeSelectionClose();   // "ModeSelection_Screen_Closed"
    // Vehicle selection.
    void FireTruckSelectionOpen();    // "FireTruck_Selection_Screen_Opened"
    void FireTruckSelectionClose();   // "FireTruck_Selection_Screen_Closed"
    void HelicopterSelectionOpen();   // "Helicopter_Selection_Screen_Opened"
    void HelicopterSelectionClose();  // "Helicopter_Selection_Screen_Closed"
    // Gameplay.
    void GamePlay_Scene_Opened();       // after 1 s of game time: "Level_No_<n>_Started"
    void GamePlay_Scene_Closed();       // "Level_No_:<n>_closed"
    void Current_Mode_Completed();      // "Selected_Mode_<m>Level_No_:<n>_Completed"
    void Pause_Panel_Opened();          // "Selected_Mode_<m>Level_No_<n>_Paused"
    void Pause_Panel_Closed();          // "Selected_Mode_<m>Level_No_<n>_Paused_Closed"
    void LevelComplete_Panel_Opened();  // "Level_No_<n>_Complete"
    void LevelComplete_Panel_Closed();  // "Selected_Mode_<m>Level_No_:<n>_Complete_panel_Closed"
    void LevelFailed_Panel_Opened();    // "Selected_Mode_<m>Level_No_<n>_Failed"
    void LevelFailed_Panel_Closed();    // "Selected_Mode_<m>Level_No_<n>_Fail_Panel_Close"

  private:
    // Waits `wait` seconds of game time, then sends the level-start name.
    engine::Sequence GamePlay_Scene_LogEvent_Delay(float wait);
    // Hands `name` to the facade when it is ready (asking for the facade makes one when none exists).
    static void send(const std::string& name);
    std::string mode() const;   // "Selected_Mode_<m>"
    std::string level() const;  // n in decimal digits

    int32_t currentMode = 0;  // stored "SelectedMode" + 1 when last enabled (1 Mission, 2 Building)
};
