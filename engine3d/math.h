// The 3D engine's math: vectors, unit quaternions (w, x, y, z), 3x3 matrices
// stored as the images i, j, k of the three unit axes, transforms (a matrix
// plus a translation) and axis-aligned boxes. Axes are left-handed: +x right,
// +y up, +z forward. Everything is single precision; angles are radians unless
// a name says degrees.
#pragma once
#include <cmath>

namespace vantor {

// The engine's fixed conversion factors (not pi/180 computed in float).
inline constexpr float kDegToRad = 0.017453292f;
inline constexpr float kRadToDeg = 57.29578f;
inline constexpr float kPi = 3.14159265f;

inline float degToRad(float degrees) { return degrees * kDegToRad; }
inline float radToDeg(float radians) { return radians * kRadToDeg; }

struct Vector {
    float x = 0, y = 0, z = 0;

    constexpr Vector() = default;
    constexpr Vector(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    Vector operator-() const { return {-x, -y, -z}; }
    Vector operator+(const Vector& v) const { return {x + v.x, y + v.y, z + v.z}; }
    Vector operator-(const Vector& v) const { return {x - v.x, y - v.y, z - v.z}; }
    Vector operator*(float s) const { return {x * s, y * s, z * s}; }
    Vector operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector& operator+=(const Vector& v) { return *this = *this + v; }
    Vector& operator-=(const Vector& v) { return *this = *this - v; }
    Vector& operator*=(float s) { return *this = *this * s; }
    bool operator==(const Vector&) const = default;

    float dot(const Vector& v) const { return x * v.x + y * v.y + z * v.z; }
    Vector cross(const Vector& v) const { return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x}; }
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    Vector normalized() const { return *this / length(); }
    // Componentwise product and quotient (scales).
    Vector scaled(const Vector& v) const { return {x * v.x, y * v.y, z * v.z}; }
    Vector divided(const Vector& v) const { return {x / v.x, y / v.y, z / v.z}; }
};

struct Quat {
    float w = 1, x = 0, y = 0, z = 0;

    constexpr Quat() = default;
    constexpr Quat(float w_, float x_, float y_, float z_) : w(w_), x(x_), y(y_), z(z_) {}
    Quat(float w_, const Vector& v) : w(w_), x(v.x), y(v.y), z(v.z) {}

    Vector vec() const { return {x, y, z}; }
    // a·b = (w1·w2 − u⋅v, w1·v + w2·u + v×u). The cross product taken as v×u
    // makes matrixOf(a * b) == matrixOf(a) * matrixOf(b).
    Quat operator*(const Quat& b) const {
        Vector u = vec(), v = b.vec();
        return Quat(w * b.w - u.dot(v), v * w + u * b.w + v.cross(u));
    }
    Quat operator/(float s) const { return {w / s, x / s, y / s, z / s}; }
    bool operator==(const Quat&) const = default;

    Quat conjugate() const { return {w, -x, -y, -z}; }
    float length() const { return std::sqrt(w * w + x * x + y * y + z * z); }
    Quat normalized() const { return *this / length(); }
};

struct Matrix {
    Vector i{1, 0, 0}, j{0, 1, 0}, k{0, 0, 1};

    constexpr Matrix() = default;
    constexpr Matrix(const Vector& i_, const Vector& j_, const Vector& k_) : i(i_), j(j_), k(k_) {}

    Vector operator*(const Vector& v) const { return i * v.x + j * v.y + k * v.z; }
    // (a * b) applied to v is a applied to (b applied to v).
    Matrix operator*(const Matrix& m) const { return {*this * m.i, *this * m.j, *this * m.k}; }
    bool operator==(const Matrix&) const = default;

    float determinant() const { return i.dot(j.cross(k)); }
    // The cofactor matrix: the adjugate transposed. It carries normals through
    // this matrix (up to length) and needs no division.
    Matrix cofactor() const { return {j.cross(k), k.cross(i), i.cross(j)}; }
    // The adjugate divided by the determinant.
    Matrix inverse() const {
        Vector a = j.cross(k), b = k.cross(i), c = i.cross(j);
        float det = i.dot(a);
        return {Vector(a.x, b.x, c.x) / det, Vector(a.y, b.y, c.y) / det, Vector(a.z, b.z, c.z) / det};
    }
    Matrix transposed() const { return {{i.x, j.x, k.x}, {i.y, j.y, k.y}, {i.z, j.z, k.z}}; }
};

struct Transform {
    Matrix m;
    Vector t;

