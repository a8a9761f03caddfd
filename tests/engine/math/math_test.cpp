/*
 * Pins down the numeric conventions of the math types: scalar helpers first, then vectors, then
 * quaternions. Most tests pass small inputs to one function and compare with values worked out by
 * hand, exactly where the result must be exact and within a tolerance where rounding enters.
 * Rotations are mostly judged by what they do to a direction or by the angle between them, since q
 * and -q describe the same turn. Degenerate input such as zero vectors, zero lengths and parallel
 * directions gets its own cases, because a plain formula would divide by zero there.
 */
#include "engine/math/math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
namespace {

// Default slack for results that pass through trigonometry or square roots. It applies to each
// component and is absolute, so it suits values of roughly unit size.
constexpr float kTol = 1e-4f;

::testing::AssertionResult near(Vector3 a, Vector3 b, float tol = kTol) {
    // Written as "within tolerance" so that a NaN component makes the comparison false and the
    // check fails.
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x
                                         << ", " << b.y << ", " << b.z << ")";
}

// ---- scalar helpers ----

TEST(MathfTest, ClampTestsLowerBoundFirst) {
    struct Case {
        float v, lo, hi, want;
    };
    const std::vector<Case> cases = {
        {5, 0, 10, 5},
        {-1, 0, 10, 0},
        {11, 0, 10, 10},
        // lo > hi: a value below lo takes lo even though it is also above hi.
        {5, 10, 0, 10},
        {15, 10, 0, 0},
        {-5, 10, 0, 10},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mathf::clamp(c.v, c.lo, c.hi), c.want) << c.v << " in [" << c.lo << ", " << c.hi << "]";
        // The same table runs through the int overload, which works because its values are all
        // whole numbers and survive the cast.
        EXPECT_EQ(mathf::clamp(int(c.v), int(c.lo), int(c.hi)), int(c.want)) << "int " << c.v;
    }
    EXPECT_EQ(mathf::clamp(0.5, 0.0, 1.0), 0.5);  // all-double call keeps the fraction
    EXPECT_EQ(mathf::clamp01(-0.5f), 0.0f);
    EXPECT_EQ(mathf::clamp01(1.5f), 1.0f);
}

TEST(MathfTest, LerpFamilyClampsWhereDocumented) {
    EXPECT_FLOAT_EQ(mathf::lerp(10, 20, 0.25f), 12.5f);
    EXPECT_FLOAT_EQ(mathf::lerp(10, 20, 2.0f), 20.0f);
    EXPECT_FLOAT_EQ(mathf::lerp(10, 20, -1.0f), 10.0f);
    EXPECT_FLOAT_EQ(mathf::lerp_unclamped(10, 20, 2.0f), 30.0f);
    // The fraction is (15 - 10) / (20 - 10) = 0.5. With the ends swapped below, (15 - 20) / (10 -
    // 20) gives 0.5 again, so a descending range works too.
    EXPECT_FLOAT_EQ(mathf::inverse_lerp(10, 20, 15), 0.5f);
    EXPECT_FLOAT_EQ(mathf::inverse_lerp(10, 20, 30), 1.0f);
    EXPECT_FLOAT_EQ(mathf::inverse_lerp(20, 10, 15), 0.5f);
    // Equal ends would mean 0 / 0 here and 4 / 0 on the next line; both must give 0 rather than
    // NaN or a clamped infinity.
    EXPECT_EQ(mathf::inverse_lerp(3, 3, 3), 0.0f);
    EXPECT_EQ(mathf::inverse_lerp(3, 3, 7), 0.0f);
    EXPECT_FLOAT_EQ(mathf::smooth_step(0, 10, 0.5f), 5.0f);
    // The curve is 3t² - 2t³: at t = 0.25 that is 0.1875 - 0.03125 = 0.15625, times 10. The
    // midpoint alone couldn't tell it from a straight lerp.
    EXPECT_FLOAT_EQ(mathf::smooth_step(0, 10, 0.25f), 1.5625f);
    EXPECT_FLOAT_EQ(mathf::smooth_step(0, 10, 3.0f), 10.0f);
}

