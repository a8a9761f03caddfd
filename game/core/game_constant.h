// The names of the game's saved progress and the few run-wide variables every scene shares.
//
// Every key the game passes to the persistent store is spelled here and nowhere else; a prefix key is
// completed by its caller with the decimal index and no separator (UnlockedCarSelection +
// std::to_string(12) is "U_CarSelection12"). Missing keys read as 0, so a fresh install is all zeros.
// The run variables live for the process and are never saved.
//
// Owns nothing but these strings and flags. Must not: touch the store itself, hold any operation, or be
// read from another file's static initialiser (the strings are filled at start-up, not at compile time).
#pragma once

#include <string>

// Key names and run variables; no instances. Main thread only.
struct GameConstant {
    // "SelectedMode": 0 Mission Mode, 1 Building Mode.
    static inline const std::string SelectedMode = "SelectedMode";
    // "FirsttimeCheckConsent": 1 once the splash's consent choice was answered; never read.
    static inline const std::string FirsttimeCheckConsent = "FirsttimeCheckConsent";
    // "CurrentLevel": 0-based level index within the chosen mode.
    static inline const std::string CurrentLevel = "CurrentLevel";
    // "UnlockedLevels": highest unlocked 0-based Mission Mode level (0 = only the first open).
    static inline const std::string UnlockedLevels = "UnlockedLevels";
    // "UnlockedBuildingLevels" (capital B in the key): the same for Building Mode.
    static inline const std::string UnlockedbuildingLevels = "UnlockedBuildingLevels";
    // Scene the loading scene opens next; "MainMenu" at process start.
    static inline std::string LoadedScene = "MainMenu";
    // "totalcoins": the coin balance, >= 0 in normal play.
    static inline const std::string Coin = "totalcoins";
    // True once the loading scene has run in this process; false at start.
    static inline bool firsttime_start = false;
    // "S_CharacterSelection": never written, never read.
    static inline const std::string SelectedCharacterSelection = "S_CharacterSelection";
    // Prefix "U_CharacterSelection" + index: 1 = character owned.
    static inline const std::string UnlockedCharacterSelection = "U_CharacterSelection";
    // "S_TruckSelection": index of the vehicle chosen on the selection screen (trucks and helicopters).
    static inline const std::string SelectedTruckSelection = "S_TruckSelection";
    // "S_HelicopterSelection": helicopter rig index; nothing writes it, so it reads 0.
    static inline const std::string SelectedHelicopterSelection = "S_HelicopterSelection";
    // Prefix "U_HelicopterSelection" + index: 1 = helicopter owned.
    static inline const std::string UnlockedHelicopterSelection = "U_HelicopterSelection";
    // Prefix "U_CarSelection" + index: 1 = truck owned.
    static inline const std::string UnlockedCarSelection = "U_CarSelection";
    // Only ever cleared and never read; false at start.
    static inline bool isHelicopterSelected = false;
};
