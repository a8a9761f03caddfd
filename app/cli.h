// The command line of fire-rescue: parsing into options, and the help text.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

// The range of --frame-time: shorter frames would make a run of a few minutes take millions of them.
inline constexpr double kMinFrameSeconds = 0.001;
inline constexpr double kMaxFrameSeconds = 1.0;

// Numbers are plain decimal digits (a fraction where it makes sense); a bad value is one error line.
struct Options {
    bool help = false;
    bool headless = false;
    std::filesystem::path data_dir;  // empty: the default data folder
    std::optional<uint64_t> seed;
    std::string scene;                    // empty: the game's first scene
    std::optional<long long> frames;      // headless: stop after this many frames
    std::optional<double> seconds;        // headless: stop after this much real (virtual) time
    double frame_seconds = 1.0 / 60.0;    // length of one frame on the virtual clock
    bool fixed_frame_time = false;        // --frame-time given: the window runs on the virtual clock too
    bool autopilot = false;               // the game plays itself
    std::optional<int> autopilot_levels;  // from the splash: the campaign stops after this many levels
    int window_width = 1280;              // window: client size in pixels
    int window_height = 720;
    std::filesystem::path screenshot;  // window: PNG written after the last frame (empty: none)
    bool benchmark = false;            // window: print frame times at the end
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line was understood
};

ParseResult parse_command_line(const std::vector<std::string>& args);
// The autopilot plays the whole campaign: --autopilot from the first scene (no --scene, or that scene).
bool plays_campaign(const Options& options, const std::string& first_scene);
std::string help_text();

}  // namespace app
