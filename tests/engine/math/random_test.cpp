/*
 * Checks the seeded generator and the noise function through their public calls. The Random tests
 * build generators from fixed seeds, so statistical bounds such as a mean near 0.5 give the same
 * verdict on each run. The noise tests draw no random numbers: they sweep perlin_noise over a
 * grid, across cell edges and at huge coordinates, and compare the results with bounds or exact
 * values. The shared generator behind random() is used only in the seed test, which reseeds it
 * first.
 */
#include "engine/math/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/math/noise.h"

namespace engine {
namespace {

// Takes the generator by reference, so the draws advance the caller's state: a second call on the
// same generator continues the sequence instead of repeating it.
std::vector<uint64_t> draw(Random& r, int n) {
    std::vector<uint64_t> out;
    for (int i = 0; i < n; ++i) out.push_back(r.next_u64());
    return out;
}

TEST(RandomTest, SameSeedSameSequence) {
    Random a(42);
    Random b(42);
    Random c(43);
    const std::vector<uint64_t> first = draw(a, 16);
    EXPECT_EQ(first, draw(b, 16));
    EXPECT_NE(first, draw(c, 16));
    a.seed(42);  // reseeding restarts, whatever was drawn before
    EXPECT_EQ(first, draw(a, 16));

    Random zero_a;
    Random zero_b(0);
    EXPECT_EQ(draw(zero_a, 4), draw(zero_b, 4));
    EXPECT_NE(zero_a.next_u64(), 0u);  // seed 0 must not leave the generator stuck at zero

    set_random_seed(42);
    Random reference(42);
    // random() is called afresh in each pass, so it has to hand back the same generator with its
    // state carried on. A new copy of the seeded state would repeat the first value and fail on
    // the second pass.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(random().value(), reference.value());
}

TEST(RandomTest, ValueCoversBothEnds) {
    EXPECT_EQ(Random::unit_from_bits(0), 0.0f);
    EXPECT_EQ(Random::unit_from_bits(~uint64_t(0)), 1.0f);
    // With only the top bit set, the top 24 bits read 2^23 = 8388608. Dividing by 2^24 - 1 rather
    // than 2^24 is what lets all ones reach exactly 1.0, and it puts this value just above 0.5.
    EXPECT_EQ(Random::unit_from_bits(uint64_t(1) << 63), 8388608.0f / 16777215.0f);

    Random r(7);
    double sum = 0;
    constexpr int kDraws = 20000;
    for (int i = 0; i < kDraws; ++i) {
        const float v = r.value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        sum += v;
    }
    // The mean of 20000 uniform draws has a standard error of about 0.002, so 0.02 leaves roughly
    // ten times that.
    EXPECT_NEAR(sum / kDraws, 0.5, 0.02);
}

TEST(RandomTest, FloatRangeIsInclusiveAndSwapsReversedBounds) {
    Random r(1);
    // Both trackers start beyond the opposite end of the range, so the first draw replaces them.
    float lo = 10;
    float hi = -10;
    for (int i = 0; i < 5000; ++i) {
        const float v = r.range(5.0f, -3.0f);
        ASSERT_GE(v, -3.0f);
        ASSERT_LE(v, 5.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    // The outer 0.1 of a span of 8 is 1/80 of the range, so about 62 of the 5000 draws should land
    // at each end.
    EXPECT_LT(lo, -2.9f);
    EXPECT_GT(hi, 4.9f);
    EXPECT_EQ(r.range(2.5f, 2.5f), 2.5f);
    // The widest range must neither overflow to inf nor leave its bounds.
    const float big = std::numeric_limits<float>::max();
    // The span from -big to big is twice the largest float, so computing hi - lo directly gives
    // infinity. About half of the 100 draws should have a magnitude below big / 2.
    int inside_half = 0;
    for (int i = 0; i < 100; ++i) {
        const float v = r.range(-big, big);
        ASSERT_TRUE(std::isfinite(v));
        if (std::fabs(v) < big / 2) ++inside_half;
    }
    EXPECT_GT(inside_half, 20);  // an overflowed span would pin every draw to a bound
}

TEST(RandomTest, IntRangeExcludesTopAndHitsEveryValue) {
    Random r(3);
    std::array<int, 5> counts{};
    for (int i = 0; i < 5000; ++i) {
        const int v = r.range(10, 15);
        ASSERT_GE(v, 10);
        ASSERT_LT(v, 15);
        // The index stays in 0..4 because a failed ASSERT above returns from the test before this
        // line.
        ++counts[size_t(v - 10)];
    }
    for (int c : counts) EXPECT_GT(c, 800);  // about 1000 each

    EXPECT_EQ(r.range(4, 4), 4);
    // An int range with no room returns its first argument. Reversed bounds are not swapped as in
    // the float overload.
    EXPECT_EQ(r.range(9, 2), 9);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(r.range(-7, -6), -7);
        // The width here is 2^32 - 1, which does not fit in an int.
        const int wide = r.range(INT_MIN, INT_MAX);
        EXPECT_LT(wide, INT_MAX);
    }
}

TEST(RandomTest, InsideUnitShapesStayInsideAndSpread) {
    Random r(11);
    float max_x = -1;
    float min_z = 1;
    for (int i = 0; i < 2000; ++i) {
        const Vector3 p = r.inside_unit_sphere();
        ASSERT_LE(p.sqr_magnitude(), 1.0f);
        max_x = std::max(max_x, p.x);
        min_z = std::min(min_z, p.z);
        const Vector2 c = r.inside_unit_circle();
        ASSERT_LE(c.sqr_magnitude(), 1.0f);
    }
    // The cap of the sphere beyond 0.9 holds about 0.7% of its volume, so some 14 of the 2000
    // points should fall in it.
    EXPECT_GT(max_x, 0.9f);
    EXPECT_LT(min_z, -0.9f);
}

// ---- noise ----

TEST(PerlinNoiseTest, StaysInRangeAndIsHalfOnLattice) {
    float lo = 1;
    float hi = 0;
    for (int i = -200; i <= 200; ++i) {
        for (int j = -200; j <= 200; ++j) {
            const float n = perlin_noise(static_cast<float>(i) * 0.137f, static_cast<float>(j) * 0.291f);
            ASSERT_GE(n, 0.0f);
            ASSERT_LE(n, 1.0f);
            lo = std::min(lo, n);
            hi = std::max(hi, n);
        }
    }
    EXPECT_LT(lo, 0.3f);  // it actually varies, not a constant 0.5
    EXPECT_GT(hi, 0.7f);
    // On whole-number coordinates the result is the exact midpoint, so equality is used here and
    // not a tolerance.
    for (int i = -5; i <= 5; ++i) EXPECT_EQ(perlin_noise(float(i), float(3 * i)), 0.5f);
}

TEST(PerlinNoiseTest, ContinuousAcrossCellEdges) {
    // Cell edges are where a wrong corner offset shows up as a jump, so step across each one.
    for (int edge = -3; edge <= 3; ++edge) {
        for (float along : {-1.3f, -0.5f, 0.0f, 0.25f, 2.7f}) {
            const float e = float(edge);
            EXPECT_NEAR(perlin_noise(e - 1e-4f, along), perlin_noise(e + 1e-4f, along), 2e-3f)
                << e << ", " << along;
            EXPECT_NEAR(perlin_noise(along, e - 1e-4f), perlin_noise(along, e + 1e-4f), 2e-3f)
                << along << ", " << e;
        }
    }
    // 0.0625 is a power of two, so x accumulates without rounding and the loop makes exactly 96
    // passes.
    for (float x = -3.0f; x < 3.0f; x += 0.0625f) {
        EXPECT_NEAR(perlin_noise(x + 1e-3f, 0.4f), perlin_noise(x, 0.4f), 0.01f) << x;
    }
    EXPECT_EQ(perlin_noise(12.3f, -4.5f), perlin_noise(12.3f, -4.5f));
    EXPECT_EQ(perlin_noise(1.5f, 2.5f), perlin_noise(1.5f + 256.0f, 2.5f));  // documented period
}

TEST(PerlinNoiseTest, PatternIsPinned) {
    // Effects replay the same flicker and drift run after run, so the values themselves are fixed: small
    // and negative cells, cells across the 256 wrap, and coordinates far past an int on either axis.
    struct Case {
        float x, y, expected;
    };
    // Nine significant digits identify a float exactly, so the comparison can be plain equality.
    // Floats of 2^23 and beyond are whole numbers: {3e9, 0.3} keeps a fraction in y only, while
    // {3e9, -2.5e9} has none on either axis and gives the lattice value 0.5.
    const Case cases[] = {
        {0.300000012f, 0.699999988f, 0.298961759f},
        {-0.300000012f, -0.699999988f, 0.410977334f},
        {255.5f, -255.5f, 0.588388324f},
        {-256.25f, 256.75f, 0.642072618f},
        {511.899994f, -1.10000002f, 0.559860229f},
        {12345.6777f, -9876.5f, 0.282831699f},
        {999.869995f, 1633.25f, 0.268670201f},
        {3e+09f, 0.300000012f, 0.374462008f},
        {-7.50000026e+18f, 0.600000024f, 0.40476802f},
        {1.00000002e+30f, 0.449999988f, 0.366546452f},
        {0.550000012f, -3.00000001e+38f, 0.388109893f},
        {-4.99999991e+12f, -0.800000012f, 0.389937758f},
        {0.200000003f, -4.60000017e+15f, 0.405791998f},
        {3e+09f, -2.5e+09f, 0.5f},
    };
    for (const Case& c : cases) EXPECT_EQ(perlin_noise(c.x, c.y), c.expected) << c.x << ", " << c.y;
}

TEST(PerlinNoiseTest, ExtremeInputsAreSafe) {
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(perlin_noise(std::nanf(""), 1.0f), 0.5f);
    EXPECT_EQ(perlin_noise(1.0f, inf), 0.5f);
    // -2147483904 is the first float below the smallest 32-bit int, so it catches a cell index
    // made by a direct cast to int.
    for (float v : {1e30f, -1e30f, 3e9f, -2147483904.0f}) {
        const float n = perlin_noise(v, 0.5f);
        EXPECT_GE(n, 0.0f);
        EXPECT_LE(n, 1.0f);
    }
}

}  // namespace
}  // namespace engine
