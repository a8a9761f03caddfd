// Every scene of the game, registered by name on an engine.
#pragma once

#include <string>

#include "engine/core/engine.h"

namespace scenes {

// The scene the game opens first.
inline const std::string kFirstScene = "Splash";

// Registers every authored scene (and the aliases under which they open) on `e`.
void register_all(engine::Engine& e);

// What the splash leaves running for every later scene: the advertising facade and the audio service,
// both kept across loads. A run that opens a later scene first (--scene) builds them before opening it.
void build_splash_services();

}  // namespace scenes
