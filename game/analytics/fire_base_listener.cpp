/*
 * Turns scene callbacks into analytics event names. The method table makes each hook reachable by
 * a string, on_enable loads the mode and level numbers, and the hooks build a name from fixed
 * text, with those numbers in the gameplay ones, and pass it to send. That single exit tests
 * whether the facade is ready, so the hooks need no test of their own. The level-start hook alone
 * goes through a sequence, which delays its name.
 */
#include "game/analytics/fire_base_listener.h"

#include <limits>

#include "engine/core/engine.h"
#include "game/analytics/fb_analytics.h"
#include "game/core/game_constant.h"

// The strings are the hooks' method names, not the event names: "MenuScreenOpen" here sends
// "MainMenu_Screen_Opened". Renaming an event therefore leaves this table alone.
ENGINE_METHOD_TABLE(FireBaseListener) {
    t.method("UserConsent_Panel_Opened", &FireBaseListener::UserConsent_Panel_Opened);
    t.method("UserConsent_Panel_Closed", &FireBaseListener::UserConsent_Panel_Closed);
    t.method("UserConsentYes_BtnClick", &FireBaseListener::UserConsentYes_BtnClick);
    t.method("UserConsentNo_BtnClick", &FireBaseListener::UserConsentNo_BtnClick);
    t.method("MenuScreenOpen", &FireBaseListener::MenuScreenOpen);
    t.method("MenuScreenClose", &FireBaseListener::MenuScreenClose);
    t.method("Exit_Panel_Opened", &FireBaseListener::Exit_Panel_Opened);
    t.method("Exit_Panel_Closed", &FireBaseListener::Exit_Panel_Closed);
    t.method("LevelSelectionOpen", &FireBaseListener::LevelSelectionOpen);
    t.method("LevelSelectionClose", &FireBaseListener::LevelSelectionClose);
    t.method("ModeSelectionOpen", &FireBaseListener::ModeSelectionOpen);
    t.method("ModeSelectionClose", &FireBaseListener::ModeSelectionClose);
    t.method("FireTruckSelectionOpen", &FireBaseListener::FireTruckSelectionOpen);
    t.method("FireTruckSelectionClose", &FireBaseListener::FireTruckSelectionClose);
    t.method("HelicopterSelectionOpen", &FireBaseListener::HelicopterSelectionOpen);
    t.method("HelicopterSelectionClose", &FireBaseListener::HelicopterSelectionClose);
    t.method("GamePlay_Scene_Opened", &FireBaseListener::GamePlay_Scene_Opened);
    t.method("GamePlay_Scene_Closed", &FireBaseListener::GamePlay_Scene_Closed);
    t.method("Current_Mode_Completed", &FireBaseListener::Current_Mode_Completed);
    t.method("Pause_Panel_Opened", &FireBaseListener::Pause_Panel_Opened);
    t.method("Pause_Panel_Closed", &FireBaseListener::Pause_Panel_Closed);
    t.method("LevelComplete_Panel_Opened", &FireBaseListener::LevelComplete_Panel_Opened);
    t.method("LevelComplete_Panel_Closed", &FireBaseListener::LevelComplete_Panel_Closed);
    t.method("LevelFailed_Panel_Opened", &FireBaseListener::LevelFailed_Panel_Opened);
    t.method("LevelFailed_Panel_Closed", &FireBaseListener::LevelFailed_Panel_Closed);
}

namespace {

// A stored index counted from 1; a stored value at the top of the range stays there instead of wrapping.
int32_t counted_from_one(int32_t stored) {
    // A stored 0 gives 1 and a stored 4 gives 5. Adding 1 to 2147483647 would be signed overflow,
    // which is undefined behaviour in C++.
    return stored == std::numeric_limits<int32_t>::max() ? stored : stored + 1;
}

}  // namespace

void FireBaseListener::on_enable() {
    // With nothing stored the default 0 is counted up too, so a fresh install reports mode 1 and
    // level 1.
    currentMode = counted_from_one(engine::store().get(GameConstant::SelectedMode, 0));
    currentLevelIndex = counted_from_one(engine::store().get(GameConstant::CurrentLevel, 0));
}

void FireBaseListener::send(const std::string& name) {
    FbAnalytics& facade = FbAnalytics::Instance();
    // The facade sets InitSuccessful and firebaseInitialized in the same start-up call on the main
    // thread, so a name that passes this test is flushed by LogEvent and does not sit waiting for
    // start-up.
    if (!facade.InitSuccessful) return;
    facade.LogEvent(name);
}

