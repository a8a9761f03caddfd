// fire-rescue: the game's executable. Parses the command line and runs the game headless (the window
// front end joins here when it is built).
#include <iostream>
#include <string>
#include <vector>

#include "app/cli.h"
#include "app/headless.h"
#include "game/core/game_facts.h"
#include "scenes/registry.h"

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
    return app::run_headless(parsed.options, scenes::register_all, scenes::kFirstScene);
}
