// The main menu's scene references: the panels, the coin text, the ten level buttons with their two markers
// and the faces of the music and sound switches, plus the one run-time value, the unlock counter of the mode
// last chosen.
//
// Owns nothing: every field is filled by the scene builder and only read by MainMenuController, except
// `unlockedlevels`, which the controller reloads at each mode choice and each rewarded unlock. Must not:
// hold behaviour (it is the controller's base) or keep anything across visits of the menu.
#pragma once

#include <cstdint>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/ui/ui.h"

class MainMenuModel : public engine::Component {
  public:
    engine::Ref<engine::SceneObject> MainMenuPanel;  // Play, settings, exit, daily reward, links, balance
    engine::Ref<engine::SceneObject> ModeSelectionPanel;   // Mission Mode / Building Mode
    engine::Ref<engine::SceneObject> LevelSelectionPanel;  // the ten level buttons of the chosen mode
    engine::Ref<engine::SceneObject> WatchAdPanel;         // 200 coins for a rewarded advertisement
    engine::Ref<engine::SceneObject> SettingPanel;
    engine::Ref<engine::SceneObject> ExitPanel;          // exit confirmation
    engine::Ref<engine::SceneObject> dummyLoadingPanel;  // covers the screen during the menu's waits
    engine::Ref<engine::Text> totalcoinstext;            // the balance in decimal
    int32_t unlockedlevels = 0;          // highest unlocked 0-based level of the chosen mode; run time only
    int32_t unlockedBuildinglevels = 0;  // never read or written
    bool ISTestCoins = false;            // test switch: every start of the menu adds testcoins_added
    int32_t testcoins_added = 0;
    engine::Ref<engine::SceneObject> selectBtn;          // never read
    engine::Array<engine::Ref<engine::Button>> Levels;   // index = 0-based level; exactly ten
    engine::Ref<engine::ScrollView> levelscrollView;     // never read
    engine::Ref<engine::UiRect> Btn_CurrentLevelActive;  // marker over the highest unlocked level's button
    engine::Ref<engine::UiRect> Btn_RewardedSkipLevel;   // the rewarded-unlock offer over the next one
    engine::Ref<engine::SceneObject> musicBtnOff, musicBtnOn;  // faces of the music switch
    engine::Ref<engine::SceneObject> soundBtnOff, soundBtnOn;  // faces of the sound switch
};
