/*
 * Turns the argument list into an Options value or one error text, and holds the help page.
 * parse_command_line walks the arguments once from left to right. Options with a value pull the
 * next argument through a local helper, and numeric values go through parse_number, which has
 * plain_decimal vet the characters first. The first bad argument ends the walk, and rules between
 * options are checked after it. Nothing is printed here: the caller must look at the error before
 * the options, because options read before a failure stay filled in.
 */
#include "app/cli.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "engine/core/console.h"

namespace app {

namespace {
// Plain decimal digits only, with a fraction for the floating-point options: no blanks, signs, hexadecimal,
// exponents or words, which the library parsers would take.
bool plain_decimal(const std::string& text, bool fraction) {
    // Without `fraction` the dot is not searched for, so it stays in `whole` and fails the digit
    // test: "1.5" is refused for a whole-number option.
    const std::size_t dot = fraction ? text.find('.') : std::string::npos;
    const std::string_view whole = std::string_view(text).substr(0, dot);
    const std::string_view part =
        dot == std::string::npos ? std::string_view{} : std::string_view(text).substr(dot + 1);
    const auto digits = [](std::string_view d) {
        // Empty text is refused too, so a fraction needs digits on both sides of its dot: "0.5"
        // passes, ".5" and "5." do not. A second dot, as in "1.2.3", ends up in `part` and fails
        // there.
        return !d.empty() && d.find_first_not_of("0123456789") == std::string_view::npos;
    };
    return digits(whole) && (dot == std::string::npos || digits(part));
}

// Reads the whole text as a T, or returns false. The type picks the grammar: only floating-point
// types may have a fraction. Callers check their own range afterwards, and should use `out` only
// after a true result.
template <class T>
bool parse_number(const std::string& text, T& out) {
    if (!plain_decimal(text, std::is_floating_point_v<T>)) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(out)) return false;
    }
    // The error code catches digits that do not fit T, such as 99999999999 for a 32-bit int; the
    // end pointer proves that no character was left over.
    return ec == std::errc() && end == text.data() + text.size();
}

// A value from the command line as it may be printed.
std::string shown(const std::string& v) {
    return engine::console::quoted(v);
}
}  // namespace

// The limits and defaults in this text are written out by hand. A change to the defaults in
// Options, to the frame-time constants or to a range checked in parse_command_line has to be
// repeated here.
std::string help_text() {
    return "Usage: fire-rescue [options]\n"
           "\n"
           "A fire-and-rescue game: a firefighter, a fire truck and a helicopter through twenty levels.\n"
           "\n"
           "Opens the game in a window; the mouse stands in for touches, and WASD or the arrows, Space, R,\n"
           "E, Q, C and Left Shift for the keys the game reads (Escape pauses).\n"
           "\n"
           "Options:\n"
           "  --help             show this text and exit\n"
           "  --headless         run without a window on the virtual clock, printing the console\n"
           "  --autopilot        let the game play itself (in the window or headless): from the splash the\n"
           "                     whole campaign, Mission Mode then Building Mode, ending with a summary\n"
           "                     and exit 1 if a level was not completed, an error line showed or it\n"
           "                     stalled; with --scene one level, ending at its panel (headless: exit 1\n"
           "                     if it failed, 3 if the autopilot stalled)\n"
           "  --autopilot-levels N\n"
           "                     with --autopilot from the splash: stop after the first N levels (1..20)\n"
           "  --window WxH       size of the window in pixels (default 1280x720)\n"
           "  --screenshot FILE  window: write the last frame as a PNG (needs --frames or --seconds)\n"
           "  --benchmark        window: print the frame times at the end (needs --frames or --seconds)\n"
           "  --data-dir DIR     folder for saved progress (default $XDG_DATA_HOME/fire-rescue\n"
           "                     or ~/.local/share/fire-rescue)\n"
           "  --seed N           seed of the random source (default: from the clock)\n"
           "  --scene NAME       scene to open first (default: the splash)\n"
           "  --frames N         stop after N frames\n"
           "  --seconds S        stop after S seconds of play\n"
           "  --frame-time S     length of one frame in seconds on the virtual clock, 0.001 to 1\n"
           "                     (default 1/60; the window follows the real clock unless this is given)\n";
}

