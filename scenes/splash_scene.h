// The first scene of the game: the splash with its consent choice and privacy link, the device check,
// and the two process-wide services that must exist from launch on (the advertising facade and the audio
// service), which keep themselves across every later load.
//
// Data only: the builder creates objects and fills fields. Must not: open another scene, or be loaded a
// second time in a run expecting new services (later copies remove themselves).
#pragma once

#include <string_view>

namespace scenes {

// Render-pipeline assets of the device check: below the memory threshold, and at or above it.
inline constexpr std::string_view kLowMemoryPipeline = "MobileLowMemoryPipeline";
inline constexpr std::string_view kHighMemoryPipeline = "MobileHighQualityPipeline";
// The device check's threshold in megabytes.
inline constexpr int kDesireMemoryMb = 3072;

// Builds, in this order: the advertising facade, "SoundManager", "Splash", "DeviceChecker" and
// "SplashCanvas" with the buttons "Accept", "Decline" and "Privacypolicy" bound by name to the splash.
void build_splash_scene();

}  // namespace scenes