TEST(MathfTest, MoveTowardsNeverOvershoots) {
    EXPECT_FLOAT_EQ(mathf::move_towards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(mathf::move_towards(0, -10, 3), -3);
    // A full step would land on 12, so the result stops at the target.
    EXPECT_FLOAT_EQ(mathf::move_towards(9, 10, 3), 10);
    EXPECT_FLOAT_EQ(mathf::move_towards(10, 10, 3), 10);
}

TEST(MathfTest, RepeatWrapsNegativesAndRejectsBadLength) {
    EXPECT_FLOAT_EQ(mathf::repeat(7, 5), 2);
    // A plain remainder would keep the sign and give -1. The result must lie in [0, length), which
    // is also why -5 gives 0 and not 5.
    EXPECT_FLOAT_EQ(mathf::repeat(-1, 5), 4);
    EXPECT_FLOAT_EQ(mathf::repeat(-5, 5), 0);
    EXPECT_EQ(mathf::repeat(3, 0), 0.0f);
    EXPECT_EQ(mathf::repeat(3, -2), 0.0f);
}

TEST(MathfTest, DeltaAngleIsShortestAndInHalfOpenRange) {
    struct Case {
        float a, b, want;
    };
    // Differences are wrapped by whole turns: 350 to 10 is -340, plus 360 gives 20, and 0 to 540
    // is 540 - 360 = 180.
    const std::vector<Case> cases = {
        {10, 30, 20},  {30, 10, -20},  {350, 10, 20}, {10, 350, -20},
        {0, 180, 180}, {0, -180, 180}, {180, 0, 180},                      // 180 is in range, -180 is not
        {0, 540, 180}, {-720, 45, 45}, {0, 360, 0},   {-1e-6f, 180, 180},  // last one rounds onto -180 in
                                                                           // float
    };
    for (const Case& c : cases) {
        const float d = mathf::delta_angle(c.a, c.b);
        EXPECT_NEAR(d, c.want, kTol) << c.a << " -> " << c.b;
        // The tolerance above would let a value just outside the range through, so the open lower
        // end and the closed upper end are checked exactly.
        EXPECT_GT(d, -180.0f);
        EXPECT_LE(d, 180.0f);
    }
    // The start plus a share of the shortest difference, 350 + 0.5 * 20, is not wrapped back to 0.
    // On the next line t is clamped to 1, giving 370 and not 390.
    EXPECT_NEAR(mathf::lerp_angle(350, 10, 0.5f), 360.0f, kTol);
    EXPECT_NEAR(mathf::lerp_angle(350, 10, 2.0f), 370.0f, kTol);
}

TEST(MathfTest, SignApproximatelyAndRounding) {
    EXPECT_EQ(mathf::sign(0.0f), 1.0f);
    // Negative zero counts as positive, so the sign bit alone must not decide.
    EXPECT_EQ(mathf::sign(-0.0f), 1.0f);
    EXPECT_EQ(mathf::sign(-3.0f), -1.0f);
    EXPECT_TRUE(mathf::approximately(1.0f, 1.0f + 1e-6f));
    // The gap of 0.5 is far above any small fixed tolerance, but relative to a million it is just
    // 5e-7.
    EXPECT_TRUE(mathf::approximately(1e6f, 1e6f + 0.5f));  // relative tolerance for large values
    EXPECT_FALSE(mathf::approximately(1.0f, 1.001f));
    EXPECT_TRUE(
        mathf::approximately(std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()));
    EXPECT_FALSE(mathf::approximately(std::nanf(""), std::nanf("")));

    struct Case {
        double v, want;
    };
    // Ties go away from zero in both directions. Rounding to even would turn 2.5 into 2 and 0.5
    // into 0.
    for (const Case& c :
         std::vector<Case>{{2.5, 3}, {-2.5, -3}, {0.5, 1}, {-0.5, -1}, {2.4, 2}, {-2.6, -3}}) {
        EXPECT_EQ(mathf::round_half_away(c.v), c.want) << c.v;
    }
}

// ---- vectors ----

TEST(VectorTest, NormalizingTinyVectorsGivesZero) {
    EXPECT_EQ((Vector3{1e-6f, 0, 0}).normalized(), Vector3::zero());
    // The length decides, not a single component: 4e-6 times the square root of 3 is about 6.9e-6,
    // still short enough to count as zero.
    EXPECT_EQ((Vector3{4e-6f, -4e-6f, 4e-6f}).normalized(), Vector3::zero());
    EXPECT_EQ(Vector3::zero().normalized(), Vector3::zero());
    EXPECT_EQ((Vector2{1e-6f, -1e-6f}).normalized(), Vector2::zero());
    EXPECT_EQ(Vector2::zero().normalized(), Vector2::zero());
    // Just above the threshold still normalises, and huge components do not overflow to zero.
    EXPECT_TRUE(near((Vector3{2e-5f, 0, 0}).normalized(), Vector3::right()));
    // Squaring 3e38 in float gives infinity, and dividing by an infinite length would return zero,
    // so the length has to be found without that overflow.
    EXPECT_TRUE(near((Vector3{3e38f, 3e38f, 0}).normalized(), (Vector3{0.70710678f, 0.70710678f, 0})));
    EXPECT_NEAR((Vector2{3, 4}).normalized().magnitude(), 1.0f, kTol);
    EXPECT_FLOAT_EQ((Vector2{3, 4}).magnitude(), 5.0f);
}

TEST(VectorTest, IndexIsChecked) {
    Vector3 v{1, 2, 3};
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(v[2], 3);
    v[1] = 7;
    EXPECT_EQ(v.y, 7);
    // Reading through a const reference picks the const form of the index operator, so both forms
    // get a bounds check.
    const Vector3& cv = v;
    EXPECT_THROW((void)cv[3], std::out_of_range);
    EXPECT_THROW((void)v[-1], std::out_of_range);
}

TEST(VectorTest, ArithmeticAndHandedness) {
    Vector3 v{1, 2, 3};
    v += Vector3{1, 1, 1};
    v *= 2;
    EXPECT_EQ(v, (Vector3{4, 6, 8}));
    EXPECT_EQ(0.5f * v, v / 2);
    EXPECT_EQ(-v, (Vector3{-4, -6, -8}));
    EXPECT_NE(v, Vector3::zero());
    EXPECT_EQ(Vector3::scale({1, 2, 3}, {4, 5, 6}), (Vector3{4, 10, 18}));
    // With right on x and up on y, the cross product points along +z, which is called forward
    // here. That makes the axes left-handed, and swapping the arguments would flip the sign.
    EXPECT_EQ(Vector3::cross(Vector3::right(), Vector3::up()), Vector3::forward());
    EXPECT_EQ(Vector3::cross(Vector3::up(), Vector3::forward()), Vector3::right());
    EXPECT_FLOAT_EQ(Vector3::dot({1, 2, 3}, {4, 5, 6}), 32);
    EXPECT_FLOAT_EQ(Vector3::distance({1, 1, 1}, {1, 4, 5}), 5);
    EXPECT_EQ(Vector3::lerp({0, 0, 0}, {10, 10, 10}, 3), (Vector3{10, 10, 10}));
    EXPECT_EQ(Vector3::lerp_unclamped({0, 0, 0}, {10, 10, 10}, 2), (Vector3{20, 20, 20}));
    EXPECT_EQ(Vector2::lerp({0, 0}, {10, 10}, -1), Vector2::zero());
}

TEST(VectorTest, AngleProjectionAndLengthLimits) {
    EXPECT_NEAR(Vector3::angle(Vector3::forward(), Vector3::right()), 90, kTol);
    EXPECT_NEAR(Vector3::angle(Vector3::forward(), Vector3::back()), 180, kTol);
    EXPECT_NEAR(Vector3::angle({1, 0, 0}, {1, 1, 0}), 45, kTol);
    // The cosine of this angle is about 0.9999995, where neighbouring floats are so far apart that
    // an arccosine would lose most digits. The expected value is atan(0.001) in degrees.
    EXPECT_NEAR(Vector3::angle({1, 0, 0}, {1, 1e-3f, 0}), 0.0572958f, 1e-5f);  // small angles stay accurate
    EXPECT_EQ(Vector3::angle(Vector3::zero(), Vector3::up()), 0.0f);

    // The normal needn't have unit length: the dot product 10 over the squared length 25, times 5,
    // removes exactly the y part of 2.
    EXPECT_TRUE(near(Vector3::project_on_plane({1, 2, 3}, {0, 5, 0}), {1, 0, 3}));
    // A zero normal defines no plane, so the vector comes back unchanged.
    EXPECT_EQ(Vector3::project_on_plane({1, 2, 3}, Vector3::zero()), (Vector3{1, 2, 3}));

    EXPECT_TRUE(near(Vector3::move_towards({0, 0, 0}, {0, 0, 10}, 4), {0, 0, 4}));
    EXPECT_EQ(Vector3::move_towards({0, 0, 0}, {0, 0, 10}, 40), (Vector3{0, 0, 10}));

    // Length 50 is scaled by 0.1 to reach 5 with the direction kept. A shorter vector is left
    // alone, and a negative limit acts as zero.
    EXPECT_TRUE(near(Vector3::clamp_magnitude({0, 30, 40}, 5), {0, 3, 4}));
    EXPECT_EQ(Vector3::clamp_magnitude({0, 3, 0}, 5), (Vector3{0, 3, 0}));
    EXPECT_EQ(Vector3::clamp_magnitude({0, 3, 0}, -1), Vector3::zero());
}

// ---- rotations ----

TEST(QuaternionTest, AxisConventions) {
    EXPECT_TRUE(near(Quaternion::euler(0, 90, 0) * Vector3::forward(), Vector3::right()));
    // A positive turn about x tips the view downwards, so looking up needs a negative pitch or one
    // near 270.
    EXPECT_TRUE(near(Quaternion::euler(90, 0, 0) * Vector3::forward(), Vector3::down()));
    EXPECT_TRUE(near(Quaternion::euler(0, 0, 90) * Vector3::right(), Vector3::up()));
    EXPECT_TRUE(near(Quaternion::angle_axis(90, Vector3::up()) * Vector3::forward(), Vector3::right()));
    EXPECT_EQ(Quaternion::angle_axis(90, Vector3::zero()), Quaternion::identity());
}

TEST(QuaternionTest, EulerAppliesZThenXThenY) {
    // Each expectation differs under any other order of the three turns.
    EXPECT_TRUE(near(Quaternion::euler(90, 90, 0) * Vector3::right(), Vector3::back()));
    // Traced in order: z by 90 takes right to up, then x by 90 takes up to forward. Turning about
    // x first would leave right in place, and z would then end at up.
    EXPECT_TRUE(near(Quaternion::euler(90, 0, 90) * Vector3::right(), Vector3::forward()));
    EXPECT_TRUE(near(Quaternion::euler(0, 90, 90) * Vector3::right(), Vector3::up()));
    const Quaternion a = Quaternion::euler(30, 0, 0);
    const Quaternion b = Quaternion::euler(0, 60, 0);
    const Vector3 v{0.3f, -0.2f, 0.9f};
    EXPECT_TRUE(near((a * b) * v, a * (b * v)));  // (a * b) applies b first
}

TEST(QuaternionTest, EulerAnglesRoundTripInRange) {
    struct Case {
        Vector3 in, want;
    };
    // The x inputs stay within -90 to 90 because beyond that the same rotation also has a second
    // set of angles, and the round trip could return that one.
    const std::vector<Case> cases = {
        {{0, 0, 0}, {0, 0, 0}},
        {{-90, 0, 0}, {270, 0, 0}},
        {{0, -30, 0}, {0, 330, 0}},
        {{0, 0, -45}, {0, 0, 315}},
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, 200, 350}, {350, 200, 350}},
        {{45, 360, 720}, {45, 0, 0}},
        {{80, 170, 260}, {80, 170, 260}},
        {{-80, -170, -260}, {280, 190, 100}},
        {{0, 359.5f, 0}, {0, 359.5f, 0}},
    };
    for (const Case& c : cases) {
        const Vector3 got = Quaternion::euler(c.in).euler_angles();
        EXPECT_TRUE(near(got, c.want, 2e-3f)) << "euler " << c.in;
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(got[i], 0.0f);
            // A tiny negative angle plus 360 can round to exactly 360 in float, which must not be
            // reported.
            EXPECT_LT(got[i], 360.0f);
        }
    }
}

