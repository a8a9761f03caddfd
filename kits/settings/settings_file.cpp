#include "kits/settings/settings_file.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/console.h"
#include "engine/core/engine.h"

namespace kits::settings {

namespace {

std::string quoted(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

}  // namespace

void for_each_setting(std::string_view text, std::string_view source, const ApplySetting& apply) {
    int line_no = 0;
    while (!text.empty()) {
        const auto nl = text.find('\n');
        const std::string_view raw = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        ++line_no;
        const std::string_view line = trim(raw);
        if (line.empty() || line.front() == '#') continue;
        const std::string where = std::string(source) + ":" + std::to_string(line_no) + ": ";
        const auto eq = line.find('=');
        const std::string_view key =
            eq == std::string_view::npos ? std::string_view{} : trim(line.substr(0, eq));
        if (key.empty()) {
            engine::console::warning(where + "expected `key = value`; line ignored");
            continue;
        }
        const std::string_view value = trim(line.substr(eq + 1));
        const Outcome r = apply(key, value);
        if (r.kind == Outcome::Kind::UnknownKey)
            engine::console::warning(where + "unknown key " + quoted(key) + " ignored");
        else if (r.kind == Outcome::Kind::BadValue)
            engine::console::warning(where + "bad value " + quoted(value) + " for " + quoted(key) +
                                     " (expected " + std::string(r.expected) + "); line ignored");
    }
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
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (!std::filesystem::exists(status)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!std::filesystem::is_regular_file(status) || !in) {
        engine::console::warning(file.string() + ": cannot be read; " + std::string(fallback));
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::optional<std::filesystem::path> data_file(std::string_view name) {
    const engine::Engine* e = engine::Engine::try_current();
    if (!e || e->data_dir().empty()) return std::nullopt;
    return e->data_dir() / name;
}

}  // namespace kits::settings
