// The gameplay scene, opened as "GamePlay" (from the selection screen) and "Gameplay" (next and restart).
//
// Builds the in-level canvas (HUD, instruction panel, skip button, pause, completed, failed, win, loading
// and fade panels, every button bound by name to the GameplayController), the sun, the ground, the rig
// switcher with its firefighter, trucks and helicopter, the twenty level slots and the controller that
// ties them together, and registers the labelled environment assets the controller brings in at start.
//
// Data only: objects, components and field values; no game logic. Must not: create the audio service or
// the advertising facade (both come from the splash and survive every load), or switch on a level slot
// or a rig (the controller and the level scripts do that).
#pragma once

#include <string_view>

namespace scenes {

// The asset label whose prefabs the controller copies into the scene at start.
inline constexpr std::string_view kGameplayAssetLabel = "GameplayEnvironment";
// Level slots per mode: "Level_1".."Level_10" and "BLevel_1".."BLevel_10".
inline constexpr int kLevelsPerMode = 10;

// Builds the whole scene in the scene being built (or the active scene) and registers the asset label.
void build_gameplay_scene();

}  // namespace scenes