TEST(QuaternionTest, EulerAnglesAtGimbalLockStillDescribeTheRotation) {
    for (const Vector3& in : std::vector<Vector3>{{90, 30, 40}, {-90, 30, 40}, {90, 0, 45}, {270, 123, 0}}) {
        const Quaternion q = Quaternion::euler(in);
        const Vector3 e = q.euler_angles();
        // At a pitch of ±90 the y and z turns share one axis, so the original angles can't be
        // recovered. {90, 30, 40}, for example, equals {90, -10, 0}. The rebuilt rotation is
        // compared instead of the angles.
        EXPECT_LT(Quaternion::angle(q, Quaternion::euler(e)), 0.05f) << in << " -> " << e;
        EXPECT_NEAR(e.x, in.x > 0 && in.x < 180 ? 90.0f : 270.0f, 1e-2f);
        // The whole combined turn is reported in y, which leaves z at exactly zero.
        EXPECT_EQ(e.z, 0.0f);
    }
}

TEST(QuaternionTest, LookRotationFacesEachAxis) {
    const std::vector<Vector3> dirs = {Vector3::forward(), Vector3::back(), Vector3::right(), Vector3::left(),
                                       Vector3::up(),      Vector3::down(), {1, 2, 3}};
    for (const Vector3& d : dirs) {
        const Quaternion q = Quaternion::look_rotation(d);
        // Stops the test at once on NaN, as the checks after it would just add noise.
        ASSERT_TRUE(finite(q)) << d;
        EXPECT_TRUE(near(q * Vector3::forward(), d.normalized())) << d;
        EXPECT_NEAR(std::sqrt(Quaternion::dot(q, q)), 1.0f, kTol);
        // Up stays upright whenever the view is not vertical.
        if (std::fabs(d.normalized().y) < 0.99f) {
            EXPECT_GT((q * Vector3::up()).y, 0.0f) << d;
            // A level right vector means the view has no roll. Together with up pointing above the
            // horizon, this fixes the rotation completely for a given direction.
            EXPECT_NEAR((q * Vector3::right()).y, 0.0f, kTol) << d;
        }
    }
    EXPECT_TRUE(near(Quaternion::look_rotation(Vector3::right()).euler_angles(), {0, 90, 0}, 1e-3f));
    EXPECT_TRUE(near(Quaternion::look_rotation(Vector3::down()).euler_angles(), {90, 0, 0}, 1e-3f));
    EXPECT_TRUE(near(Quaternion::look_rotation(Vector3::up()).euler_angles(), {270, 0, 0}, 1e-3f));
}

