// The command line of fire-rescue: parsing into options, and the help text.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool help = false;
    bool headless = false;
    std::filesystem::path data_dir;  // empty: the default data folder
    std::optional<uint64_t> seed;
    std::string scene;                  // empty: the game's first scene
    std::optional<long long> frames;    // headless: stop after this many frames
    std::optional<double> seconds;      // headless: stop after this much real (virtual) time
    double frame_seconds = 1.0 / 60.0;  // headless: length of one frame on the virtual clock
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line was understood
};

ParseResult parse_command_line(const std::vector<std::string>& args);
std::string help_text();

}  // namespace app
