// Every scene of the game, registered by name on an engine.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/engine.h"

namespace scenes {

// The scene the game opens first.
inline const std::string kFirstScene = "Splash";

// Registers every authored scene (and the aliases under which they open) on `e`.
void register_all(engine::Engine& e);

// What the splash leaves running for every later scene: the advertising facade and the audio service,
// both kept across loads from the moment they are built (so a scene opened right after finds them).
void build_splash_services();

// Registers every scene on `e` for a run that opens `first` first (empty or kFirstScene: the splash). A
// run that starts past the splash (--scene) also gets the splash's services at once, so every scene finds
// what it would find after the splash.
void register_for_run(engine::Engine& e, std::string_view first);

}  // namespace scenes
