#include "engine/math/random.h"

#include <utility>

namespace engine {

namespace {

uint64_t splitmix64(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

constexpr uint64_t rotl(uint64_t v, int k) {
    return (v << k) | (v >> (64 - k));
}

}  // namespace

Random::Random(uint64_t seed_value) : s_{} {
    seed(seed_value);
}

void Random::seed(uint64_t seed_value) {
    // splitmix64 spreads any seed (including 0) into a state that is never all zero.
    uint64_t sm = seed_value;
    for (uint64_t& word : s_) word = splitmix64(sm);
}

uint64_t Random::next_u64() {
    const uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

float Random::unit_from_bits(uint64_t bits) {
    // 2^24 - 1 steps fit a float exactly, so both 0 and 1 come out exact.
    return float(bits >> 40) / 16777215.0f;
}

float Random::value() {
    return unit_from_bits(next_u64());
}

float Random::range(float min, float max) {
    if (min > max) std::swap(min, max);
    // Double keeps max - min finite for the widest float ranges; the clamp absorbs the last rounding.
    const double r = double(min) + (double(max) - double(min)) * double(value());
    return mathf::clamp(float(r), min, max);
}

int Random::range(int min, int max) {
    if (max <= min) return min;
    const uint64_t span = uint64_t(int64_t(max) - int64_t(min));
    // Reject the first 2^64 mod span raw values so every result is equally likely.
    const uint64_t threshold = (0 - span) % span;
    uint64_t r = next_u64();
    while (r < threshold) r = next_u64();
    return int(int64_t(min) + int64_t(r % span));
}

Vector3 Random::inside_unit_sphere() {
    // Rejection from the cube keeps the distribution uniform; about half the draws are accepted.
    for (;;) {
        const Vector3 p{value() * 2.0f - 1.0f, value() * 2.0f - 1.0f, value() * 2.0f - 1.0f};
        if (p.sqr_magnitude() <= 1.0f) return p;
    }
}

Vector2 Random::inside_unit_circle() {
    for (;;) {
        const Vector2 p{value() * 2.0f - 1.0f, value() * 2.0f - 1.0f};
        if (p.sqr_magnitude() <= 1.0f) return p;
    }
}

Random& random() {
    static Random instance(0);
    return instance;
}

void set_random_seed(uint64_t seed) {
    random().seed(seed);
}

}  // namespace engine
