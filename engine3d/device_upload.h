// Moving surface data to the device: the surface's vertex and index buffer is
// made on first use, grown by half its old capacity when the surface outgrows
// it, and sent only what changed since the last upload.
#pragma once

namespace vantor {

class Surface;
class gxDevice3D;

// Brings the surface's device buffer up to date. False when the surface has
// nothing to draw from (it never had a vertex or triangle) or no buffer could
// be made.
bool uploadSurface(Surface& surface, gxDevice3D* device);

// Points Surface::freeDeviceMesh at `device` (null: device meshes are dropped
// without a call, as when the device is gone).
void bindSurfaceDevice(gxDevice3D* device);

}  // namespace vantor
