#include "engine/core/layers.h"

#include <array>

namespace engine {

namespace {
// The game's layers. Indices are stable: scenes and masks refer to them.
constexpr std::array<std::string_view, kLayerCount> kNames = {
    "Default",
    "TransparentFX",
    "Ignore Raycast",
    "",
    "Water",
    "UI",
    "",
    "",
    "Particle",
    "Player",
    "Vehicle",
    "Fire",
    "Trigger",
    "Ground",
    "Building",
    "Traffic",
    "Prop",
    "Helicopter",
    "Minimap",
    "Detector",
    "Road",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
};
}  // namespace

int layer_by_name(std::string_view name) {
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (kNames[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

std::string_view layer_name(int index) {
    if (index < 0 || index >= kLayerCount) return "";
    return kNames[static_cast<std::size_t>(index)];
}

uint32_t layer_mask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (auto n : names) {
        int i = layer_by_name(n);
        if (i >= 0) mask |= 1u << i;
    }
    return mask;
}

}  // namespace engine
