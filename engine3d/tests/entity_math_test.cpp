// The rotation conventions, the quaternion product and its matrix, basis to
// quaternion extraction, inverses and the scratch rings.
#include <gtest/gtest.h>

#include "engine3d/math.h"
#include "engine3d/scratch.h"
#include "scene_test_util.h"

namespace vantor {
namespace {

struct Angles {
    float pitch, yaw, roll;
};

TEST(EntityMath, EulerAnglesRoundTrip) {
    const Angles cases[] = {{30, 40, 50},   {-30, -40, -50}, {0, 0, 0},     {89, 0, 0},    {-89, 170, -170},
                            {10, 179, 0.5f}, {45, -120, 135}, {0, -90, 90}, {60, 0, -179}};
    for (const Angles& a : cases) {
        Quat q = rotationQuat(degToRad(a.pitch), degToRad(a.yaw), degToRad(a.roll));
        SCOPED_TRACE(::testing::Message() << a.pitch << " " << a.yaw << " " << a.roll);
        EXPECT_NEAR(radToDeg(quatPitch(q)), a.pitch, 2e-3);
        EXPECT_NEAR(radToDeg(quatYaw(q)), a.yaw, 2e-3);
        EXPECT_NEAR(radToDeg(quatRoll(q)), a.roll, 2e-3);
    }
}

TEST(EntityMath, ConversionFactorsAreTheFixedOnes) {
    EXPECT_EQ(degToRad(1), 0.017453292f);
    EXPECT_EQ(radToDeg(1), 57.29578f);
}

TEST(EntityMath, ElementaryRotationsMoveTheAxes) {
    const float q = degToRad(90);
    // Yaw 90 takes forward to −x, pitch 90 takes forward down, roll 90 takes right up.
    EXPECT_TRUE(near(matrixOf(rotationQuat(0, q, 0)).k, {-1, 0, 0}));
    EXPECT_TRUE(near(matrixOf(rotationQuat(q, 0, 0)).k, {0, -1, 0}));
    EXPECT_TRUE(near(matrixOf(rotationQuat(0, 0, q)).i, {0, 1, 0}));
    EXPECT_TRUE(near(yawMatrix(q) * Vector(0, 0, 1), {-1, 0, 0}));
    EXPECT_TRUE(near(pitchMatrix(q) * Vector(0, 0, 1), {0, -1, 0}));
    EXPECT_TRUE(near(rollMatrix(q) * Vector(1, 0, 0), {0, 1, 0}));
}

TEST(EntityMath, RollThenPitchThenYaw) {
    // Roll 90 puts the right axis up; pitch 90 then tips up to forward; yaw 90
    // turns forward to −x. A different order would end elsewhere.
    Matrix m = matrixOf(rotationQuat(degToRad(90), degToRad(90), degToRad(90)));
    EXPECT_TRUE(near(m.i, {-1, 0, 0}));
    EXPECT_TRUE(near(rotationMatrix(degToRad(90), degToRad(90), degToRad(90)), m));
    Matrix n = rotationMatrix(degToRad(30), degToRad(40), degToRad(50));
    EXPECT_TRUE(near(n, matrixOf(rotationQuat(degToRad(30), degToRad(40), degToRad(50)))));
}

TEST(EntityMath, MatrixOfProductIsProductOfMatrices) {
    const Angles pairs[][2] = {{{30, 40, 50}, {-10, 80, 5}},
                               {{90, 0, 0}, {0, 90, 0}},
                               {{0, 0, 45}, {12, -170, 33}},
                               {{-70, 20, 100}, {70, -20, -100}}};
    for (auto& p : pairs) {
        Quat a = rotationQuat(degToRad(p[0].pitch), degToRad(p[0].yaw), degToRad(p[0].roll));
        Quat b = rotationQuat(degToRad(p[1].pitch), degToRad(p[1].yaw), degToRad(p[1].roll));
        EXPECT_TRUE(near(matrixOf(a * b), matrixOf(a) * matrixOf(b)));
        // Not commutative: the order of the factors matters.
        EXPECT_FALSE(near(matrixOf(a * b), matrixOf(b * a), 1e-3f));
    }
}

TEST(EntityMath, QuaternionOfBasisInvertsMatrixOf) {
    // Includes half turns about each axis, whose trace is −1, so every branch
    // of the extraction is taken.
    const Angles cases[] = {{30, 40, 50}, {180, 0, 0}, {0, 180, 0}, {0, 0, 180},
                            {0, 0, 0},    {170, 10, 5}, {5, 175, -3}, {-3, 7, 178}};
    for (const Angles& a : cases) {
        SCOPED_TRACE(::testing::Message() << a.pitch << " " << a.yaw << " " << a.roll);
        Quat q = rotationQuat(degToRad(a.pitch), degToRad(a.yaw), degToRad(a.roll));
        EXPECT_TRUE(sameRotation(quatOfMatrix(matrixOf(q)), q));
    }
}

TEST(EntityMath, QuaternionOfBasisUsesOnlyKAndJ) {
    Quat q = rotationQuat(degToRad(20), degToRad(-60), degToRad(10));
    Matrix m = matrixOf(q);
    Matrix scaled(m.i * 7 + m.j * 3, m.j * 2, m.k * 0.5f);
    EXPECT_TRUE(sameRotation(quatOfMatrix(scaled), q));
}

TEST(EntityMath, InversesAndCofactors) {
    Matrix m(Vector(2, 0, 1), Vector(0, 3, 0), Vector(-1, 1, 4));
    EXPECT_TRUE(near(m * m.inverse(), Matrix()));
    EXPECT_TRUE(near(m.inverse() * m, Matrix()));
    // cofactor = det · inverseᵀ
    Matrix c = m.cofactor(), expected = m.inverse().transposed();
    float det = m.determinant();
    EXPECT_TRUE(near(c, Matrix(expected.i * det, expected.j * det, expected.k * det), 1e-4f));
    // For a rotation the cofactor matrix is the rotation itself.
    Matrix r = rotationMatrix(0.3f, 1.1f, -0.4f);
    EXPECT_TRUE(near(r.cofactor(), r));

    Transform t(m, {5, -2, 7});
    Vector p(1, 2, 3);
    EXPECT_TRUE(near(t.inverse() * (t * p), p, 1e-5f));
    EXPECT_TRUE(near(t.inverseApply(t * p), p, 1e-5f));
    EXPECT_TRUE(near((t * t.inverse()).t, {0, 0, 0}, 1e-5f));
}

TEST(EntityMath, TransformProductComposesLeftAfterRight) {
    Transform parent(rotationMatrix(0, degToRad(90), 0), {10, 0, 0});
    Transform child(Matrix(), {0, 0, 1});
    // The child's offset along +z becomes −x after the parent's yaw.
    EXPECT_TRUE(near((parent * child).t, {9, 0, 0}));
    Vector p(1, 1, 1);
    EXPECT_TRUE(near((parent * child) * p, parent * (child * p)));
}

TEST(EntityMath, ScratchResultsSurviveSixtyThreeFurtherResults) {
    Transform& first = ScratchTransforms::nextTransform();
    first.t = {1, 2, 3};
    Matrix& firstMatrix = ScratchTransforms::nextMatrix();
    firstMatrix.i = {4, 5, 6};
    for (int n = 0; n < 63; ++n) {
        ScratchTransforms::nextTransform() = Transform();
        ScratchTransforms::nextMatrix() = Matrix();
    }
    EXPECT_EQ(first.t, Vector(1, 2, 3));
    EXPECT_EQ(firstMatrix.i, Vector(4, 5, 6));
    // The 64th further result reuses the first slot.
    EXPECT_EQ(&ScratchTransforms::nextTransform(), &first);
    EXPECT_EQ(&ScratchTransforms::nextMatrix(), &firstMatrix);
}

}  // namespace
}  // namespace vantor