std::string FireBaseListener::mode() const {
    // No separator follows the number, so callers that append the level text get names such as
    // "Selected_Mode_2Level_No_5_Paused".
    return "Selected_Mode_" + std::to_string(currentMode);
}

std::string FireBaseListener::level() const {
    return std::to_string(currentLevelIndex);
}

// The names from here to HelicopterSelectionClose are fixed text, so they do not depend on
// on_enable having read the numbers.
void FireBaseListener::UserConsent_Panel_Opened() {
    send("UserConsent_Panel_Opened");
}
void FireBaseListener::UserConsent_Panel_Closed() {
    send("UserConsent_Panel_Closed");
}
void FireBaseListener::UserConsentYes_BtnClick() {
    send("UserConsent_Panel_Yes_BtnClick");
}
void FireBaseListener::UserConsentNo_BtnClick() {
    send("UserConsent_Panel_No_BtnClick");
}
void FireBaseListener::MenuScreenOpen() {
    send("MainMenu_Screen_Opened");
}
void FireBaseListener::MenuScreenClose() {
    send("MainMenu_Screen_Closed");
}
void FireBaseListener::Exit_Panel_Opened() {
    send("MainMenu_Exit_Panel_Opened");
}
void FireBaseListener::Exit_Panel_Closed() {
    send("MainMenu_Exit_Panel_Closed");
}
void FireBaseListener::LevelSelectionOpen() {
    send("LevelSelection_Screen_Opened");
}
void FireBaseListener::LevelSelectionClose() {
    send("LevelSelection_Screen_Closed");
}
void FireBaseListener::ModeSelectionOpen() {
    send("ModeSelection_Screen_Opened");
}
void FireBaseListener::ModeSelectionClose() {
    send("ModeSelection_Screen_Closed");
}
void FireBaseListener::FireTruckSelectionOpen() {
    send("FireTruck_Selection_Screen_Opened");
}
void FireBaseListener::FireTruckSelectionClose() {
    send("FireTruck_Selection_Screen_Closed");
}
void FireBaseListener::HelicopterSelectionOpen() {
    send("Helicopter_Selection_Screen_Opened");
}
void FireBaseListener::HelicopterSelectionClose() {
    send("Helicopter_Selection_Screen_Closed");
}

void FireBaseListener::GamePlay_Scene_Opened() {
    // The 1 is in game time: at a time scale of 0.5 the event leaves about 2 real seconds after
    // this call.
    start_sequence(GamePlay_Scene_LogEvent_Delay(1));
}

engine::Sequence FireBaseListener::GamePlay_Scene_LogEvent_Delay(float wait) {
    co_await engine::wait_seconds(wait);
    send("Level_No_" + level() + "_Started");
}

void FireBaseListener::GamePlay_Scene_Closed() {
    // The colon makes this name differ from the start event by more than its ending: level 5 gives
    // "Level_No_5_Started" but "Level_No_:5_closed", so a filter on "Level_No_5" misses the
    // second.
    send("Level_No_:" + level() + "_closed");
}
void FireBaseListener::Current_Mode_Completed() {
    send(mode() + "Level_No_:" + level() + "_Completed");
}
void FireBaseListener::Pause_Panel_Opened() {
    // Nothing here remembers earlier calls, so pausing three times in one level sends the same
    // name three times.
    send(mode() + "Level_No_" + level() + "_Paused");
}
void FireBaseListener::Pause_Panel_Closed() {
    send(mode() + "Level_No_" + level() + "_Paused_Closed");
}
void FireBaseListener::LevelComplete_Panel_Opened() {
    // Carries no mode, unlike the closing name below. For mode 2 and level 5 the pair is
    // "Level_No_5_Complete" and "Selected_Mode_2Level_No_:5_Complete_panel_Closed", so one cannot
    // be derived from the other by swapping the ending.
    send("Level_No_" + level() + "_Complete");
}
void FireBaseListener::LevelComplete_Panel_Closed() {
    send(mode() + "Level_No_:" + level() + "_Complete_panel_Closed");
}
void FireBaseListener::LevelFailed_Panel_Opened() {
    send(mode() + "Level_No_" + level() + "_Failed");
}
void FireBaseListener::LevelFailed_Panel_Closed() {
    // Ends in "_Fail_Panel_Close" where the opening name ends in "_Failed"; the part before is the
    // same in both, "Selected_Mode_2Level_No_5" for mode 2 and level 5.
    send(mode() + "Level_No_" + level() + "_Fail_Panel_Close");
}
