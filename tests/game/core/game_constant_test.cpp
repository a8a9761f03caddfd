/*
 * Pins the keys under which progress is saved and the values the run variables hold at launch. One
 * table pairs key constants with their spelled-out literals; the spelling test and the empty-store
 * test both walk it, so an entry added there is covered by both. The store tests each build their
 * own engine and read through engine::store(). Per-vehicle keys are formed by appending a decimal
 * index to a prefix constant.
 */
#include "game/core/game_constant.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace {

// Taken during static initialisation, before any test of the binary can assign the run variables.
const std::string kInitialLoadedScene = GameConstant::LoadedScene;
// Copied by value, so a test that later assigns the run variable cannot change what the launch
// test compares.
const bool kInitialFirsttimeStart = GameConstant::firsttime_start;
const bool kInitialHelicopterSelected = GameConstant::isHelicopterSelected;

// The key is a reference to the game's own constant, while the literal is written out by hand, so
// changing the constant alone makes the comparison fail. The field name serves only to label a
// failure; it may differ from the literal, as Coin does from "totalcoins".
struct KeyCase {
    const char* field;
    const std::string& key;
    const char* literal;
};

// Built on the first call, which comes from a running test, so the constants it refers to have
// already been constructed.
const std::vector<KeyCase>& key_table() {
    static const std::vector<KeyCase> table = {
        {"SelectedMode", GameConstant::SelectedMode, "SelectedMode"},
        {"FirsttimeCheckConsent", GameConstant::FirsttimeCheckConsent, "FirsttimeCheckConsent"},
        {"CurrentLevel", GameConstant::CurrentLevel, "CurrentLevel"},
        {"UnlockedLevels", GameConstant::UnlockedLevels, "UnlockedLevels"},
        {"UnlockedbuildingLevels", GameConstant::UnlockedbuildingLevels, "UnlockedBuildingLevels"},
        {"Coin", GameConstant::Coin, "totalcoins"},
        {"SelectedCharacterSelection", GameConstant::SelectedCharacterSelection, "S_CharacterSelection"},
        {"UnlockedCharacterSelection", GameConstant::UnlockedCharacterSelection, "U_CharacterSelection"},
        {"SelectedTruckSelection", GameConstant::SelectedTruckSelection, "S_TruckSelection"},
        {"SelectedHelicopterSelection", GameConstant::SelectedHelicopterSelection, "S_HelicopterSelection"},
        {"UnlockedHelicopterSelection", GameConstant::UnlockedHelicopterSelection, "U_HelicopterSelection"},
        {"UnlockedCarSelection", GameConstant::UnlockedCarSelection, "U_CarSelection"},
    };
    return table;
}

TEST(GameConstantTest, KeysAreTheExactLiterals) {
    for (const KeyCase& c : key_table()) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(c.key, c.literal);
    }
}

TEST(GameConstantTest, RunVariablesStartAsAtLaunch) {
    EXPECT_EQ(kInitialLoadedScene, "MainMenu");
    EXPECT_FALSE(kInitialFirsttimeStart);
    EXPECT_FALSE(kInitialHelicopterSelected);
}

// A fresh install must read as Mission Mode, level 0, nothing unlocked beyond level 0, no coins, vehicle 0
// and nothing owned, whether or not the caller passes the default.
TEST(GameConstantTest, FreshStoreReadsZeroEverywhere) {
    engine::Engine e;
    auto& store = engine::store();
    for (const KeyCase& c : key_table()) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(store.get(c.key, 0), 0);
        EXPECT_EQ(store.get(c.key), 0);
    }
    for (const std::string* prefix :
         {&GameConstant::UnlockedCarSelection, &GameConstant::UnlockedHelicopterSelection,
          &GameConstant::UnlockedCharacterSelection})
        for (int index : {0, 1, 12}) {
            // Gives "U_CarSelection12" for the first prefix and index 12.
            SCOPED_TRACE(*prefix + std::to_string(index));
            EXPECT_EQ(store.get(*prefix + std::to_string(index)), 0);
        }
}

TEST(GameConstantTest, PrefixKeysAreDistinctPerIndex) {
    engine::Engine e;
    auto& store = engine::store();
    const std::string truck1 = GameConstant::UnlockedCarSelection + std::to_string(1);
    const std::string truck12 = GameConstant::UnlockedCarSelection + std::to_string(12);
    EXPECT_EQ(truck1, "U_CarSelection1");
    EXPECT_EQ(truck12, "U_CarSelection12");

    // The first key is the leading part of the second, so a store that matched on prefixes would
    // report vehicle 12 as owned here.
    store.set(truck1, 1);
    EXPECT_EQ(store.get(truck12), 0);
    EXPECT_EQ(store.get(GameConstant::UnlockedCarSelection + std::to_string(0)), 0);
    store.set(truck12, 1);
    store.set(truck1, 0);
    EXPECT_EQ(store.get(truck12), 1);
    // The same index under another prefix is another vehicle.
    EXPECT_EQ(store.get(GameConstant::UnlockedHelicopterSelection + std::to_string(12)), 0);
}

}  // namespace
