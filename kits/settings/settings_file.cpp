/*
 * Turns settings text into calls of a caller's callback and gives that callback the small parsers
 * it needs. A caller can build a path with data_file, load it with read_text_file and pass the
 * text to for_each_setting, which trims and splits each line and words a warning from the returned
 * Outcome. The parse functions report failure as nullopt and write nothing themselves, so a
 * callback has to turn nullopt into bad_value for the console to hear of it.
 */
#include "kits/settings/settings_file.h"

#include <charconv>
#include <cmath>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"

namespace kits::settings {

using engine::console::quoted;

void for_each_setting(std::string_view text, std::string_view source, const ApplySetting& apply) {
    text = engine::files::without_bom(text);
    int line_no = 0;
    int bad_lines = 0;
    // A file of garbage is a few lines on the console, not one per line.
    const auto warn = [&](const std::string& message) {
        // The count goes on past the limit because the summary after the loop subtracts from it: 8
        // bad lines give five warnings and then "3 more".
        if (++bad_lines <= kLineWarnings) engine::console::warning(message);
    };
    while (!text.empty()) {
        const auto nl = text.find('\n');
        const std::string_view raw = text.substr(0, nl);
        // The last line may lack a '\n'; emptying `text` then ends the loop. A final '\n' leaves
        // nothing behind it, so it adds no extra line.
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        ++line_no;
        const std::string_view line = trim(raw);
        if (line.empty() || line.front() == '#') continue;
        const std::string where = std::string(source) + ":" + std::to_string(line_no) + ": ";
        const auto eq = line.find('=');
        // A missing '=' and an empty name both become an empty key, so one check covers them, and
        // past it `eq` is a real position. The first '=' splits: "a = b=c" gives key "a" and value
        // "b=c".
        const std::string_view key =
            eq == std::string_view::npos ? std::string_view{} : trim(line.substr(0, eq));
        if (key.empty()) {
            warn(where + "expected `key = value`; line ignored");
            continue;
        }
        const std::string_view value = trim(line.substr(eq + 1));
        const Outcome r = apply(key, value);
        if (r.kind == Outcome::Kind::UnknownKey)
            warn(where + "unknown key " + quoted(key) + " ignored");
        else if (r.kind == Outcome::Kind::BadValue)
            warn(where + "bad value " + quoted(value) + " for " + quoted(key) + " (expected " +
                 std::string(r.expected) + "); line ignored");
    }
    if (bad_lines > kLineWarnings)
        engine::console::warning(std::string(source) + ": " + std::to_string(bad_lines - kLineWarnings) +
                                 " more bad lines ignored");
}

std::string_view trim(std::string_view s) {
    const char* ws = " \t\r\f\v";
    const auto b = s.find_first_not_of(ws);
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

std::string lower(std::string_view s) {
    std::string out(s);
    // Done by hand because std::tolower depends on the locale and is undefined for negative char
    // values, which UTF-8 bytes can be.
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::optional<bool> parse_bool(std::string_view v) {
    const std::string l = lower(v);
    if (l == "true" || l == "yes" || l == "on" || l == "1") return true;
    if (l == "false" || l == "no" || l == "off" || l == "0") return false;
    return std::nullopt;
}

std::optional<double> parse_number(std::string_view v) {
    double d = 0;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), d);
    // from_chars stops at the first character it can't use, so the end check is what refuses
    // "1.5s". It also accepts "inf" and "nan", which isfinite turns away.
    if (ec != std::errc{} || p != v.data() + v.size() || !std::isfinite(d)) return std::nullopt;
    return d;
}

std::optional<double> parse_seconds(std::string_view v) {
    auto d = parse_number(v);
    if (!d || *d < 0) return std::nullopt;
    return d;
}

std::optional<std::string> read_text_file(const std::filesystem::path& file, std::string_view fallback) {
    // A missing file is the usual case (defaults), so only a file that is there but unreadable is warned.
    std::string text;
    std::string why;
    switch (engine::files::read_regular_file(file.string(), text, why)) {
        case engine::files::ReadResult::Missing:
            return std::nullopt;
        case engine::files::ReadResult::Failed:
            engine::console::warning(file.string() + ": cannot be read (" + why + "); " +
                                     std::string(fallback));
            return std::nullopt;
        case engine::files::ReadResult::Read:
            break;
    }
    return text;
}

std::optional<std::filesystem::path> data_file(std::string_view name) {
    const engine::Engine* e = engine::Engine::try_current();
    if (!e || e->data_dir().empty()) return std::nullopt;
    return e->data_dir() / name;
}

}  // namespace kits::settings
