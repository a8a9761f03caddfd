// The headless runner: the game on the virtual clock, printing the console as it goes.
#pragma once

#include <functional>

#include "app/cli.h"
#include "engine/core/engine.h"

namespace app {

// Registers the scenes of a run on a fresh engine.
using SceneRegistration = std::function<void(engine::Engine&)>;

// Runs the scene named in `options` (or `first_scene`) until the frame or time limit, or until the game
// quits. With the autopilot from `first_scene` it plays the campaign (autopilot/campaign.h) until it has
// finished, writes its summary and returns 0 when it passed, else 1. With the autopilot in another scene it
// plays until the level ended or it stalled. Returns the process exit code: 0 on a normal end, 1 when the
// autopilot saw a level fail, 2 when the scene cannot be opened, 3 when the autopilot stalled.
int run_headless(const Options& options, const SceneRegistration& register_scenes,
                 const std::string& first_scene);

}  // namespace app
