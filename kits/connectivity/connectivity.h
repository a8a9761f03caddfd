// The connectivity kit: our stand-in for the checker that tells whether the device is online. The game
// only reads a connected flag at request time; here that flag is set by the settings file and by tests
// (a window front end may offer a key to flip it), not by probing a network.
//
// Ownership: ConnectionState is the engine's service (Engine::service<ConnectionState>()), made on first
// use on the main thread and destroyed with the engine. Once made, its flag may be read and written from
// any thread (it is one atomic). ConnectivityChecker is a component scenes place so that game code can
// hold the checker in a field; it owns nothing and reads the engine's state.
//
// Settings file <data>/connectivity-settings.txt: `connected = true|false`; blank lines and lines
// starting with '#' are skipped; anything else writes one console warning and is ignored. Missing file:
// connected.
#pragma once

#include <atomic>
#include <filesystem>
#include <optional>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/object.h"

namespace kits::connectivity {

// The `connected` value of settings text, or nullopt when the text does not set it. Problems are console
// warnings that start with `source` and the line number; never throws.
std::optional<bool> parse_connected(std::string_view text,
                                    std::string_view source = "connectivity-settings.txt");
// The file's `connected` value; true when the file is missing, cannot be read or does not set it.
bool read_connected_file(const std::filesystem::path& file);

class ConnectionState final : public engine::FrameService {
  public:
    static constexpr std::string_view kSettingsFile = "connectivity-settings.txt";

    // Reads <data>/connectivity-settings.txt of the current engine (connected without a data folder).
    ConnectionState();
    // The current engine's state, made on first use; main thread only (afterwards the reference may be
    // handed to other threads). Throws std::logic_error without an engine.
    static ConnectionState& current();

    // Any thread.
    bool connected() const noexcept { return connected_.load(std::memory_order_acquire); }
    // Any thread.
    void set_connected(bool connected) noexcept { connected_.store(connected, std::memory_order_release); }
    // Re-reads the settings file (main thread).
    void reload_settings();

  private:
    std::atomic<bool> connected_{true};
};

// The checker component: what the game's advertising facade holds to ask whether the device is online.
class ConnectivityChecker : public engine::Component {
  public:
    // The engine's connected flag (main thread: the first call may make the state).
    bool is_connected() const { return ConnectionState::current().connected(); }
    void set_connected(bool connected) { ConnectionState::current().set_connected(connected); }
};

}  // namespace kits::connectivity
