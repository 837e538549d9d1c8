// World: the capture and render passes over the scene tree.
#include "engine3d/world.h"

#include <algorithm>

#include "engine3d/camera.h"
#include "engine3d/collision.h"
#include "engine3d/device_upload.h"
#include "engine3d/drawable.h"
#include "engine3d/light.h"
#include "engine3d/listener.h"
#include "engine3d/render_batch.h"
#include "gx/device3d.h"

namespace vantor {

namespace {

constexpr int kMaxLights = 8;

}  // namespace

World::World(gxDevice3D* device) : device_(device), batch_(std::make_unique<RenderBatch>(device)) {
    bindSurfaceDevice(device);
}

// Surfaces that outlive the world keep their device buffers; the device frees
// them when it goes.
World::~World() {
    batch_.reset();
    bindSurfaceDevice(nullptr);
}

void World::capture() {
    visible_.clear();
    for (Entity* e = Entity::firstRoot(); e; e = e->nextSibling()) e->enumerateVisible(visible_);
    for (WorldObject* o : visible_) o->capture();
    visible_.clear();
}

void World::render(float tween) {
    visible_.clear();
    cameras_.clear();
    lights_.clear();
    mirrors_.clear();
    listeners_.clear();
    ordered_.clear();
    plain_.clear();
    blended_.clear();
    const int trisBefore = device_->trianglesRendered();

    for (Entity* e = Entity::firstRoot(); e; e = e->nextSibling()) e->enumerateVisible(visible_);
    for (WorldObject* o : visible_) {
        if (!o->beginRender(tween)) continue;
        if (Light* l = o->asLight()) {
            lights_.push_back(l);
        } else if (Camera* c = o->asCamera()) {
            cameras_.push_back(c);
        } else if (o->asMirror()) {
            mirrors_.push_back(o);
        } else if (o->asListener()) {
            listeners_.push_back(o);
        } else if (Drawable* d = o->asDrawable()) {
            (d->getOrder() != 0 ? ordered_ : plain_).push_back(d);
        }
    }
    // Largest order first, both for cameras and for ordered drawables.
    auto byOrder = [](const WorldObject* a, const WorldObject* b) { return a->getOrder() > b->getOrder(); };
    std::stable_sort(cameras_.begin(), cameras_.end(), byOrder);
    std::stable_sort(ordered_.begin(), ordered_.end(), byOrder);

    std::vector<gxLight*> deviceLights;
    for (size_t i = 0; i < lights_.size() && i < kMaxLights; ++i) deviceLights.push_back(lights_[i]->deviceLight());
    if (device_->begin(deviceLights)) {
        for (Camera* c : cameras_) renderCamera(c);
        device_->end();
        // What is heard follows what was drawn.
        for (WorldObject* o : listeners_) o->asListener()->update();
    }
    trisRendered_ = device_->trianglesRendered() - trisBefore;
    visible_.clear();
}

void World::renderCamera(Camera* camera) {
    if (camera->projMode() == Camera::ProjNone) return;
    camera->localFrustum();
    device_->setViewport(camera->viewportX(), camera->viewportY(), camera->viewportWidth(),
                         camera->viewportHeight());
    device_->clear(camera->clsColor(), 1, 1, camera->clsColorOn(), camera->clsZOn());
    if (camera->projMode() == Camera::ProjOrthographic)
        device_->setOrthoProj(camera->nearZ(), camera->farZ(), camera->frustumWidth(), camera->frustumHeight());
    else
        device_->setPerspProj(camera->nearZ(), camera->farZ(), camera->frustumWidth(), camera->frustumHeight());
    device_->setFogRange(camera->fogNear(), camera->fogFar());
    device_->setFogColor(camera->fogColor());
    device_->setFogMode(camera->fogMode());
    for (WorldObject* m : mirrors_) renderView(camera, m);
    renderView(camera, nullptr);
}

void World::renderView(Camera* camera, WorldObject* mirror) {
    RenderView view;
    view.device = device_;
    view.camera = camera;
    view.cameraTransform = camera->getRenderWorldTransform();
    if (mirror) {
        // Reflect the camera in the mirror's xz plane: into mirror space, flip
        // y, and back out.
        const Transform& m = mirror->getRenderWorldTransform();
        const Transform flipY{Matrix{{1, 0, 0}, {0, -1, 0}, {0, 0, 1}}, {}};
        view.cameraTransform = m * flipY * m.inverse() * view.cameraTransform;
        view.mirrored = true;
    }
    device_->setFlippedTris(view.mirrored);
    const gxMatrix viewMatrix = toDeviceMatrix(view.cameraTransform.inverse());
    device_->setViewMatrix(&viewMatrix);
    view.frustum = camera->localFrustum().transformed(view.cameraTransform);
    const Vector eye = view.cameraTransform.t;

    // Ordered drawables in front of everything (a sky box) go first, without
    // the z-buffer, so the rest of the scene covers them.
    device_->setZMode(1);
    for (Drawable* d : ordered_)
        if (d->getOrder() > 0) drawWhole(d, view, eye);

    device_->setZMode(0);
    for (Drawable* d : plain_) {
        if (!d->prepareForCamera(eye)) continue;
        d->render(view);
        batch_->draw(*d);
        if (!d->queue(Drawable::Blended).empty())
            blended_.push_back({(d->getRenderWorldTransform().t - eye).length(), d});
    }
    batch_->flush();

    // Blended geometry is drawn after all opaque geometry, farthest first, and
    // tests the z-buffer without writing it, so what lies behind shows through.
    device_->setZMode(2);
    std::stable_sort(blended_.begin(), blended_.end(),
                     [](const Blended& a, const Blended& b) { return a.distance > b.distance; });
    for (const Blended& b : blended_) b.drawable->flushQueue(Drawable::Blended, device_);
    blended_.clear();

    device_->setZMode(1);
    for (Drawable* d : ordered_)
        if (d->getOrder() < 0) drawWhole(d, view, eye);
}

void World::drawWhole(Drawable* d, const RenderView& view, const Vector& eye) {
    if (!d->prepareForCamera(eye)) return;
    d->render(view);
    d->flushQueue(Drawable::Opaque, device_);
    d->flushQueue(Drawable::Blended, device_);
}

}  // namespace vantor
