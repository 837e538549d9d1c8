// Timing model loads for the load benchmarks: loads per second of a load
// function, and the packaged assimp importer's side of the comparison.
#pragma once
#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

namespace bench3d {

// Loads per second over at least `seconds` and three loads; each load
// returns the triangles it gave, checked to be the same every time.
inline double loadRate(const std::function<long()>& load, double seconds, long& triangles) {
    using clk = std::chrono::steady_clock;
    int loads = 0;
    const auto t0 = clk::now();
    double elapsed = 0;
    triangles = -1;
    while (loads < 3 || elapsed < seconds) {
        const long t = load();
        if (triangles >= 0 && t != triangles) std::fprintf(stderr, "triangle count changed\n");
        triangles = t;
        ++loads;
        elapsed = std::chrono::duration<double>(clk::now() - t0).count();
    }
    return loads / elapsed;
}

// Importer::ReadFile with no post-processing; the triangles (faces) read.
inline long assimpLoad(Assimp::Importer& importer, const std::string& path) {
    const aiScene* scene = importer.ReadFile(path, 0);
    if (!scene) return 0;
    long triangles = 0;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) triangles += scene->mMeshes[m]->mNumFaces;
    importer.FreeScene();
    return triangles;
}

}  // namespace bench3d
