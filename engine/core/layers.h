// Layers by name: 32 slots, as colliders and ray casts filter on them.
//
// The engine only keeps the table; the game names its layers once at start-up (set_layer_names) and scenes
// look them up by name afterwards. Until then every layer is unnamed and lookups find nothing. Main thread
// only.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

namespace engine {

inline constexpr int kLayerCount = 32;

// Names layer i names[i]; layers past the list become unnamed. A list longer than kLayerCount is refused
// with an error line and changes nothing. Views from layer_name() taken before stay valid only until then.
void set_layer_names(std::span<const std::string_view> names);
// The layer index of `name` ("Default", "Player", ... as the game named them), or -1 when no layer has that
// name (the first one wins if two share it).
int layer_by_name(std::string_view name);
// The name of layer `index`, or "" for an unnamed or out-of-range index.
std::string_view layer_name(int index);
// A mask with the bits of the named layers; unknown names add nothing.
uint32_t layer_mask(std::initializer_list<std::string_view> names);
inline constexpr uint32_t kAllLayers = 0xffffffffu;

}  // namespace engine
