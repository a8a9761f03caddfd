// Scene piece: the advertising facade's object, as the first scene authors it.
//
// Builds one root object "AdsManager" carrying the facade, its six format components and the
// connectivity checker, with a child canvas (drawn over every other canvas) that holds the reward popup
// (a panel with its message text) and the loading panel, both hidden. Every field the facade reads is
// filled here: the ad unit ids, the consent test devices' hashed ids and the references to the pieces.
//
// Ownership: the objects belong to the scene being built; the facade moves the whole tree to the
// persistent scene when it wakes. Must not: hold game logic, or be built twice in one scene (a second
// facade would remove its own component, as a later scene's copy does).
#pragma once

#include <array>
#include <string>

#include "engine/core/object.h"

namespace scenes {

// Configuration written into the facade's fields.
struct AdsManagerOptions {
    std::string app_open = "sim-fire-rescue/app-open";
    std::string banner = "sim-fire-rescue/medium-rectangle";
    std::string adaptive_banner = "sim-fire-rescue/anchored-banner";
    std::string interstitial = "sim-fire-rescue/interstitial";
    std::string rewarded = "sim-fire-rescue/rewarded";
    std::string rewarded_interstitial = "sim-fire-rescue/rewarded-interstitial";
    // Hashed ids of the consent test devices: 32 and 40 hexadecimal digits.
    std::array<std::string, 2> consent_test_devices{"6F1C3A9E52B84D07A1E5C2D9F03B7E64",
                                                    "A93D5E0C7B1F4826D3E9A0B5C7F1D2E48B6C0A39"};
};

// Sort order of the canvas the popup and the loading panel sit on: above every other canvas of the game.
inline constexpr int kAdsCanvasSortOrder = 1000;

// Creates the facade's object in the scene being built (or the active scene) and returns it. Everything
// is filled before anything wakes, so it may also be called outside a scene builder.
engine::SceneObject& build_ads_manager(const AdsManagerOptions& options = {});

}  // namespace scenes