TEST(QuaternionTest, LookRotationDegenerateInputs) {
    EXPECT_EQ(Quaternion::look_rotation(Vector3::zero()), Quaternion::identity());
    // Forward parallel to up (either way) and a zero up must still face forward without NaN.
    for (const Vector3& d : std::vector<Vector3>{{0, 5, 0}, {0, -5, 0}}) {
        const Quaternion q = Quaternion::look_rotation(d, Vector3::up());
        ASSERT_TRUE(finite(q));
        EXPECT_TRUE(near(q * Vector3::forward(), d.normalized()));
    }
    const Quaternion q = Quaternion::look_rotation(Vector3::forward(), Vector3::zero());
    ASSERT_TRUE(finite(q));
    EXPECT_TRUE(near(q * Vector3::forward(), Vector3::forward()));
    // A custom up rolls the view; a tilted up is made perpendicular.
    EXPECT_TRUE(near(Quaternion::look_rotation(Vector3::forward(), Vector3::right()) * Vector3::up(),
                     Vector3::right()));
    EXPECT_TRUE(
        near(Quaternion::look_rotation(Vector3::forward(), {0, 1, 1}) * Vector3::up(), Vector3::up()));
}

TEST(QuaternionTest, FromToRotation) {
    // The last three pairs point in opposite directions. Their cross product is zero, so it gives
    // no axis, and any perpendicular one has to be picked.
    const std::vector<std::pair<Vector3, Vector3>> cases = {
        {Vector3::forward(), Vector3::right()}, {{1, 2, 3}, {-3, 0.5f, 2}},
        {Vector3::up(), Vector3::up()},         {Vector3::forward(), Vector3::back()},
        {Vector3::right(), Vector3::left()},    {Vector3::up(), {0, -2, 0}},
    };
    for (const auto& [from, to] : cases) {
        const Quaternion q = Quaternion::from_to_rotation(from, to);
        ASSERT_TRUE(finite(q)) << from << " " << to;
        // Both sides are normalized because a rotation can't change length, while the pairs may
        // differ in it.
        EXPECT_TRUE(near(q * from.normalized(), to.normalized())) << from << " -> " << to;
    }
    EXPECT_EQ(Quaternion::from_to_rotation(Vector3::zero(), Vector3::up()), Quaternion::identity());
}