    constexpr Transform() = default;
    constexpr Transform(const Matrix& m_, const Vector& t_) : m(m_), t(t_) {}

    // Maps a point: i·p.x + j·p.y + k·p.z + t.
    Vector operator*(const Vector& p) const { return m * p + t; }
    Transform operator*(const Transform& b) const { return {m * b.m, t + m * b.t}; }
    bool operator==(const Transform&) const = default;

    Transform inverse() const {
        Matrix inv = m.inverse();
        return {inv, -(inv * t)};
    }
    // The inverse applied to a point, as inverse(m)·(p − t).
    Vector inverseApply(const Vector& p) const { return m.inverse() * (p - t); }
};

// An axis-aligned box.
struct Box {
    Vector min, max;
    // True when any minimum exceeds its maximum.
    bool empty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
    // Boxes that only touch overlap, so nothing on a shared face is skipped.
    bool overlaps(const Box& b) const {
        return min.x <= b.max.x && max.x >= b.min.x && min.y <= b.max.y && max.y >= b.min.y && min.z <= b.max.z &&
               max.z >= b.min.z;
    }
    // Grows the box to take in p.
    void include(const Vector& p) {
        min = {std::fmin(min.x, p.x), std::fmin(min.y, p.y), std::fmin(min.z, p.z)};
        max = {std::fmax(max.x, p.x), std::fmax(max.y, p.y), std::fmax(max.z, p.z)};
    }
};

// The box around the eight corners of `box` mapped by `t`.
Box transformBox(const Box& box, const Transform& t);

// The rotation matrix of a quaternion (w, x, y, z).
inline Matrix matrixOf(const Quat& q) {
    float w = q.w, x = q.x, y = q.y, z = q.z;
    return {{1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)},
            {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)},
            {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)}};
}

// Elementary rotations. Pitch is about x (positive tips the forward axis down),
// yaw about y (positive turns forward toward −x), roll about z (positive turns
// right toward +y).
inline Quat pitchQuat(float pitch) { return {std::cos(-pitch / 2), std::sin(-pitch / 2), 0, 0}; }
inline Quat yawQuat(float yaw) { return {std::cos(yaw / 2), 0, std::sin(yaw / 2), 0}; }
inline Quat rollQuat(float roll) { return {std::cos(-roll / 2), 0, 0, std::sin(-roll / 2)}; }
// Roll is applied first, then pitch, then yaw: (Yaw·Pitch)·Roll.
inline Quat rotationQuat(float pitch, float yaw, float roll) {
    return (yawQuat(yaw) * pitchQuat(pitch)) * rollQuat(roll);
}

inline Matrix pitchMatrix(float pitch) { return matrixOf(pitchQuat(pitch)); }
inline Matrix yawMatrix(float yaw) { return matrixOf(yawQuat(yaw)); }
inline Matrix rollMatrix(float roll) { return matrixOf(rollQuat(roll)); }
// Yaw·Pitch·Roll: the same rotation as rotationQuat.
inline Matrix rotationMatrix(float pitch, float yaw, float roll) {
    return yawMatrix(yaw) * pitchMatrix(pitch) * rollMatrix(roll);
}

// Decomposition of a rotation into the angles that rotationQuat takes back.
float quatPitch(const Quat& q);
float quatYaw(const Quat& q);
float quatRoll(const Quat& q);

// The quaternion of a transform's rotation: an orthonormal basis is built from
// the k and j axes only (k' = normalise(k), i' = normalise(j × k'), j' = k' × i'),
// so i contributes nothing.
Quat quatOfMatrix(const Matrix& m);

// Yaw and pitch that point the forward axis along v (as PointEntity uses them).
inline float yawToward(const Vector& v) { return -std::atan2(v.x, v.z); }
inline float pitchToward(const Vector& v) { return -std::atan2(v.y, std::sqrt(v.x * v.x + v.z * v.z)); }

}  // namespace vantor
