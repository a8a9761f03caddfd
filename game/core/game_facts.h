// What the engine and the front end are told about this game at start-up: its layer names, the name of its
// data folder and the studio's pages its links open. The engine keeps only the mechanisms (layer table,
// data folder rule, link opener); the facts live here.
#pragma once

#include <string_view>

namespace game {

// The data folder's name under the user's data directory.
inline constexpr std::string_view kDataFolder = "fire-rescue";
// The studio's privacy page (the splash's link) and its page of other games (the main menu's link).
inline constexpr std::string_view kPrivacyPolicyUrl = "https://fire-rescue.example.com/privacy";
inline constexpr std::string_view kMoreGamesUrl = "https://fire-rescue.example.com/games";

// Names the game's layers in the engine. Call once at start-up, before any scene is built; calling it again
// only names them again.
void register_facts();

}  // namespace game
