/*
 * Pins down the conventions of the vector, quaternion and color helpers: units in degrees, the
 * sense of positive rotation, the order of Euler angles, and what degenerate input returns. Most
 * tests run a table through one function and compare with a tolerance, while exact equality is
 * kept for results that must be returned unchanged. Rotations are compared as orientations, since
 * a quaternion and its negation turn vectors alike. The printing and comparison helpers at the top
 * are shared by the tests below them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "engine/math/Math.h"

namespace engine {
namespace {

std::string Show(const Vector3& v) {
    std::ostringstream out;
    out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return out.str();
}

::testing::AssertionResult VecNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f) {
    // A NaN distance compares false here and so counts as a failure.
    if (vec::Distance(actual, expected) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Show(actual) << " != " << Show(expected);
}

// Same rotation, allowing for q and -q describing one orientation.
::testing::AssertionResult SameRotation(const Quaternion& actual, const Quaternion& expected,
                                        float toleranceDegrees = 0.01f) {
    // Chord length between the unit quaternions, in double: acos(dot) is too coarse near 1.
    double minus = 0.0;
    double plus = 0.0;
    // Sums the squared distance from actual to expected and to its negation; the smaller of the
    // two belongs to the matching sign.
    for (int i = 0; i < 4; ++i) {
        minus += (double(actual[i]) - expected[i]) * (double(actual[i]) - expected[i]);
        plus += (double(actual[i]) + expected[i]) * (double(actual[i]) + expected[i]);
    }
    const double chord = std::sqrt(std::fmin(minus, plus));
    // Unit quaternions for rotations an angle A apart are separated by a chord of 2 * sin(A / 4),
    // which is solved for A here. For 90 degrees the chord is about 0.765, the arc sine of half of
    // it is 22.5 degrees, and four times that is 90. The cap at 1 keeps rounding from leaving the
    // domain of asin.
    const double degrees = 4.0 * std::asin(std::fmin(chord / 2.0, 1.0)) * 180.0 / 3.14159265358979;
    if (degrees <= toleranceDegrees) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ by " << degrees << " degrees";
}

// Compares the squared length with 1, which needs no square root.
bool IsUnit(const Quaternion& q) { return std::fabs(quat::Dot(q, q) - 1.0f) < 1e-5f; }

// ---- vectors ----------------------------------------------------------------------------------

TEST(VecNormalized, GivesZeroAtOrBelowThreshold) {
    EXPECT_EQ(vec::Normalized(Vector3{0.0f}), vec::Zero);
    // The threshold itself still counts as too short: length 1e-5 gives zero, while 1.1e-5 further
    // down gives a full unit vector.
    EXPECT_EQ(vec::Normalized(Vector3{1e-5f, 0.0f, 0.0f}), vec::Zero);
    EXPECT_EQ(vec::Normalized(Vector3{0.0f, -9e-6f, 0.0f}), vec::Zero);
    EXPECT_TRUE(VecNear(vec::Normalized(Vector3{0.0f, 0.0f, 1.1e-5f}), vec::Forward));
    EXPECT_TRUE(VecNear(vec::Normalized(Vector3{3.0f, 0.0f, -4.0f}), {0.6f, 0.0f, -0.8f}));
    EXPECT_EQ(vec::Normalized(Vector2{1e-5f, 0.0f}), Vector2(0.0f));
    const Vector2 unit = vec::Normalized(Vector2{0.0f, 2e-5f});
    EXPECT_FLOAT_EQ(unit.y, 1.0f);
}

TEST(VecAngle, EdgeCases) {
    struct Case {
        Vector3 from, to;
        float expected;
    };
    // A vector without a usable direction gives angle 0, not NaN. The cutoff lies between the two
    // small rows: 3e-8 squared is 9e-16, below 1e-15, while 1e-7 squared is 1e-14, above it.
    const Case cases[] = {
        {vec::Zero, vec::Forward, 0.0f},
        {vec::Forward, vec::Zero, 0.0f},
        {{3e-8f, 0.0f, 0.0f}, vec::Up, 0.0f},               // length^2 below 1e-15
        {{1e-7f, 0.0f, 0.0f}, {0.0f, 1e-7f, 0.0f}, 90.0f},  // small but still a direction
        {{1.0f, 2.0f, 3.0f}, {2.0f, 4.0f, 6.0f}, 0.0f},     // parallel: dot may round past 1
        {{1.0f, 2.0f, 3.0f}, {-3.0f, -6.0f, -9.0f}, 180.0f},
        {vec::Forward, vec::Back, 180.0f},
        {vec::Forward, vec::Right, 90.0f},
        {{1.0f, 1.0f, 0.0f}, vec::Right, 45.0f},
    };
    for (const Case& c : cases) {
        const float angle = vec::Angle(c.from, c.to);
        EXPECT_FALSE(std::isnan(angle)) << Show(c.from) << " " << Show(c.to);
        // Near parallel, a cosine just one float step below 1, about 6e-8, already stands for
        // about 0.02 degrees, so a tighter tolerance would reject plain rounding.
        EXPECT_NEAR(angle, c.expected, 0.02f) << Show(c.from) << " " << Show(c.to);
    }
}

TEST(VecAngle, SignedAngleFollowsRotationSense) {
    // Seen along the given axis, turning from forward to right is positive, in line with a
    // positive yaw. Turning to the left has the same size and the opposite sign.
    EXPECT_NEAR(vec::SignedAngle(vec::Forward, vec::Right, vec::Up), 90.0f, 1e-4f);
    EXPECT_NEAR(vec::SignedAngle(vec::Forward, vec::Left, vec::Up), -90.0f, 1e-4f);
    // Same sense as AngleAxis: rotating by the signed angle about axis maps from onto to.
    const Vector3 to = quat::AngleAxis(-30.0f, vec::Up) * vec::Forward;
    EXPECT_NEAR(vec::SignedAngle(vec::Forward, to, vec::Up), -30.0f, 1e-3f);
}

TEST(VecMoveTowards, StopsOnTarget) {
    // The target is 5 units away, so a step of 1 covers a fifth of the way: (0.6, 0, 0.8).
    const Vector3 target{3.0f, 0.0f, 4.0f};
    EXPECT_TRUE(VecNear(vec::MoveTowards(vec::Zero, target, 1.0f), {0.6f, 0.0f, 0.8f}));
    // A step equal to the distance must return the target itself, without rounding, so callers can
    // compare for arrival.
    EXPECT_EQ(vec::MoveTowards(vec::Zero, target, 5.0f), target);
    EXPECT_EQ(vec::MoveTowards(vec::Zero, target, 100.0f), target);
    // The distance is 0 here, so there is no direction to divide out; the target comes back as it
    // is.
    EXPECT_EQ(vec::MoveTowards(target, target, 1.0f), target);
    // A negative step moves directly away from the target.
    EXPECT_TRUE(VecNear(vec::MoveTowards(vec::Zero, target, -1.0f), {-0.6f, 0.0f, -0.8f}));
    EXPECT_EQ(vec::MoveTowards(Vector2{0.0f}, Vector2{0.0f, 2.0f}, 3.0f), Vector2(0.0f, 2.0f));
}

TEST(VecProjection, HandlesUnnormalisedAndDegenerateNormals) {
    const Vector3 v{2.0f, 3.0f, 4.0f};
    EXPECT_TRUE(VecNear(vec::ProjectOnPlane(v, {0.0f, 5.0f, 0.0f}), {2.0f, 0.0f, 4.0f}));
    // The normal has length 5, so the dot product of 15 has to be divided by the squared length 25
    // before it scales the normal: 0.6 * 5 is 3.
    EXPECT_TRUE(VecNear(vec::Project(v, {0.0f, 5.0f, 0.0f}), {0.0f, 3.0f, 0.0f}));
    // With a zero normal the projection is zero and the remainder is all of v, so the two results
    // still add up to v.
    EXPECT_EQ(vec::ProjectOnPlane(v, vec::Zero), v);
    EXPECT_EQ(vec::Project(v, vec::Zero), vec::Zero);
    // The part along the normal changes sign: (1, -1, 0) minus 2 * (-1) * (0, 1, 0) is (1, 1, 0).
    EXPECT_TRUE(VecNear(vec::Reflect({1.0f, -1.0f, 0.0f}, vec::Up), {1.0f, 1.0f, 0.0f}));
    EXPECT_TRUE(VecNear(vec::ClampMagnitude({0.0f, 0.0f, 10.0f}, 2.0f), {0.0f, 0.0f, 2.0f}));
    // v is about 5.39 long, below the limit, and must come back without being rescaled.
    EXPECT_EQ(vec::ClampMagnitude(v, 100.0f), v);
}

// ---- quaternions ------------------------------------------------------------------------------

TEST(QuatConventions, PositiveYawTurnsForwardToRight) {
    EXPECT_TRUE(VecNear(quat::AngleAxis(90.0f, vec::Up) * vec::Forward, vec::Right));
    EXPECT_TRUE(VecNear(quat::Euler(0.0f, 90.0f, 0.0f) * vec::Forward, vec::Right));
    EXPECT_TRUE(VecNear(quat::Euler(90.0f, 0.0f, 0.0f) * vec::Forward, vec::Down));  // pitch down
    EXPECT_TRUE(VecNear(quat::Euler(0.0f, 0.0f, 90.0f) * vec::Right, vec::Up));
    // The axis need not have unit length. A zero axis defines no rotation and gives the identity.
    EXPECT_TRUE(SameRotation(quat::AngleAxis(45.0f, {0.0f, 7.0f, 0.0f}), quat::Euler(0, 45, 0)));
    EXPECT_TRUE(SameRotation(quat::AngleAxis(45.0f, vec::Zero), quat::Identity()));
}

TEST(QuatConventions, EulerAppliesZThenXThenY) {
    // Each case gives a different answer under any other application order.
    struct Case {
        Vector3 euler, input, expected;
    };
    // In the first row the pitch takes up to forward and the yaw then takes forward to right. With
    // yaw first, up would stay put and the pitch would leave it at forward.
    const Case cases[] = {
        {{90.0f, 90.0f, 0.0f}, vec::Up, vec::Right},
        {{0.0f, 90.0f, 90.0f}, vec::Right, vec::Up},
        {{90.0f, 0.0f, 90.0f}, vec::Right, vec::Forward},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(VecNear(quat::Euler(c.euler) * c.input, c.expected)) << Show(c.euler);
    }
}

TEST(QuatEulerAngles, RoundTripsCanonicalAngles) {
    // Every pitch here lies within 90 degrees of level, from 0 to 89 or from 271 upwards, where
    // the angles read back are the ones put in. A pitch beyond that has a second description.
    const Vector3 table[] = {
        {0.0f, 0.0f, 0.0f},    {10.0f, 20.0f, 30.0f},   {300.0f, 200.0f, 100.0f},
        {89.0f, 10.0f, 10.0f}, {271.0f, 359.0f, 1.0f},  {0.0f, 180.0f, 0.0f},
        {30.0f, 0.0f, 270.0f}, {45.0f, 135.0f, 225.0f}, {0.0f, 0.0f, 180.0f},
    };
    for (const Vector3& angles : table) {
        const Vector3 back = quat::EulerAngles(quat::Euler(angles));
        // Compares around the circle, so 359.999 counts as close to 0.
        EXPECT_NEAR(Mathf::DeltaAngle(back.x, angles.x), 0.0f, 1e-2f) << Show(angles) << Show(back);
        EXPECT_NEAR(Mathf::DeltaAngle(back.y, angles.y), 0.0f, 1e-2f) << Show(angles) << Show(back);
        EXPECT_NEAR(Mathf::DeltaAngle(back.z, angles.z), 0.0f, 1e-2f) << Show(angles) << Show(back);
    }
}

TEST(QuatEulerAngles, NonCanonicalAndGimbalInputsGiveAnEquivalentRotationInRange) {
    struct Case {
        Vector3 in, expected;
    };
    // The first row only wraps into range: 400 becomes 40 and -30 becomes 330. At a pitch of 90
    // yaw and roll turn about the same line, so roll is reported as 0 and yaw takes the
    // difference, 30 - 20 = 10; at -90 it takes the sum, 50.
    const Case cases[] = {
        {{-30.0f, 400.0f, -10.0f}, {330.0f, 40.0f, 350.0f}},
        {{120.0f, 0.0f, 0.0f}, {60.0f, 180.0f, 180.0f}},  // pitch past vertical flips yaw and roll
        {{90.0f, 30.0f, 20.0f}, {90.0f, 10.0f, 0.0f}},    // looking down, roll folds into yaw
        {{-90.0f, 30.0f, 20.0f}, {270.0f, 50.0f, 0.0f}},  // looking up, roll folds the other way
    };
    for (const Case& c : cases) {
        const Vector3 out = quat::EulerAngles(quat::Euler(c.in));
        // Equivalence is checked apart from the exact angles, so a failure shows whether the
        // rotation is wrong or only its description.
        EXPECT_TRUE(SameRotation(quat::Euler(out), quat::Euler(c.in))) << Show(c.in) << Show(out);
        EXPECT_TRUE(VecNear(out, c.expected, 0.05f)) << Show(c.in);
    }
}

TEST(QuatEulerAngles, SweepStaysInRangeAndReproducesTheRotation) {
    // Steps of 15 land exactly on pitches of -90, 90 and 270, so the vertical cases are met with
    // many yaws and rolls.
    for (int x = -180; x <= 360; x += 15) {
        for (int y = -180; y <= 360; y += 35) {
            for (int z = -180; z <= 360; z += 40) {
                const Quaternion q = quat::Euler(float(x), float(y), float(z));
                const Vector3 e = quat::EulerAngles(q);
                for (float component : {e.x, e.y, e.z}) {
                    ASSERT_GE(component, 0.0f);
                    // The upper bound is exclusive. A tiny negative angle plus 360 rounds to
                    // 360.0f in float arithmetic, and that result has to become 0.
                    ASSERT_LT(component, 360.0f);
                }
                ASSERT_TRUE(SameRotation(quat::Euler(e), q, 0.05f)) << x << " " << y << " " << z;
            }
        }
    }
}

TEST(QuatLookRotation, BasisMatchesKnownVectors) {
    struct Case {
        Vector3 forward, up, expectedForward, expectedUp, expectedRight;
    };
    // Forward is kept exactly and up only steers the roll. For forward (0, 0, 1) and up (0, 1, 1)
    // the part of up along forward is removed, which leaves (0, 1, 0). Right then follows from the
    // other two, as in the second row, where looking right puts back on the right-hand side.
    const Case cases[] = {
        {vec::Forward, vec::Up, vec::Forward, vec::Up, vec::Right},
        {vec::Right, vec::Up, vec::Right, vec::Up, vec::Back},
        {vec::Back, vec::Up, vec::Back, vec::Up, vec::Left},
        {{0.0f, 0.0f, 5.0f}, vec::Right, vec::Forward, vec::Right, vec::Down},  // roll, unnormalised
        {vec::Forward, {0.0f, 1.0f, 1.0f}, vec::Forward, vec::Up, vec::Right},  // up orthogonalised
        {{1.0f, 0.0f, 1.0f},
         vec::Up,
         vec::Normalized({1.0f, 0.0f, 1.0f}),
         vec::Up,
         vec::Normalized({1.0f, 0.0f, -1.0f})},
        // forward parallel to up: pitch straight up/down without roll
        {vec::Up, vec::Up, vec::Up, vec::Back, vec::Right},
        {vec::Down, vec::Up, vec::Down, vec::Forward, vec::Right},
        {{0.0f, 0.0f, 2.0f}, vec::Zero, vec::Forward, vec::Up, vec::Right},  // zero up
    };
    for (const Case& c : cases) {
        const Quaternion q = quat::LookRotation(c.forward, c.up);
        EXPECT_TRUE(IsUnit(q));
        EXPECT_TRUE(VecNear(quat::Forward(q), c.expectedForward)) << Show(c.forward) << Show(c.up);
        EXPECT_TRUE(VecNear(quat::Up(q), c.expectedUp)) << Show(c.forward) << Show(c.up);
        EXPECT_TRUE(VecNear(quat::Right(q), c.expectedRight)) << Show(c.forward) << Show(c.up);
    }
    // Without a forward direction there is nothing to look along, so the result is the identity.
    EXPECT_TRUE(SameRotation(quat::LookRotation(vec::Zero), quat::Identity()));
}

TEST(QuatLookRotation, RebuildsAnyRotationFromItsBasis) {
    // The third set has a pitch of 200, past vertical, so its up axis points downwards; the basis
    // still determines the rotation.
    for (const Vector3& e : {Vector3{10, 20, 30}, Vector3{80, 300, 5}, Vector3{200, 45, 170}}) {
        const Quaternion q = quat::Euler(e);
        EXPECT_TRUE(SameRotation(quat::LookRotation(quat::Forward(q), quat::Up(q)), q)) << Show(e);
    }
}

TEST(QuatFromToRotation, MapsFromOntoToIncludingOppositeVectors) {
    struct Case {
        Vector3 from, to;
    };
    // For exactly opposite vectors the cross product is zero and gives no axis, so one has to be
    // chosen. The last row is about 0.006 degrees short of opposite, where the cross product is
    // tiny but not zero.
    const Case cases[] = {
        {vec::Forward, vec::Right},
        {{1.0f, 2.0f, 3.0f}, {-2.0f, 0.5f, 4.0f}},
        {{0.0f, 0.0f, 3.0f}, {0.0f, 7.0f, 0.0f}},
        {vec::Forward, vec::Forward},
        {vec::Forward, vec::Back},
        {vec::Up, vec::Down},
        {{1.0f, 2.0f, 3.0f}, {-1.0f, -2.0f, -3.0f}},
        {vec::Forward, {1e-4f, 0.0f, -1.0f}},  // nearly opposite
    };
    for (const Case& c : cases) {
        const Quaternion q = quat::FromToRotation(c.from, c.to);
        EXPECT_TRUE(IsUnit(q)) << Show(c.from) << Show(c.to);
        // The rotation carries direction only. The third row goes from length 3 to length 7, so
        // both sides are normalised before comparing.
        EXPECT_TRUE(VecNear(q * vec::Normalized(c.from), vec::Normalized(c.to), 1e-4f))
            << Show(c.from) << Show(c.to);
        // The turn must be no larger than the angle between the vectors, which rules out an added
        // twist about the target.
        EXPECT_NEAR(quat::Angle(quat::Identity(), q), vec::Angle(c.from, c.to), 0.05f);
    }
    // Half turns pick an intuitive axis: turning around keeps up, flipping over keeps right.
    EXPECT_TRUE(VecNear(quat::FromToRotation(vec::Forward, vec::Back) * vec::Up, vec::Up));
    EXPECT_TRUE(VecNear(quat::FromToRotation(vec::Up, vec::Down) * vec::Right, vec::Right));
    // A zero vector has no direction to map, so nothing is rotated.
    EXPECT_TRUE(SameRotation(quat::FromToRotation(vec::Zero, vec::Up), quat::Identity()));
}

TEST(QuatInterpolation, SlerpTakesShortArcAndClamps) {
    const Quaternion a = quat::Identity();
    const Quaternion b = quat::AngleAxis(90.0f, vec::Up);
    EXPECT_TRUE(SameRotation(quat::Slerp(a, b, 0.5f), quat::AngleAxis(45.0f, vec::Up)));
    // -b is the same rotation as b, but its dot product with a is about -0.707. Without a sign
    // flip the path would take the long way round.
    EXPECT_TRUE(SameRotation(quat::Slerp(a, -b, 0.5f), quat::AngleAxis(45.0f, vec::Up)));
    EXPECT_TRUE(SameRotation(quat::Slerp(a, b, 2.0f), b));
    // A factor of 2 goes on past b by the same 90 degrees, whereas the clamped version above stops
    // at b.
    EXPECT_TRUE(SameRotation(quat::SlerpUnclamped(a, b, 2.0f), quat::AngleAxis(180.0f, vec::Up)));
    // Equal ends have no angle between them, which must not turn into a division by zero.
    EXPECT_TRUE(SameRotation(quat::Slerp(b, b, 0.3f), b));
    const Quaternion lerped = quat::Lerp(a, -b, 0.5f);
    // Blending components shortens a quaternion, so Lerp has to normalise its result. Halfway it
    // agrees with Slerp by symmetry.
    EXPECT_TRUE(IsUnit(lerped));
    EXPECT_TRUE(SameRotation(lerped, quat::AngleAxis(45.0f, vec::Up)));
}

TEST(QuatRotateTowards, StepsByAtMostMaxDegrees) {
    const Quaternion from = quat::Identity();
    const Quaternion to = quat::Euler(0.0f, 90.0f, 0.0f);
    const Quaternion stepped = quat::RotateTowards(from, to, 10.0f);
    EXPECT_NEAR(quat::Angle(from, stepped), 10.0f, 1e-2f);
    EXPECT_NEAR(quat::Angle(stepped, to), 80.0f, 1e-2f);
    // The limit exceeds the 90 degrees that remain, so the target is returned exactly and does not
    // overshoot.
    EXPECT_EQ(quat::RotateTowards(from, to, 120.0f), to);
    EXPECT_NEAR(quat::Angle(to, -to), 0.0f, 1e-4f);
    // The cosine of half this angle differs from 1 by only about 1e-7, less than two float steps,
    // so an arc cosine of the dot product would be too coarse here.
    EXPECT_NEAR(quat::Angle(from, quat::AngleAxis(0.05f, vec::Up)), 0.05f, 1e-4f);  // small angles
    // A negative limit turns away from the target: 90 + 10 leaves 100 degrees to go.
    const Quaternion away = quat::RotateTowards(from, to, -10.0f);
    EXPECT_NEAR(quat::Angle(away, to), 100.0f, 1e-2f);
    // Angle reports the shorter way round, so a turn of 270 counts as 90.
    EXPECT_NEAR(quat::Angle(from, quat::AngleAxis(270.0f, vec::Right)), 90.0f, 1e-2f);
}

TEST(QuatNormalize, DegenerateGivesIdentity) {
    // A zero quaternion cannot be scaled to length 1, and dividing by its length would give NaN.
    EXPECT_TRUE(SameRotation(quat::Normalize(Quaternion(0.0f, 0.0f, 0.0f, 0.0f)), quat::Identity()));
    EXPECT_TRUE(IsUnit(quat::Normalize(Quaternion(2.0f, 0.0f, 2.0f, 0.0f))));
}

TEST(ColorLerp, ClampsAndInterpolatesAlpha) {
    // Alpha is blended like the other channels, so halfway to white it is 0.5 too.
    const Color mid = LerpColor(color::Clear, color::White, 0.5f);
    EXPECT_EQ(mid, (Color{0.5f, 0.5f, 0.5f, 0.5f}));
    // Factors outside 0 to 1 return the nearer end exactly.
    EXPECT_EQ(LerpColor(color::Red, color::Blue, 4.0f), color::Blue);
    EXPECT_EQ(LerpColor(color::Red, color::Blue, -1.0f), color::Red);
}

}  // namespace
}  // namespace engine
