// Settings reading for the connectivity flag; the flag itself lives in the header.
#include "kits/connectivity/connectivity.h"

#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include "engine/console.h"

namespace kits::connectivity {

namespace {

std::string_view trim(std::string_view s) {
    const char* ws = " \t\r\f\v";
    const auto b = s.find_first_not_of(ws);
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

std::optional<bool> parse_bool(std::string_view v) {
    std::string l(v);
    for (char& c : l)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (l == "true" || l == "yes" || l == "on" || l == "1") return true;
    if (l == "false" || l == "no" || l == "off" || l == "0") return false;
    return std::nullopt;
}

}  // namespace

std::optional<bool> parse_connected(std::string_view text, std::string_view source) {
    std::optional<bool> connected;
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
        if (key != "connected") {
            engine::console::warning(where + "unknown key \"" + std::string(key) + "\" ignored");
            continue;
        }
        auto b = parse_bool(value);
        if (!b) {
            engine::console::warning(where + "bad value \"" + std::string(value) +
                                     "\" for \"connected\" (expected true or false); line ignored");
            continue;
        }
        connected = *b;
    }
    return connected;
}

bool read_connected_file(const std::filesystem::path& file) {
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (!std::filesystem::exists(status)) return true;
    std::ifstream in(file, std::ios::binary);
    if (!std::filesystem::is_regular_file(status) || !in) {
        engine::console::warning(file.string() + ": cannot be read; treated as connected");
        return true;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parse_connected(text.str(), file.filename().string()).value_or(true);
}

ConnectionState::ConnectionState() {
    reload_settings();
}

ConnectionState& ConnectionState::current() {
    return engine::Engine::current().service<ConnectionState>();
}

void ConnectionState::reload_settings() {
    engine::Engine* e = engine::Engine::try_current();
    set_connected(e && !e->data_dir().empty() ? read_connected_file(e->data_dir() / kSettingsFile) : true);
}

}  // namespace kits::connectivity
