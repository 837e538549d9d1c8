// World: the per-3D-mode object that drives the frame passes over the scene
// tree. Rendering sorts the visible objects by kind, then for each camera
// (highest order first) draws the ordered drawables without the z-buffer, the
// plain ones with it, the blended ones farthest first, and the rest of the
// ordered ones last.
#pragma once
#include <memory>
#include <vector>

#include "engine3d/math.h"

namespace vantor {

class gxDevice3D;
class WorldObject;
class Camera;
class Light;
class Drawable;
struct RenderView;
class Collider;
class RenderBatch;

class World {
public:
    // Statistics read by Stats3D; written by the collision pass and terrain.
    // They belong to the process, not to one world: the terrain's largest
    // counts (1 and 2) hold from the start of the process, and only the
    // collision pass resets its count (0), at each update.
    static constexpr int kStatCount = 10;

    explicit World(gxDevice3D* device);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    gxDevice3D* device() const { return device_; }

    // RenderWorld: draws every visible object, tweened by `tween` (1: current
    // placement) between the capture and now.
    void render(float tween = 1);
    // CaptureWorld: every visible object stores its placement as the tween start.
    void capture();
    // Triangles the device drew during the last render.
    int trisRendered() const { return trisRendered_; }
    // What merges runs of small opaque draws into one device call.
    RenderBatch& batch() { return *batch_; }

    // UpdateWorld: animates, sweeps and remembers every enabled object
    // (collision.cpp).
    void update(float elapsed);
    // The collision rules and per-type lists, made on first use.
    Collider& collider();

    static inline float stats[kStatCount] = {};
    // 0 for an index outside the array.
    static float stat(int index) { return index >= 0 && index < kStatCount ? stats[index] : 0; }

private:
    void renderCamera(Camera* camera);
    // One pass of a camera: seen directly, or (mirror not null) as reflected
    // by the mirror object.
    void renderView(Camera* camera, WorldObject* mirror);
    // Draws a drawable completely (opaque queue, then blended) without
    // deferring its blended part.
    void drawWhole(Drawable* d, const RenderView& view, const Vector& eye);

    gxDevice3D* device_;
    int trisRendered_ = 0;

    // Scratch lists reused by every frame.
    std::vector<WorldObject*> visible_;
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    // Mirrors and listeners are kept as the objects they are; only their
    // transforms are needed here.
    std::vector<WorldObject*> mirrors_;
    std::vector<WorldObject*> listeners_;
    std::vector<Drawable*> ordered_;
    std::vector<Drawable*> plain_;
    struct Blended {
        float distance;
        Drawable* drawable;
    };
    std::vector<Blended> blended_;
    // Merges runs of small opaque draws; made with the world.
    std::unique_ptr<RenderBatch> batch_;
    std::unique_ptr<Collider> collider_;
};

}  // namespace vantor
