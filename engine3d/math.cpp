// Euler decomposition, the quaternion of a basis and the box of a transformed
// box: the parts of the engine's math too long to sit inline in math.h.
#include "engine3d/math.h"

namespace vantor {

float quatPitch(const Quat& q) {
    float a = 2 * (q.x * q.z - q.w * q.y);
    float b = 1 - 2 * (q.x * q.x + q.y * q.y);
    return -std::atan2(2 * (q.w * q.x + q.y * q.z), std::sqrt(a * a + b * b));
}

float quatYaw(const Quat& q) {
    return -std::atan2(2 * (q.x * q.z - q.w * q.y), 1 - 2 * (q.x * q.x + q.y * q.y));
}

float quatRoll(const Quat& q) {
    return std::atan2(2 * (q.x * q.y - q.w * q.z), 1 - 2 * (q.x * q.x + q.z * q.z));
}

Quat quatOfMatrix(const Matrix& m) {
    Vector k = m.k.normalized();
    Vector i = m.j.cross(k).normalized();
    Vector j = k.cross(i);
    // Trace method. The off-diagonal pairs follow matrixOf: i.y = 2(xy − zw),
    // j.x = 2(xy + zw) and so on, so sums and differences isolate each product.
    float trace = i.x + j.y + k.z;
    if (trace > 1e-6f) {
        float s = 2 * std::sqrt(trace + 1);
        return {s / 4, (k.y - j.z) / s, (i.z - k.x) / s, (j.x - i.y) / s};
    }
    if (i.x > j.y && i.x > k.z) {
        float s = 2 * std::sqrt(1 + i.x - j.y - k.z);
        return {(k.y - j.z) / s, s / 4, (i.y + j.x) / s, (i.z + k.x) / s};
    }
    if (j.y > k.z) {
        float s = 2 * std::sqrt(1 + j.y - i.x - k.z);
        return {(i.z - k.x) / s, (i.y + j.x) / s, s / 4, (j.z + k.y) / s};
    }
    float s = 2 * std::sqrt(1 + k.z - i.x - j.y);
    return {(j.x - i.y) / s, (i.z + k.x) / s, (j.z + k.y) / s, s / 4};
}

Box transformBox(const Box& box, const Transform& t) {
    Box out{t * box.min, t * box.min};
    for (int c = 1; c < 8; ++c)
        out.include(t * Vector(c & 1 ? box.max.x : box.min.x, c & 2 ? box.max.y : box.min.y,
                               c & 4 ? box.max.z : box.min.z));
    return out;
}

}  // namespace vantor