TEST(QuaternionTest, SlerpClampsAndTakesShortestWay) {
    const Quaternion a = Quaternion::identity();
    const Quaternion b = Quaternion::euler(0, 90, 0);
    EXPECT_LT(Quaternion::angle(Quaternion::slerp(a, b, 2.0f), b), 1e-3f);
    EXPECT_LT(Quaternion::angle(Quaternion::slerp(a, b, -1.0f), a), 1e-3f);
    EXPECT_TRUE(near(Quaternion::slerp(a, b, 0.5f) * Vector3::forward(), {0.70710678f, 0, 0.70710678f}));
    // Without the clamp, t = 2 carries the 90 degree turn on to 180, so forward ends up at back.
    EXPECT_TRUE(near(Quaternion::slerp_unclamped(a, b, 2.0f) * Vector3::forward(), Vector3::back()));
    // -b is the same rotation; the halfway point must still be 45 degrees, not the long way round.
    const Quaternion neg_b{-b.x, -b.y, -b.z, -b.w};
    EXPECT_NEAR(Quaternion::angle(a, Quaternion::slerp(a, neg_b, 0.5f)), 45.0f, 1e-3f);
    // Nearly equal inputs take the lerp path and must stay unit length.
    const Quaternion c = Quaternion::euler(0, 0.01f, 0);
    const Quaternion m = Quaternion::slerp(a, c, 0.5f);
    EXPECT_NEAR(Quaternion::dot(m, m), 1.0f, 1e-5f);
    EXPECT_NEAR(Quaternion::angle(a, m), 0.005f, 1e-3f);
    // Identical ends have an angle of zero, where the slerp weights would divide by the sine of
    // zero.
    const Quaternion same = Quaternion::slerp(b, b, 0.3f);
    ASSERT_TRUE(finite(same));
    EXPECT_LT(Quaternion::angle(same, b), 1e-3f);
}

