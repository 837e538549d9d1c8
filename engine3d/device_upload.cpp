// Surface upload to the device's vertex and index buffers.
#include "engine3d/device_upload.h"

#include <algorithm>
#include <cstring>

#include "engine3d/surface.h"
#include "gx/device3d.h"

namespace vantor {

namespace {

gxDevice3D* boundDevice = nullptr;

void freeOnBoundDevice(gxMesh* mesh) {
    if (boundDevice) boundDevice->freeMesh(mesh);
}

}  // namespace

void bindSurfaceDevice(gxDevice3D* device) {
    boundDevice = device;
    Surface::freeDeviceMesh = device ? &freeOnBoundDevice : nullptr;
}

bool uploadSurface(Surface& s, gxDevice3D* device) {
    const int nv = s.countVertices(), nt = s.countTriangles();
    gxMesh* mesh = s.deviceMesh;
    if (!mesh && nv == 0 && nt == 0) return false;

    bool all = mesh && mesh->needsRefill;
    if (!mesh || nv > mesh->maxVertices() || nt > mesh->maxTriangles()) {
        // Growing by half the old capacity keeps a surface that is appended
        // to every frame from being reallocated every frame.
        int capV = mesh ? nv + s.deviceVertexCapacity / 2 : nv;
        int capT = mesh ? nt + s.deviceTriangleCapacity / 2 : nt;
        if (mesh) device->freeMesh(mesh);
        // An empty buffer is of no use to the device; keep room for one.
        mesh = device->createMesh(std::max(capV, 1), std::max(capT, 1));
        s.deviceMesh = mesh;
        s.deviceVertexCapacity = capV;
        s.deviceTriangleCapacity = capT;
        if (!mesh) return false;
        all = true;
    }
    if (all) s.firstNewVertex = s.firstNewTriangle = 0;

    const int fv = std::min(s.firstNewVertex, nv), ft = std::min(s.firstNewTriangle, nt);
    if (fv < nv || ft < nt || all) {
        mesh->lock(all);
        gxVertex* dv = mesh->vertices();
        for (int i = fv; i < nv; ++i) std::memcpy(&dv[i], &s.vertex(i), kDeviceVertexSize);
        uint16_t* di = mesh->indices();
        for (int i = ft; i < nt; ++i) std::memcpy(&di[i * 3], s.triangle(i).v, sizeof(Triangle));
        mesh->unlock();
    }
    s.firstNewVertex = nv;
    s.firstNewTriangle = nt;
    return true;
}

}  // namespace vantor
