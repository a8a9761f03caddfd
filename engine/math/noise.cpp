#include "engine/math/noise.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace engine {

namespace {

// Fixed shuffle of 0..255, made at compile time from our own seed so there is no table to maintain.
constexpr std::array<uint8_t, 256> make_permutation() {
    std::array<uint8_t, 256> p{};
    for (int i = 0; i < 256; ++i) p[i] = uint8_t(i);
    uint64_t state = 0x46697265526573ull;
    for (int i = 255; i > 0; --i) {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        const int j = int(z % uint64_t(i + 1));
        const uint8_t tmp = p[i];
        p[i] = p[j];
        p[j] = tmp;
    }
    return p;
}

constexpr std::array<uint8_t, 256> kPerm = make_permutation();

// Eight directions, all of length sqrt(2), so the raw sum stays within [-1, 1].
constexpr double kAxis = 1.4142135623730951;
constexpr double kGradX[8] = {kAxis, -kAxis, 0, 0, 1, -1, 1, -1};
constexpr double kGradY[8] = {0, 0, kAxis, -kAxis, 1, 1, -1, -1};

double fade(double t) {
    return t * t * t * (t * (t * 6 - 15) + 10);
}

double corner(int hash, double dx, double dy) {
    return kGradX[hash & 7] * dx + kGradY[hash & 7] * dy;
}

// Lattice cell index wrapped into 0..255 (`cell` is a whole number). Within 2^62 the low byte of the
// integer is the wrapped cell; beyond, fmod in double so huge coordinates never overflow.
int wrap_cell(double cell) {
    if (std::fabs(cell) < 4.611686018427387904e18) return int(static_cast<int64_t>(cell) & 255);
    double m = std::fmod(cell, 256.0);
    if (m < 0) m += 256.0;
    return int(m) & 255;
}

// floor of a float, in double. From 2^23 on every float is whole; below, the integer conversion and one
// step down for negatives is exact and avoids the library call.
double floor_of(float v) {
    if (!(std::fabs(v) < 8388608.0f)) return double(v);
    const double whole = double(static_cast<int32_t>(v));
    return whole > double(v) ? whole - 1.0 : whole;
}

int hash2(int ix, int iy) {
    return kPerm[(kPerm[ix & 255] + iy) & 255];
}

}  // namespace

float perlin_noise(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
    const double fx = floor_of(x);
    const double fy = floor_of(y);
    const double dx = double(x) - fx;
    const double dy = double(y) - fy;
    const int ix = wrap_cell(fx);
    const int iy = wrap_cell(fy);
    const int ix1 = (ix + 1) & 255;
    const int iy1 = (iy + 1) & 255;

    const double n00 = corner(hash2(ix, iy), dx, dy);
    const double n10 = corner(hash2(ix1, iy), dx - 1, dy);
    const double n01 = corner(hash2(ix, iy1), dx, dy - 1);
    const double n11 = corner(hash2(ix1, iy1), dx - 1, dy - 1);

    const double u = fade(dx);
    const double v = fade(dy);
    const double bottom = n00 + (n10 - n00) * u;
    const double top = n01 + (n11 - n01) * u;
    const double n = bottom + (top - bottom) * v;
    const double mapped = (n + 1.0) * 0.5;
    return float(mapped < 0 ? 0 : (mapped > 1 ? 1 : mapped));
}

}  // namespace engine
