/*
 * Checks how command lines become options or an error, and how a headless run uses those options.
 * Parsing returns both an options object and an error text, and an empty error means the line was
 * accepted. The first test covers which lines are accepted and the values they give, the second
 * the exact wording of errors. The last one runs small registered scenes through run_headless and
 * checks its exit codes.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/cli.h"
#include "app/headless.h"
#include "engine/core/console.h"

namespace {

TEST(CommandLineTest, OptionsTable) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
    };
    // Some options depend on others. --screenshot and --benchmark are accepted with --frames, but
    // not without a limit and not with --headless. --autopilot-levels takes 1 to 20, needs
    // --autopilot and does not go with --scene GamePlay. --frame-time includes both its limits,
    // 0.001 and 1. Numbers need a digit on both sides of a decimal point, with no plus sign,
    // exponent, hex form or spaces around them.
    const Case cases[] = {
        {{}, true},
        {{"--help"}, true},
        {{"--headless", "--frames", "120", "--scene", "Loading"}, true},
        {{"--headless", "--autopilot", "--scene", "GamePlay"}, true},
        {{"--seconds", "2.5", "--seed", "7", "--data-dir", "/tmp/x"}, true},
        {{"--frames"}, false},
        {{"--frames", "-1"}, false},
        {{"--frames", "12x"}, false},
        {{"--seconds", "nan"}, false},
        {{"--seed", "-3"}, false},
        {{"--frame-time", "0"}, false},
        {{"--data-dir", ""}, false},
        {{"--bogus"}, false},
        {{"--window", "800x600", "--autopilot"}, true},
        {{"--autopilot", "--headless"}, true},
        {{"--window", "800"}, false},
        {{"--window", "0x600"}, false},
        {{"--window", "800x-6"}, false},
        {{"--window", "20000x600"}, false},
        {{"--screenshot", "a.png", "--frames", "3"}, true},
        {{"--screenshot", "a.png"}, false},
        {{"--screenshot", "a.png", "--seconds", "1", "--headless"}, false},
        {{"--screenshot", ""}, false},
        {{"--benchmark", "--frames", "60"}, true},
        {{"--benchmark"}, false},
        {{"--benchmark", "--frames", "6", "--headless"}, false},
        // Plain decimal numbers only, a sane frame time, a real scene name.
        {{"--seconds", " 5"}, false},
        {{"--seconds", "5 "}, false},
        {{"--seconds", "0x10"}, false},
        {{"--seconds", "1e3"}, false},
        {{"--seconds", "+5"}, false},
        {{"--seconds", ".5"}, false},
        {{"--seconds", "5."}, false},
        {{"--seconds", "inf"}, false},
        {{"--seconds", "0.25"}, true},
        {{"--frames", " 5"}, false},
        {{"--frames", "0x10"}, false},
        {{"--seed", "0x10"}, false},
        {{"--seed", "+7"}, false},
        {{"--frame-time", "1e-300"}, false},
        {{"--frame-time", "0.0000000001"}, false},
        {{"--frame-time", "0.0009"}, false},
        {{"--frame-time", "0.001"}, true},
        {{"--frame-time", "1"}, true},
        {{"--frame-time", "1.5"}, false},
        {{"--scene", ""}, false},
        {{"--window", " 800x600"}, false},
        {{"--window", "0x10x600"}, false},
        {{"--headless", "--autopilot", "--autopilot-levels", "3"}, true},
        {{"--headless", "--autopilot", "--autopilot-levels", "20"}, true},
        {{"--headless", "--autopilot", "--autopilot-levels", "0"}, false},
        {{"--headless", "--autopilot", "--autopilot-levels", "21"}, false},
        {{"--headless", "--autopilot-levels", "3"}, false},
        {{"--headless", "--autopilot", "--autopilot-levels", "3", "--scene", "GamePlay"}, false},
    };
    for (const auto& c : cases) {
        auto r = app::parse_command_line(c.args);
        // The message prints the first argument, so the empty command line needs its own text:
        // args[0] of an empty vector is undefined.
        EXPECT_EQ(r.error.empty(), c.ok) << (c.args.empty() ? "(none)" : c.args[0]) << ": " << r.error;
    }
    auto r = app::parse_command_line({"--frames", "120", "--seconds", "2.5", "--seed", "7"});
    // These options are optional values, so a missing one stays distinct from 0; they may be
    // dereferenced because the command line above sets them.
    EXPECT_EQ(*r.options.frames, 120);
    EXPECT_DOUBLE_EQ(*r.options.seconds, 2.5);
    EXPECT_EQ(*r.options.seed, 7u);
    EXPECT_FALSE(r.options.fixed_frame_time);

    // The campaign is the autopilot from the first scene; --scene elsewhere keeps it to one level.
    r = app::parse_command_line({"--autopilot", "--autopilot-levels", "4"});
    EXPECT_EQ(*r.options.autopilot_levels, 4);
    // A campaign needs the autopilot and a start at the first scene, whether --scene is left out
    // or names that scene itself. The second argument is the name of the first scene.
    EXPECT_TRUE(app::plays_campaign(r.options, "Splash"));
    EXPECT_TRUE(
        app::plays_campaign(app::parse_command_line({"--autopilot", "--scene", "Splash"}).options, "Splash"));
    EXPECT_FALSE(app::plays_campaign(app::parse_command_line({"--autopilot", "--scene", "GamePlay"}).options,
                                     "Splash"));
    EXPECT_FALSE(app::plays_campaign(app::parse_command_line({}).options, "Splash"));

    r = app::parse_command_line(
        {"--window", "800x600", "--screenshot", "s.png", "--frames", "2", "--frame-time", "0.05"});
    EXPECT_EQ(r.options.window_width, 800);
    EXPECT_EQ(r.options.window_height, 600);
    EXPECT_EQ(r.options.screenshot, "s.png");
    // --frame-time sets two things: the flag that the frame time is fixed, and its length in
    // seconds. Without the option the flag stays false, as checked above.
    EXPECT_TRUE(r.options.fixed_frame_time);
    EXPECT_DOUBLE_EQ(r.options.frame_seconds, 0.05);
    EXPECT_FALSE(r.options.autopilot);
    EXPECT_TRUE(app::parse_command_line({"--autopilot"}).options.autopilot);
}

TEST(CommandLineTest, ABadValueIsOneLineWithTheValueEscapedAndCutShort) {
    // With the "x" added below, the value is 100001 bytes long. The error shows its first 60
    // characters, then three dots and the full size, so a huge argument cannot flood the output.
    const std::string huge(100'000, '9');
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // Control characters are expected as visible escapes: the single byte 0x1b appears as the four
    // characters \x1b, and a line break as \n, which keeps the message on one line. The name of an
    // unknown option is escaped in the same way.
    const Case cases[] = {
        {{"--seconds", "\x1b[2J"}, "--seconds needs a number of 0 or more, not \"\\x1b[2J\""},
        {{"--frames", "1\n2"}, "--frames needs a whole number of 0 or more, not \"1\\n2\""},
        {{"--scene", ""}, "--scene needs a scene name"},
        {{"--frame-time", "1e-300"}, "--frame-time needs a number from 0.001 to 1, not \"1e-300\""},
        {{"--bogus\x07"}, "unknown option \"--bogus\\x07\" (see --help)"},
        {{"--seed", huge + "x"},
         "--seed needs a whole number, not \"" + std::string(60, '9') + "...\" (100001 bytes)"},
    };
    for (const Case& c : cases) EXPECT_EQ(app::parse_command_line(c.args).error, c.error);
}

TEST(HeadlessRunTest, RunsARegisteredSceneForTheGivenFramesAndRefusesUnknownScenes) {
    // The directory is removed before the run as well as after it, so files left by an interrupted
    // run cannot affect this one.
    auto dir = std::filesystem::temp_directory_path() / "fr-headless-test";
    std::filesystem::remove_all(dir);
    app::Options o;
    o.data_dir = dir;
    o.frames = 30;
    int built = 0;
    uint64_t frames = 0;
    auto reg = [&](engine::Engine& e) {
        e.register_scene("Here", [&] {
            ++built;
            engine::create_object("Thing");
        });
    };
    // Writes the current frame number through the pointer on each frame, so after the run the
    // target holds the number of the last frame. The target must outlive the run, as the local
    // variable here does.
    struct Count : engine::Component {
        uint64_t* out;
        explicit Count(uint64_t* o) : out(o) {}
        void on_frame() override { *out = engine::Time::frame_count(); }
    };
    auto reg_counting = [&](engine::Engine& e) {
        e.register_scene("Here", [&] { engine::create_object("C").add_component<Count>(&frames); });
    };
    EXPECT_EQ(app::run_headless(o, reg, "Here"), 0);
    // One build over 30 frames shows that the scene is loaded once and not again on each frame.
    EXPECT_EQ(built, 1);
    EXPECT_EQ(app::run_headless(o, reg_counting, "Here"), 0);
    EXPECT_EQ(frames, 30u);
    // A scene in the options takes precedence over the "Here" passed as the argument. It was never
    // registered, so the run ends with code 2 instead of falling back to "Here".
    o.scene = "Missing";
    EXPECT_EQ(app::run_headless(o, reg, "Here"), 2);
    engine::console::set_echo(false);
    std::filesystem::remove_all(dir);
}

}  // namespace
