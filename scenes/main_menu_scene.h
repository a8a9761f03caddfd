// The scene "MainMenu": the main menu's canvas with its panels, the daily-rewards window, and a small
// showroom in the world where the chosen truck stands on display.
//
// Canvas "MainMenuCanvas" (1920x1080), every panel named as the controller's field:
//   MainMenuPanel        Play, Daily Reward, Settings, Privacy Policy, More Games, Exit, the coin balance
//                        with Get Coins, and the cross-promotion strip "CrossPromotion" (four entries)
//   ModeSelectionPanel   Mission Mode, Building Mode, Back (hidden)
//   LevelSelectionPanel  "LevelButton_1".."LevelButton_10" (locked until the controller opens them), the
//                        current-level marker and the "Unlock with Ad" offer over the next level, Back
//   WatchAdPanel, SettingPanel, ExitPanel, dummyLoadingPanel (hidden; the loading panel covers all)
// Canvas "DailyRewardCanvas" (above the menu, hidden): the daily-rewards kit's window with Claim and Close.
// World: camera, light, floor, the showroom platform and three display trucks (all off until the
// DummyTruckSpawner switches the stored one on).
//
// Data only: objects, components, field values and bindings. Must not: create the audio service or the
// advertising facade (both come from the splash), or show any panel but the main one.
#pragma once

#include <string_view>
#include <vector>

#include "kits/daily_rewards/daily_rewards.h"

namespace scenes {

// The level buttons per mode.
inline constexpr int kMenuLevelButtons = 10;
// The display trucks of the showroom, one per selectable truck.
inline constexpr int kDisplayTrucks = 3;
// Coins the menu's test switch would add on each visit (the switch is authored off).
inline constexpr int kMenuTestCoins = 5000;

// The daily rewards, day 1 first: coins on most days, truck 1 on day 5.
std::vector<kits::daily_rewards::Reward> daily_reward_list();

// Builds the whole scene in the scene being built (or the active scene).
void build_main_menu_scene();

}  // namespace scenes
