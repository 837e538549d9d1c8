// The recording 3D device: setters store their values, render calls are
// logged with a copy of the state they were made under, and meshes and
// textures count as uploaded the way the GL device would send them.
#include "gx/null/null_device.h"

#include <algorithm>

namespace vantor {

namespace {

// Unit axes in the first three rows and a zero fourth row; view and world start as this and return
// to it when set to null.
const gxMatrix kIdentity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}}};

void copy3(const float* from, float* to) { to[0] = from[0], to[1] = from[1], to[2] = from[2]; }

}  // namespace

// Only the size is taken: (640, 480) gives the viewport {0, 0, 640, 480}.
gxNullDevice3D::gxNullDevice3D(int width, int height) {
    settings_.viewport[2] = width, settings_.viewport[3] = height;
    settings_.view = settings_.world = kIdentity;
}

// The device owns every mesh and light it created and frees those still live.
gxNullDevice3D::~gxNullDevice3D() {
    for (gxStoredMesh* m : meshes_) delete m;
    for (gxLight* l : lights_) delete l;
}

void gxNullDevice3D::setAmbient(const float rgb[3]) { copy3(rgb, settings_.ambient); }
void gxNullDevice3D::setAmbient2(const float rgb[3]) { copy3(rgb, settings_.ambient2); }
void gxNullDevice3D::setFogColor(const float rgb[3]) { copy3(rgb, settings_.fogColor); }

void gxNullDevice3D::setFogRange(float nearZ, float farZ) {
    settings_.fogNear = nearZ, settings_.fogFar = farZ;
}

// Switching either way empties all stages until the next setRenderState, and the requested value
// is reported back as accepted.
bool gxNullDevice3D::setHWMultiTex(bool on) {
    settings_.multiTex = on;
    for (Stage& s : stages_) s = Stage{};
    return on;
}

void gxNullDevice3D::setViewport(int x, int y, int w, int h) {
    int* v = settings_.viewport;
    v[0] = x, v[1] = y, v[2] = w, v[3] = h;
}

void gxNullDevice3D::setOrthoProj(float nearZ, float farZ, float w, float h) {
    settings_.ortho = true;
    float* p = settings_.projection;
    p[0] = nearZ, p[1] = farZ, p[2] = w, p[3] = h;
}

// Both projections fill the same four values; only the ortho flag tells them apart.
void gxNullDevice3D::setPerspProj(float nearZ, float farZ, float w, float h) {
    settings_.ortho = false;
    float* p = settings_.projection;
    p[0] = nearZ, p[1] = farZ, p[2] = w, p[3] = h;
}

void gxNullDevice3D::setViewMatrix(const gxMatrix* matrix) { settings_.view = matrix ? *matrix : kIdentity; }
void gxNullDevice3D::setWorldMatrix(const gxMatrix* matrix) { settings_.world = matrix ? *matrix : kIdentity; }

// Layers go onto consecutive stages as on the GL device; the ones beyond
// the stages in use are drawn in passes of their own there, so they are
// kept too.
void gxNullDevice3D::setRenderState(const gxRenderState& rs) {
    state_ = rs;
    // Layers without a canvas or a blend take no stage: with layers A, empty, B, A lands on stage
    // 0 and B on stage 1. Only the low bit of coords is kept.
    int stage = 0;
    for (const gxRenderState::Layer& layer : rs.layers) {
        if (!layer.canvas || !layer.blend) continue;
        Stage& s = stages_[stage];
        s.canvas = layer.canvas;
        s.blend = layer.blend;
        s.coords = layer.coords & 1;
        s.hasMatrix = layer.matrix != nullptr;
        s.matrix = layer.matrix ? *layer.matrix : gxMatrix{};
        takeTexture(layer.canvas);
        ++stage;
    }
    stagesUsed_ = stage;
    for (int s = stage; s < kStages; ++s) stages_[s] = Stage{};
    // The matrices belong to the caller: the state keeps none.
    for (gxRenderState::Layer& layer : state_.layers) layer.matrix = nullptr;
}

