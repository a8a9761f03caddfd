// The scene "SelectionScene": three fire trucks standing in a garage, the camera that travels between
// their viewpoints, and the selection canvas.
//
// Canvas "SelectionCanvas" (the screen's main canvas): the title, the coin balance with Get Coins, the
// four figure bars of the truck with their picture, and "Buttons" (hidden during a celebration):
// Back, Previous, Next, Select (owned truck), Buy with its price and Watch Ad to Unlock (truck not owned);
// the hidden watch-ad panel. Canvas "CelebrationCanvas" above it: the fade and the celebration, hidden.
// World: the garage, the trucks "Truck_1".."Truck_3", their viewpoints "CameraPoint_1".."CameraPoint_3",
// "SelectionCamera" (tagged "MainCamera"), lights and the engine start and idle sounds.
//
// Data only. Must not: create the audio service or the advertising facade, or show the watch-ad panel,
// the fade or the celebration.
#pragma once

#include <array>

#include "game/frontend/p_selection.h"

namespace scenes {

// The trucks on offer, index order: bars and price. Truck 0 is free; the others cost about two and about
// five levels' completion rewards.
inline constexpr std::array<Specification, 3> kTruckSpecs = {{
    {0.45f, 0.40f, 0.60f, 0.50f, 0},
    {0.65f, 0.60f, 0.55f, 0.75f, 2500},
    {0.90f, 0.85f, 0.75f, 0.95f, 6000},
}};

// Builds the whole scene in the scene being built (or the active scene).
void build_selection_scene();

}  // namespace scenes
