#include "game/core/game_facts.h"

#include <array>

#include "engine/core/layers.h"

namespace game {

namespace {
// Indices are stable: scenes, masks and saved layouts refer to them.
constexpr std::array<std::string_view, 21> kLayerNames = {
    "Default",  "TransparentFX", "Ignore Raycast", "",           "Water",   "UI",       "",
    "",         "Particle",      "Player",         "Vehicle",    "Fire",    "Trigger",  "Ground",
    "Building", "Traffic",       "Prop",           "Helicopter", "Minimap", "Detector", "Road",
};
}  // namespace

void register_facts() {
    engine::set_layer_names(kLayerNames);
}

}  // namespace game
