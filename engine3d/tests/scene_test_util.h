// Helpers shared by the scene tree tests: tolerant vector and quaternion
// comparisons, and a fixture that leaves no entity behind.
#pragma once
#include <gtest/gtest.h>

#include "engine3d/entity.h"
#include "engine3d/math.h"

namespace vantor {

inline ::testing::AssertionResult near(const Vector& a, const Vector& b, float tol = 1e-5f) {
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                         << b.y << ", " << b.z << ")";
}

inline ::testing::AssertionResult near(const Matrix& a, const Matrix& b, float tol = 1e-5f) {
    auto r = near(a.i, b.i, tol);
    if (r) r = near(a.j, b.j, tol);
    if (r) r = near(a.k, b.k, tol);
    return r;
}

// q and −q are the same rotation.
inline ::testing::AssertionResult sameRotation(const Quat& a, const Quat& b, float tol = 1e-5f) {
    float s = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z < 0 ? -1.0f : 1.0f;
    if (std::fabs(a.w - s * b.w) <= tol && std::fabs(a.x - s * b.x) <= tol && std::fabs(a.y - s * b.y) <= tol &&
        std::fabs(a.z - s * b.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.w << ", " << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                         << b.w << ", " << b.x << ", " << b.y << ", " << b.z << ")";
}

// Every test starts and ends with an empty scene tree.
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(Entity::firstRoot(), nullptr); }
    void TearDown() override { Entity::destroyAll(); }
};

}  // namespace vantor
