// Layers by name: 32 slots, as colliders and ray casts filter on them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace engine {

inline constexpr int kLayerCount = 32;

// The layer index of `name` ("Default", "Particle", "Player", ...), or -1 when no layer has that name.
int layer_by_name(std::string_view name);
// The name of layer `index`, or "" for an unnamed or out-of-range index.
std::string_view layer_name(int index);
// A mask with the bits of the named layers; unknown names add nothing.
uint32_t layer_mask(std::initializer_list<std::string_view> names);
inline constexpr uint32_t kAllLayers = 0xffffffffu;

}  // namespace engine
