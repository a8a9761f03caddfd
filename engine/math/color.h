// Colours as the UI and the window front end use them.
//
// A plain value: four channels, red, green, blue and alpha, each nominally 0..1. Nothing here owns
// anything or touches the engine; the drawing side clamps when it needs to.
#pragma once

#include <algorithm>
#include <cmath>

namespace engine {

struct Color {
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;

    // Exact channel-wise comparison.
    constexpr bool operator==(const Color&) const = default;

    // The same colour with every channel held in 0..1 (NaN becomes 0).
    Color clamped() const {
        auto c = [](float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); };
        return {c(r), c(g), c(b), c(a)};
    }
    // The same colour with alpha replaced by `alpha` (0..1, not clamped).
    constexpr Color with_alpha(float alpha) const { return {r, g, b, alpha}; }
    // From 8-bit channels (0..255 each).
    static constexpr Color from_rgba8(int r8, int g8, int b8, int a8 = 255) {
        return {static_cast<float>(r8) / 255.0f, static_cast<float>(g8) / 255.0f,
                static_cast<float>(b8) / 255.0f, static_cast<float>(a8) / 255.0f};
    }

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
};

}  // namespace engine