void gxNullDevice3D::takeTexture(gxCanvas* canvas) {
    // An upload counts the first time a canvas is seen and whenever its modification count moved
    // since it was last taken: counts 3, 3, 4 give two uploads. forgetCanvas drops the entry, so
    // the canvas would count as new again.
    auto [it, fresh] = uploadedCounts_.try_emplace(canvas, canvas->modificationCount());
    if (fresh || it->second != canvas->modificationCount()) ++textureUploads_;
    it->second = canvas->modificationCount();
}

bool gxNullDevice3D::begin(const std::vector<gxLight*>& lights) {
    draws_.clear();
    clears_.clear();
    for (Stage& s : stages_) s = Stage{};
    // At most the first eight lights are kept; running counters such as drawCalls and triangles
    // are not reset.
    frameLights_.assign(lights.begin(), lights.begin() + std::min<size_t>(lights.size(), 8));
    return true;
}

void gxNullDevice3D::clear(const float rgb[3], float alpha, float z, bool clearColor, bool clearZ) {
    if (!clearColor && !clearZ) return;
    Clear c{};
    copy3(rgb, c.rgb);
    c.alpha = alpha, c.z = z, c.color = clearColor, c.depth = clearZ;
    std::copy(settings_.viewport, settings_.viewport + 4, c.viewport);
    // drawsBefore is the number of draws so far: a clear after two draws holds 2.
    c.drawsBefore = draws_.size();
    clears_.push_back(c);
}

void gxNullDevice3D::render(gxMesh* m, int firstVertex, int vertexCount, int firstTriangle, int triangleCount) {
    auto* mesh = static_cast<gxStoredMesh*>(m);
    // A locked mesh is unlocked even when nothing is drawn; a count of zero or less records
    // nothing.
    if (mesh->locked()) mesh->unlock();
    if (triangleCount <= 0) return;
    // Uploads count only when takeDirty reports the mesh dirty, and count its whole vertex and
    // index arrays, not just the drawn range.
    if (mesh->takeDirty()) {
        ++meshUploads_;
        verticesUploaded_ += static_cast<int64_t>(mesh->vertexArray().size());
        indicesUploaded_ += static_cast<int64_t>(mesh->indexArray().size());
    }
    Draw d{};
    d.mesh = mesh;
    d.firstVertex = firstVertex, d.vertexCount = vertexCount;
    d.firstTriangle = firstTriangle, d.triangleCount = triangleCount;
    // State, stages and settings are copied by value, so later setter calls leave the recorded
    // draw as it was.
    d.state = state_;
    std::copy(stages_, stages_ + kStages, d.stages);
    d.stagesUsed = stagesUsed_;
    d.settings = settings_;
    draws_.push_back(d);
    ++drawCalls_;
    triangles_ += triangleCount;
}

gxLight* gxNullDevice3D::createLight(int type) {
    auto* l = new gxStoredLight(type);
    lights_.push_back(l);
    return l;
}

void gxNullDevice3D::freeLight(gxLight* light) {
    auto it = std::find(lights_.begin(), lights_.end(), light);
    // Lights this device did not create are ignored; a freed light also leaves the frame's list so
    // that list keeps no pointer to it.
    if (it == lights_.end()) return;
    lights_.erase(it);
    frameLights_.erase(std::remove(frameLights_.begin(), frameLights_.end(), light), frameLights_.end());
    delete light;
}

gxMesh* gxNullDevice3D::createMesh(int maxVertices, int maxTriangles) {
    // Negative sizes, or more than 65536 vertices, give null.
    if (maxVertices < 0 || maxTriangles < 0 || maxVertices > 65536) return nullptr;
    auto* m = new gxStoredMesh(maxVertices, maxTriangles);
    meshes_.push_back(m);
    return m;
}

void gxNullDevice3D::freeMesh(gxMesh* mesh) {
    auto it = std::find(meshes_.begin(), meshes_.end(), mesh);
    if (it == meshes_.end()) return;
    delete *it;
    meshes_.erase(it);
}

}  // namespace vantor
