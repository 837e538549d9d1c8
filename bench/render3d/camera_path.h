// The camera path of the 3D benchmark's level scene, shared by the harness
// that writes it and the comparison side that reads it (the program side reads
// the same file with its stream commands). The file: a 32-bit little-endian
// count, then per point five 32-bit floats: position x, y, z and the yaw and
// pitch in degrees, all in the program's axes (+x right, +y up, +z forward;
// yaw 0 looks along +z, pitch 90 looks down). Frame f uses point f mod count.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace bench3d {

// The level scene's far clipping distance.
constexpr float kMapRange = 8000;

struct PathPoint {
    float x, y, z, yaw, pitch;
    // The unit direction the camera looks in.
    void forward(float& fx, float& fy, float& fz) const {
        const float a = yaw * 3.14159265f / 180, b = pitch * 3.14159265f / 180;
        fx = -std::sin(a) * std::cos(b);
        fy = -std::sin(b);
        fz = std::cos(a) * std::cos(b);
    }
};

struct CameraPath {
    std::vector<PathPoint> points;

    const PathPoint& at(int frame) const { return points[static_cast<size_t>(frame) % points.size()]; }

    bool write(const char* file) const {
        FILE* f = std::fopen(file, "wb");
        if (!f) return false;
        const int32_t count = static_cast<int32_t>(points.size());
        bool ok = std::fwrite(&count, 4, 1, f) == 1 &&
                  std::fwrite(points.data(), sizeof(PathPoint), points.size(), f) == points.size();
        return std::fclose(f) == 0 && ok;
    }

    bool read(const char* file) {
        FILE* f = std::fopen(file, "rb");
        if (!f) return false;
        int32_t count = 0;
        bool ok = std::fread(&count, 4, 1, f) == 1 && count > 0 && count < 1000000;
        if (ok) {
            points.resize(static_cast<size_t>(count));
            ok = std::fread(points.data(), sizeof(PathPoint), points.size(), f) == points.size();
        }
        std::fclose(f);
        return ok;
    }
};

}  // namespace bench3d