// Starts from the defaults in Options and overwrites a field when its option appears, so the last
// of several repeats wins. Each early return carries an error; an empty error at the end means
// that the whole line was accepted.
ParseResult parse_command_line(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Fetches the argument after the current option, or sets the error and returns false when
        // there is none. The next argument is taken whatever it looks like, even if it begins with
        // dashes.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                r.error = a + " needs a value";  // a is one of the options above
                return false;
            }
            // Moving the loop's own index keeps the value from being read as an option on the next
            // pass. `a` still refers to the option's name, so messages can go on using it.
            out = args[++i];
            return true;
        };
        std::string v;
        // Help does not end the walk, so a later mistake still sets the error, and main reports an
        // error before it looks at `help`.
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--autopilot") {
            o.autopilot = true;
        } else if (a == "--autopilot-levels") {
            if (!value(v)) return r;
            int n = 0;
            // The tests run left to right, so the range is checked only on a number that was
            // parsed.
            if (!parse_number(v, n) || n < 1 || n > 20) {
                r.error = "--autopilot-levels needs a whole number from 1 to 20, not \"" + v + "\"";
                return r;
            }
            o.autopilot_levels = n;
        } else if (a == "--benchmark") {
            o.benchmark = true;
        } else if (a == "--window") {
            if (!value(v)) return r;
            // The split is at the first lower-case x: "1280x720" gives 1280 and 720. In
            // "1280x720x2" the second part is "720x2", which is not plain digits and is refused,
            // as is a missing side in "x720".
            const auto x = v.find('x');
            int w = 0, h = 0;
            if (x == std::string::npos || !parse_number(v.substr(0, x), w) ||
                !parse_number(v.substr(x + 1), h) || w < 1 || h < 1 || w > 16384 || h > 16384) {
                r.error = "--window needs a size like 1280x720 (1..16384 each), not " + shown(v);
                return r;
            }
            o.window_width = w;
            o.window_height = h;
        } else if (a == "--screenshot") {
            if (!value(v)) return r;
            if (v.empty()) {
                r.error = "--screenshot needs a file name";
                return r;
            }
            o.screenshot = v;
        } else if (a == "--data-dir") {
            if (!value(v)) return r;
            if (v.empty()) {
                r.error = "--data-dir needs a folder";
                return r;
            }
            o.data_dir = v;
        } else if (a == "--seed") {
            if (!value(v)) return r;
            // An unsigned 64-bit type lets the seed use the full range up to 18446744073709551615;
            // one more overflows and is refused.
            uint64_t s = 0;
            if (!parse_number(v, s)) {
                r.error = "--seed needs a whole number, not " + shown(v);
                return r;
            }
            o.seed = s;
        } else if (a == "--scene") {
            if (!value(v)) return r;
            if (v.empty()) {
                r.error = "--scene needs a scene name";
                return r;
            }
            o.scene = v;
        } else if (a == "--frames") {
            if (!value(v)) return r;
            // Zero is a valid limit and differs from no limit: the optional then holds 0, and a
            // headless run stops before its first step.
            long long n = 0;
            if (!parse_number(v, n) || n < 0) {
                r.error = "--frames needs a whole number of 0 or more, not " + shown(v);
                return r;
            }
            o.frames = n;
        } else if (a == "--seconds") {
            if (!value(v)) return r;
            double s = 0;
            if (!parse_number(v, s) || s < 0) {
                r.error = "--seconds needs a number of 0 or more, not " + shown(v);
                return r;
            }
            o.seconds = s;
        } else if (a == "--frame-time") {
            if (!value(v)) return r;
            double s = 0;
            // Both ends of the range are accepted, so 0.001 and 1 pass while 0 is refused.
            if (!parse_number(v, s) || s < kMinFrameSeconds || s > kMaxFrameSeconds) {
                r.error = "--frame-time needs a number from 0.001 to 1, not " + shown(v);
                return r;
            }
            o.frame_seconds = s;
            // The default length cannot show whether the option was given, so a separate flag
            // records it, even when the given value equals the default.
            o.fixed_frame_time = true;
        } else {
            r.error = "unknown option " + shown(a) + " (see --help)";
            return r;
        }
    }
    // These rules wait until the walk is over so that the order of the options does not matter.
    // The chain reports only the first broken rule.
    if (o.autopilot_levels && !o.autopilot) {
        r.error = "--autopilot-levels needs --autopilot";
    } else if (o.autopilot_levels && !o.scene.empty()) {
        r.error = "--autopilot-levels bounds the campaign from the splash (it cannot be used with --scene)";
    } else if (!o.screenshot.empty() && o.headless) {
        r.error = "--screenshot needs the window (it cannot be used with --headless)";
    } else if (o.benchmark && o.headless) {
        // Past this branch, a screenshot or benchmark request is known to be for the window, and
        // what remains is to make sure that the run has an end.
        r.error = "--benchmark measures the window (it cannot be used with --headless)";
    } else if ((!o.screenshot.empty() || o.benchmark) && !o.frames && !o.seconds) {
        // When both were asked for, the message names --benchmark.
        r.error = std::string(o.benchmark ? "--benchmark" : "--screenshot") + " needs --frames or --seconds";
    }
    return r;
}

// Naming the first scene outright counts the same as leaving --scene out. run_headless uses the
// answer to choose between the campaign and a single-level autopilot, so the two are not started
// together.
bool plays_campaign(const Options& options, const std::string& first_scene) {
    return options.autopilot && (options.scene.empty() || options.scene == first_scene);
}

}  // namespace app
