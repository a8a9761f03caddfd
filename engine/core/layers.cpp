/*
 * Holds the 32 layer names in one static array that set_layer_names rewrites whole and the lookups
 * scan in index order.
 */
#include "engine/core/layers.h"

#include <array>
#include <string>

#include "engine/core/console.h"

namespace engine {

namespace {
std::array<std::string, kLayerCount> g_names;
}  // namespace

void set_layer_names(std::span<const std::string_view> names) {
    if (names.size() > g_names.size()) {
        console::error("set_layer_names: " + std::to_string(names.size()) + " names given, at most " +
                       std::to_string(kLayerCount) + " layers exist");
        return;
    }
    for (std::size_t i = 0; i < g_names.size(); ++i) g_names[i] = i < names.size() ? names[i] : "";
}

int layer_by_name(std::string_view name) {
    // Unnamed layers are stored as empty strings, so without this test an empty name would match
    // the first of them.
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (g_names[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

std::string_view layer_name(int index) {
    if (index < 0 || index >= kLayerCount) return "";
    return g_names[static_cast<std::size_t>(index)];
}

uint32_t layer_mask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (auto n : names) {
        int i = layer_by_name(n);
        // Names at layers 0 and 3 give 1 | 8 = 9. The -1 of an unknown name must not reach the
        // shift, which is undefined for negative counts.
        if (i >= 0) mask |= 1u << i;
    }
    return mask;
}

}  // namespace engine
