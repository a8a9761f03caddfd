// fire-rescue: the game's executable. Parses the command line, then opens the game in a window, or runs it
// headless with --headless (or when this build has no window).
#include <iostream>
#include <string>
#include <vector>

#include "app/cli.h"
#include "app/headless.h"
#include "game/core/game_facts.h"
#include "scenes/registry.h"
#ifdef FR_HAVE_WINDOW
#include "app/window/window_runner.h"
#endif

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    app::ParseResult parsed = app::parse_command_line(args);
    if (!parsed.error.empty()) {
        std::cerr << "fire-rescue: " << parsed.error << "\n";
        return 2;
    }
    if (parsed.options.help) {
        std::cout << app::help_text();
        return 0;
    }
    game::register_facts();
    const auto registration = [&](engine::Engine& e) { scenes::register_for_run(e, parsed.options.scene); };
    if (parsed.options.headless) return app::run_headless(parsed.options, registration, scenes::kFirstScene);
#ifdef FR_HAVE_WINDOW
    return app::window::run_window(parsed.options, registration, scenes::kFirstScene);
#else
    std::cerr
        << "fire-rescue: this build has no window (SDL2, SDL2_ttf, libepoxy or stb were missing when it "
           "was built); run with --headless to play without one\n";
    return 3;
#endif
}
