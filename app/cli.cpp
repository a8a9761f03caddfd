#include "app/cli.h"

#include <charconv>
#include <cmath>

namespace app {

namespace {
template <class T>
bool parse_number(const std::string& text, T& out) {
    if (text.empty()) return false;
    if constexpr (std::is_floating_point_v<T>) {
        try {
            std::size_t used = 0;
            out = static_cast<T>(std::stod(text, &used));
            return used == text.size() && std::isfinite(out);
        } catch (...) {
            return false;
        }
    } else {
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
        return ec == std::errc() && end == text.data() + text.size();
    }
}
}  // namespace

std::string help_text() {
    return "Usage: fire-rescue [options]\n"
           "\n"
           "A fire-and-rescue game: a firefighter, a fire truck and a helicopter through twenty levels.\n"
           "\n"
           "Options:\n"
           "  --help             show this text and exit\n"
           "  --headless         run without a window on the virtual clock, printing the console\n"
           "  --data-dir DIR     folder for saved progress (default $XDG_DATA_HOME/fire-rescue\n"
           "                     or ~/.local/share/fire-rescue)\n"
           "  --seed N           seed of the random source (default: from the clock)\n"
           "  --scene NAME       scene to open first (default: the splash)\n"
           "  --frames N         headless: stop after N frames\n"
           "  --seconds S        headless: stop after S seconds of play\n"
           "  --frame-time S     headless: length of one frame in seconds (default 1/60)\n";
}

ParseResult parse_command_line(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                r.error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--data-dir") {
            if (!value(v)) return r;
            if (v.empty()) {
                r.error = "--data-dir needs a folder";
                return r;
            }
            o.data_dir = v;
        } else if (a == "--seed") {
            if (!value(v)) return r;
            uint64_t s = 0;
            if (!parse_number(v, s)) {
                r.error = "--seed needs a whole number, not \"" + v + "\"";
                return r;
            }
            o.seed = s;
        } else if (a == "--scene") {
            if (!value(v)) return r;
            o.scene = v;
        } else if (a == "--frames") {
            if (!value(v)) return r;
            long long n = 0;
            if (!parse_number(v, n) || n < 0) {
                r.error = "--frames needs a whole number of 0 or more, not \"" + v + "\"";
                return r;
            }
            o.frames = n;
        } else if (a == "--seconds") {
            if (!value(v)) return r;
            double s = 0;
            if (!parse_number(v, s) || s < 0) {
                r.error = "--seconds needs a number of 0 or more, not \"" + v + "\"";
                return r;
            }
            o.seconds = s;
        } else if (a == "--frame-time") {
            if (!value(v)) return r;
            double s = 0;
            if (!parse_number(v, s) || s <= 0 || s > 1) {
                r.error = "--frame-time needs a number above 0 and at most 1, not \"" + v + "\"";
                return r;
            }
            o.frame_seconds = s;
        } else {
            r.error = "unknown option \"" + a + "\" (see --help)";
            return r;
        }
    }
    return r;
}

}  // namespace app
