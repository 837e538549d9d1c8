// Helpers shared by the mesh tests: an owning holder for a MeshGeometry that
// gives its share back, a vertex's position and normal as vectors, and the
// tolerant vector comparison of the scene tests.
#pragma once
#include <memory>

#include "engine3d/mesh_geometry.h"
#include "engine3d/tests/scene_test_util.h"

namespace vantor {

struct GeometryDeleter {
    void operator()(MeshGeometry* g) const { g->release(); }
};
using Geometry = std::unique_ptr<MeshGeometry, GeometryDeleter>;

inline Vector pos(const Vertex& v) { return {v.x, v.y, v.z}; }
inline Vector normal(const Vertex& v) { return {v.nx, v.ny, v.nz}; }

}  // namespace vantor