TEST(QuaternionTest, AngleRotateTowardsAndInverse) {
    const Quaternion a = Quaternion::euler(0, 10, 0);
    const Quaternion b = Quaternion::euler(0, 100, 0);
    EXPECT_NEAR(Quaternion::angle(a, b), 90.0f, 1e-3f);
    // The shorter way round counts, so a turn of 270 degrees is 90 away from identity.
    EXPECT_NEAR(Quaternion::angle(Quaternion::identity(), Quaternion::euler(0, 270, 0)), 90.0f, 1e-3f);
    EXPECT_NEAR(Quaternion::angle(a, a), 0.0f, 1e-3f);

    const Quaternion step = Quaternion::rotate_towards(a, b, 30);
    EXPECT_NEAR(Quaternion::angle(a, step), 30.0f, 1e-3f);
    EXPECT_NEAR(Quaternion::angle(step, b), 60.0f, 1e-3f);
    // A step larger than the 90 degrees left returns the target itself, compared exactly. A
    // negative step stays at the start and does not turn away from the target.
    EXPECT_EQ(Quaternion::rotate_towards(a, b, 500), b);
    EXPECT_EQ(Quaternion::rotate_towards(a, b, -5), a);

    const Quaternion q = Quaternion::euler(20, 40, 60);
    EXPECT_LT(Quaternion::angle(q * q.inverse(), Quaternion::identity()), 1e-2f);
    // Rotating and then applying the inverse must restore the vector, including its length of
    // about 3.74.
    EXPECT_TRUE(near(q.inverse() * (q * Vector3{1, 2, 3}), {1, 2, 3}));
    // An all-zero quaternion is no rotation and has no length to divide by, so both inverse and
    // normalized fall back to identity.
    EXPECT_EQ((Quaternion{0, 0, 0, 0}).inverse(), Quaternion::identity());
    EXPECT_EQ((Quaternion{0, 0, 0, 0}).normalized(), Quaternion::identity());
    const Quaternion n = Quaternion{0, 0, 0, 2}.normalized();
    EXPECT_EQ(n, Quaternion::identity());
}

}  // namespace
}  // namespace engine
