/*
 * Checks the rotation and angle helpers: conversion between Euler angles and quaternions, the
 * angle between two rotations, the shortest turn between headings, and facing a direction. Angles
 * are in degrees. Most rotations are judged by where they send an axis or by the angle to an
 * expected rotation, because different numbers can describe the same turn.
 */
#include "platform/math.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace chiselry {
namespace {

TEST(MathTest, EulerAnglesRoundTripToTheSameRotation) {
    // Besides ordinary angles, the list holds pitches at and near 90 degrees, tiny angles on
    // either side of zero, and turns beyond a full circle.
    const Vec3 angles[] = {
        {0, 0, 0},      {0, 90, 0},    {90, 0, 0},     {0, 0, 90},      {30, 45, 60},     {-30, -45, -60},
        {10, 200, 350}, {89, 10, 20},  {89.5f, 10, 20}, {89.99f, 30, 5}, {90, 30, 0},      {-90, 30, 0},
        {-89.7f, 0, 40}, {270, 0, 0},  {180, 0, 0},    {0, 180, 0},     {0, 0, 180},      {45, 180, 45},
        {1e-4f, 0, 0},  {0, -1e-4f, 0}, {0, 0, -1e-4f}, {359.9999f, 0, 0}, {12.5f, 720, -725}, {0.001f, 0.001f, 0.001f},
    };
    for (const Vec3 a : angles) {
        SCOPED_TRACE(testing::Message() << "(" << a.x << ", " << a.y << ", " << a.z << ")");
        const Quat q = EulerToQuat(a);
        const Vec3 back = QuatToEuler(q);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            // Adding 360 to a tiny negative angle can round to exactly 360 in a float, which this
            // bound rules out.
            EXPECT_LT(back[i], 360.0f);
        }
        // The angles themselves may differ: {180, 0, 0} and {0, 180, 180} are the same rotation.
        EXPECT_LT(AngleBetween(EulerToQuat(back), q), 0.01f);
    }
}

TEST(MathTest, StraightUpOrDownPutsTheWholeTurnOnY) {
    struct Case {
        Vec3 in, out;
    };
    // With x at 90 or -90, y and z turn about the same line, so they merge into y: 30 - 20 = 10
    // looking down, 30 + 20 = 50 looking up. The pitch of -90 is reported as 270.
    const Case cases[] = {{{90, 30, 0}, {90, 30, 0}}, {{90, 30, 20}, {90, 10, 0}}, {{-90, 30, 20}, {270, 50, 0}}};
    for (const Case& c : cases) {
        const Vec3 e = QuatToEuler(EulerToQuat(c.in));
        EXPECT_NEAR(e.x, c.out.x, 1e-3);
        EXPECT_NEAR(e.y, c.out.y, 1e-3);
        EXPECT_NEAR(e.z, c.out.z, 1e-3);
    }
}

TEST(MathTest, AngleBetweenMeasuresSmallAndLargeTurns) {
    const Quat base = EulerToQuat({20, 30, 40});
    // A turn of 270 degrees measures as 90 the other way round. The tolerance is 0.0001 at the
    // small end and grows to 0.027.
    for (const float degrees : {0.0f, 0.001f, 0.05f, 1.0f, 90.0f, 179.0f, 180.0f, 270.0f})
        EXPECT_NEAR(AngleBetween(base, base * AngleAxis(degrees, {1, 2, 3})), degrees > 180 ? 360 - degrees : degrees,
                    std::max(1e-4f, degrees * 1e-4f))
            << degrees;
    EXPECT_NEAR(AngleBetween(base, -base), 0, 1e-4);  // the same rotation
}

TEST(MathTest, EulerAnglesTurnZThenXThenY) {
    const Quat q = EulerToQuat({90, 90, 0});
    // x first takes forward to down, then y leaves down alone.
    const Vec3 f = q * kForward;
    EXPECT_NEAR(f.y, -1, 1e-5);
    const Vec3 r = EulerToQuat({0, 90, 90}) * kRight;  // z takes right to up; y keeps up
    EXPECT_NEAR(r.y, 1, 1e-5);
    // A positive turn about y takes forward towards +x.
    const Vec3 yaw = EulerToQuat({0, 90, 0}) * kForward;
    EXPECT_NEAR(yaw.x, 1, 1e-5);
}

TEST(MathTest, DeltaAngleIsTheShortTurn) {
    struct Case {
        float from, to, delta;
    };
    // Results lie above -180 and go up to 180 inclusive, so a half turn is +180 in either
    // direction. From 0 to 181 the short way is -179.
    const Case cases[] = {
        {0, 10, 10},   {10, 0, -10},   {350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {0, -180, 180},
        {180, 0, 180}, {0, 540, 180},  {-720, 30, 30}, {90, 90, 0},   {0, 359, -1},  {0, 181, -179},
    };
    for (const Case& c : cases) EXPECT_NEAR(DeltaAngle(c.from, c.to), c.delta, 1e-4) << c.from << " -> " << c.to;
}

TEST(MathTest, LookRotationFacesForwardWithUpAsUpAsItCanBe) {
    struct Case {
        Vec3 forward, up;
    };
    // Forward need not have unit length and may be parallel to up, as in the two vertical cases,
    // where up alone cannot settle the roll.
    const Case cases[] = {
        {{0, 0, 1}, kUp},  {{1, 0, 0}, kUp},   {{0, 0, -1}, kUp},   {{1, 1, 1}, kUp},   {{-2, 0.5f, 3}, kUp},
        {{0, 1, 0}, kUp},  {{0, -1, 0}, kUp},  {{0, 0, 1}, kRight}, {{0, 0, 5}, {0, 2, 0}}, {{1, 0, 0}, {0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "forward (" << c.forward.x << ", " << c.forward.y << ", " << c.forward.z << ")");
        const Quat q = LookRotation(c.forward, c.up);
        EXPECT_NEAR(glm::length(q), 1, 1e-5);
        const Vec3 f = q * kForward;
        const Vec3 want = glm::normalize(c.forward);
        EXPECT_NEAR(glm::distance(f, want), 0, 1e-5);
        const Vec3 u = q * kUp;
        EXPECT_NEAR(glm::dot(u, f), 0, 1e-5);
        const Vec3 side = glm::cross(c.up, want);
        // For parallel vectors the cross product is zero and cannot be normalized, so this part is
        // skipped.
        if (glm::dot(side, side) > 1e-6f) {
            // Up stays in the plane of forward and the asked-for up, on its side.
            EXPECT_NEAR(glm::dot(u, glm::normalize(side)), 0, 1e-5);
            EXPECT_GT(glm::dot(u, c.up), 0);
        }
    }
    EXPECT_NEAR(AngleBetween(LookRotation({0, 0, 1}), kIdentity), 0, 0.01f);
    EXPECT_NEAR(AngleBetween(LookRotation({1, 0, 0}), EulerToQuat({0, 90, 0})), 0, 0.01f);
    // Even straight up has one fixed answer: a pitch of -90 with no turn about y.
    EXPECT_NEAR(AngleBetween(LookRotation({0, 1, 0}), EulerToQuat({-90, 0, 0})), 0, 0.01f);
}

}  // namespace
}  // namespace chiselry
