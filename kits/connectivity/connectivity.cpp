// Settings reading for the connectivity flag; the flag itself lives in the header.
#include "kits/connectivity/connectivity.h"

#include "kits/settings/settings_file.h"

namespace kits::connectivity {

// Carries one flag from the settings file into the engine's ConnectionState: reload_settings
// locates the file, read_connected_file reads it and parse_connected picks out the value. Where a
// step yields nothing, the flag becomes true.
std::optional<bool> parse_connected(std::string_view text, std::string_view source) {
    std::optional<bool> connected;
    settings::for_each_setting(text, source, [&connected](std::string_view key, std::string_view value) {
        if (key != "connected") return settings::unknown_key();
        const auto b = settings::parse_bool(value);
        if (!b) return settings::bad_value("true or false");
        // A later valid line overwrites an earlier one; a bad value leaves the earlier result
        // standing.
        connected = *b;
        return settings::applied();
    });
    return connected;
}

bool read_connected_file(const std::filesystem::path& file) {
    const auto text = settings::read_text_file(file, "treated as connected");
    return text ? parse_connected(*text, file.filename().string()).value_or(true) : true;
}

ConnectionState::ConnectionState() {
    reload_settings();
}

ConnectionState& ConnectionState::current() {
    return engine::Engine::current().service<ConnectionState>();
}

void ConnectionState::reload_settings() {
    const auto file = settings::data_file(kSettingsFile);
    // Replaces whatever set_connected stored before, even when no file is found.
    set_connected(file ? read_connected_file(*file) : true);
}

}  // namespace kits::connectivity
