// Bone skinning: the bind transforms of a skinned mesh, and the per-draw pass
// that writes its vertices to the device in world space, each moved by the
// weighted transforms of its bones.
#include <cmath>
#include <cstring>

#include "engine3d/animation.h"
#include "engine3d/mesh.h"
#include "engine3d/surface.h"
#include "gx/device3d.h"

namespace vantor {

void makeBones(Mesh* mesh, const AnimDriver& driver) {
    mesh->worldSpaceGeometry = true;
    auto& bones = mesh->geometry().bones;
    bones.clear();
    for (WorldObject* o : driver.objects()) bones.push_back(o ? o->getInverseWorldTransform() : Transform());
}

const AnimDriver* skinDriver(Entity* mesh) {
    for (Entity* e = mesh; e; e = e->getParent())
        if (WorldObject* o = e->asWorldObject(); o && o->driver()) return o->driver();
    return nullptr;
}

namespace {

void writeVertex(gxVertex& out, const Vertex& in, const Vector& p, const Vector& n) {
    out.x = p.x;
    out.y = p.y;
    out.z = p.z;
    out.nx = n.x;
    out.ny = n.y;
    out.nz = n.z;
    // Colour and both coordinate sets as they are.
    std::memcpy(&out.argb, &in.argb, kDeviceVertexSize - offsetof(Vertex, argb));
}

Vector normalised(const Vector& v) {
    const float len = std::sqrt(v.dot(v));
    return len > 0 ? v * (1 / len) : v;
}

}  // namespace

void skinVertices(const Surface& surface, const std::vector<Transform>& bones, const std::vector<Matrix>& normals,
                  gxMesh* out) {
    gxVertex* dv = out->vertices();
    const int count = surface.countVertices();
    const int nb = static_cast<int>(bones.size());
    for (int i = 0; i < count; ++i) {
        const Vertex& v = surface.vertex(i);
        const Vector p(v.x, v.y, v.z), n(v.nx, v.ny, v.nz);
        // Bones past the driver's objects (a file that names more bones than
        // it animates) move nothing: the first bone's transform stands in.
        auto bone = [nb](int b) { return b < nb ? b : 0; };
        if (v.bones[0] == 255) {
            writeVertex(dv[i], v, bones[0] * p, normals[0] * n);
        } else if (v.bones[1] == 255) {
            const int b = bone(v.bones[0]);
            writeVertex(dv[i], v, bones[b] * p, normals[b] * n);
        } else {
            Vector sp, sn;
            for (int k = 0; k < 4 && v.bones[k] != 255; ++k) {
                const int b = bone(v.bones[k]);
                sp += (bones[b] * p) * v.weights[k];
                sn += (normals[b] * n) * v.weights[k];
            }
            writeVertex(dv[i], v, sp, normalised(sn));
        }
    }
}

}  // namespace vantor
