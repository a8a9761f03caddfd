// The windowed run of fire-rescue: the game on the real clock in a window, a person playing it.
#pragma once

#include <string>

#include "app/cli.h"
#include "app/headless.h"

namespace app::window {

// Opens the window and plays the scene named in `options` (or `first_scene`) until the player closes the
// window, the game quits, or the frame or time limit is reached; then writes the screenshot and the
// benchmark figures when asked. Returns 0 on a normal end, 2 when the scene cannot be opened, 3 when no
// window can be opened (with one line on standard error naming --headless), 4 when the screenshot cannot
// be written.
int run_window(const Options& options, const SceneRegistration& register_scenes,
               const std::string& first_scene);

}  // namespace app::window
