// Drawable: brush setters, the alpha tween, auto fade and queue handling.
#include "engine3d/drawable.h"

#include "gx/device3d.h"

namespace vantor {

// renderAlpha_, renderBrush_, brushChanged_ and the queues are not copied. The copy starts them
// from their declared initial values.
Drawable::Drawable(const Drawable& src)
    : WorldObject(src),
      worldSpaceGeometry(src.worldSpaceGeometry),
      brush_(src.brush_),
      capturedAlpha_(src.capturedAlpha_),
      autoFade_(src.autoFade_),
      fadeNear_(src.fadeNear_),
      fadeFar_(src.fadeFar_) {}

void Drawable::capture() {
    WorldObject::capture();
    // The alpha at capture is the start point of the next tween.
    capturedAlpha_ = brush_.alpha();
}

bool Drawable::beginRender(float tween) {
    WorldObject::beginRender(tween);
    // Example: captured 0.2, current 1.0, tween 0.5 gives 0.2 + 0.5 × 0.8 = 0.6.
    renderAlpha_ = brush_.alpha();
    // Only a captured object has an alpha to tween from; one made after the
    // capture is drawn as it is now.
    if (tween != 1 && isCaptured() && capturedAlpha_ != renderAlpha_)
        renderAlpha_ = capturedAlpha_ + tween * (renderAlpha_ - capturedAlpha_);
    // At an alpha of 0 or below, false tells the caller that there is nothing to draw.
    return renderAlpha_ > 0;
}

// Empty in Drawable. prepareForCamera calls it whenever the render brush changes.
void Drawable::prepareBrush(const Brush&) {}

void Drawable::render(const RenderView&) {}

void Drawable::setBrush(const Brush& brush) {
    brush_ = brush;
    // Every setter sets this flag, so the next prepareForCamera copies brush_ into renderBrush_.
    brushChanged_ = true;
}

void Drawable::setColor(float red, float green, float blue) {
    brush_.setColor(red, green, blue);
    brushChanged_ = true;
}

void Drawable::setAlpha(float alpha) {
    brush_.setAlpha(alpha);
    brushChanged_ = true;
}

void Drawable::setShininess(float shininess) {
    brush_.setShininess(shininess);
    brushChanged_ = true;
}

void Drawable::setTexture(Texture* texture, int frame, int layer) {
    // Brush::setTexture takes the layer first, unlike this method.
    brush_.setTexture(layer, texture, frame);
    brushChanged_ = true;
}

void Drawable::setBlend(int blend) {
    brush_.setBlend(blend);
    brushChanged_ = true;
}

void Drawable::setFX(int effects) {
    brush_.setEffects(effects);
    brushChanged_ = true;
}

void Drawable::setAutoFade(float nearD, float farD) {
    fadeNear_ = nearD;
    fadeFar_ = farD;
    // Between the two distances, alpha falls linearly to 0. From fadeFar_ onward the object is not
    // drawn.
    autoFade_ = true;
}

void Drawable::enqueue(gxMesh* mesh, int firstVertex, int vertexCount, int firstTriangle, int triangleCount,
                       const Brush& brush, bool stable) {
    // Only blend BlendNone goes to the opaque queue. Every other blend goes to the blended queue.
    int index = brush.effectiveBlend() == BlendNone ? Opaque : Blended;
    queues_[index].push(mesh, firstVertex, vertexCount, firstTriangle, triangleCount, brush, stable);
}

bool Drawable::prepareForCamera(const Vector& eye) {
    float alpha = renderAlpha_;
    if (autoFade_) {
        // The distance is measured from the eye to the object's render-time position.
        float d = (eye - getRenderWorldTransform().t).length();
        if (d >= fadeFar_) return false;
        if (d >= fadeNear_) {
            // Example: near 10, far 20, distance 15 and alpha 0.8 give (1 − 5/10) × 0.8 = 0.4.
            alpha = (1 - (d - fadeNear_) / (fadeFar_ - fadeNear_)) * alpha;
            if (alpha <= 0) return false;
        }
    }
    bool changed = false;
    if (brushChanged_) {
        renderBrush_ = brush_;
        changed = true;
    }
    // Alpha varies with the tween and the fade, so it is compared to skip preparing an unchanged
    // brush again.
    if (renderBrush_.alpha() != alpha) {
        renderBrush_.setAlpha(alpha);  // copies the shared record first
        changed = true;
    }
    if (changed) {
        prepareBrush(renderBrush_);
        // The flag clears only after prepareBrush has seen the new brush.
        brushChanged_ = false;
    }
    return true;
}

void Drawable::flushQueue(int index, gxDevice3D* device) {
    if (worldSpaceGeometry) {
        // The vertices are already placed; identity keeps the last drawable's
        // placement from applying to them.
        device->setWorldMatrix(nullptr);
    } else {
        // Geometry in object space is placed by the transform from the last beginRender.
        const gxMatrix m = toDeviceMatrix(getRenderWorldTransform());
        device->setWorldMatrix(&m);
    }
    queues_[index].flush(device);
}

}  // namespace vantor
