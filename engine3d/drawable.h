// Drawable: the base of every entity that puts geometry on the screen. It
// carries the entity's brush, the alpha tween and auto fade, and the two queues
// (opaque and blended) that its render operation fills for each camera and the
// world then draws.
#pragma once
#include "engine3d/brush.h"
#include "engine3d/frustum.h"
#include "engine3d/render_queue.h"
#include "engine3d/worldobject.h"

namespace vantor {

class Camera;
class Texture;
class gxDevice3D;
class Sprite;
class Terrain;
class Plane;
class Mesh;
class MD2;
class BSP;

// What a drawable's render operation needs to know about the view it is drawn
// for.
struct RenderView {
    gxDevice3D* device = nullptr;
    Camera* camera = nullptr;
    // Where the view is seen from: the camera's render world transform, or its
    // reflection in a mirror.
    Transform cameraTransform;
    // The camera's frustum in world space.
    Frustum frustum;
    // True for a mirror pass: triangles built per view are wound the other way.
    bool mirrored = false;
};

class Drawable : public WorldObject {
public:
    enum QueueIndex { Opaque = 0, Blended = 1 };

    // A copy of a drawable kind without a clone of its own is a plain object.
    WorldObject* clone() const override { return WorldObject::clone(); }
    Drawable* asDrawable() override { return this; }
    // Also keeps the brush alpha as the start of the alpha tween.
    void capture() override;
    // Also computes the render alpha; false (not drawn) when it is not above 0.
    bool beginRender(float tween) override;

    // Virtual operations Drawable adds, in slot order.
    // Called when the render brush changed, before the next render.
    virtual void prepareBrush(const Brush& renderBrush);
    // Queues the geometry seen in `view` (see enqueue).
    virtual void render(const RenderView& view);
    virtual Sprite* asSprite() { return nullptr; }
    virtual Terrain* asTerrain() { return nullptr; }
    virtual Plane* asPlane() { return nullptr; }
    virtual Mesh* asMesh() { return nullptr; }
    virtual MD2* asMD2() { return nullptr; }
    virtual BSP* asBSP() { return nullptr; }
    // The brush setters; each marks the brush changed.
    virtual void setBrush(const Brush& brush);
    virtual void setColor(float red, float green, float blue);  // 0..1
    virtual void setAlpha(float alpha);
    virtual void setShininess(float shininess);
    virtual void setTexture(Texture* texture, int frame, int layer);
    virtual void setBlend(int blend);
    virtual void setFX(int effects);

    const Brush& brush() const { return brush_; }
    // The brush the entity is drawn with: its brush with the faded render alpha.
    const Brush& renderBrush() const { return renderBrush_; }
    bool brushChanged() const { return brushChanged_; }

    // EntityAutoFade: fully drawn up to nearD from the camera, fading to
    // nothing at farD.
    void setAutoFade(float nearD, float farD);
    bool autoFade() const { return autoFade_; }
    float fadeNear() const { return fadeNear_; }
    float fadeFar() const { return fadeFar_; }
    float capturedAlpha() const { return capturedAlpha_; }
    float renderAlpha() const { return renderAlpha_; }

    // Geometry already in world space: no world matrix is set for it.
    bool worldSpaceGeometry = false;

    // For render operations: queues a draw of the mesh range with `brush`, on
    // the blended queue when the brush's effective blend is not 0. `stable`:
    // nothing writes into the range again before the frame ends (see RenderOp).
    void enqueue(gxMesh* mesh, int firstVertex, int vertexCount, int firstTriangle, int triangleCount,
                 const Brush& brush, bool stable = false);
    RenderQueue& queue(int index) { return queues_[index]; }

    // The world's check before drawing for a camera at `eye`: applies the auto
    // fade to the render alpha, refreshes the render brush when anything
    // changed and tells whether the drawable is to be drawn at all.
    bool prepareForCamera(const Vector& eye);
    // Draws a queue with this drawable's render world transform.
    void flushQueue(int index, gxDevice3D* device);

protected:
    Drawable() = default;
    // For the clones of derived kinds: copies the brush, the captured alpha,
    // the auto fade and the world-space flag.
    Drawable(const Drawable& src);

    void markBrushChanged() { brushChanged_ = true; }

private:
    Brush brush_;
    Brush renderBrush_;
    bool brushChanged_ = true;
    float capturedAlpha_ = 1;
    float renderAlpha_ = 1;
    bool autoFade_ = false;
    float fadeNear_ = 0, fadeFar_ = 0;
    RenderQueue queues_[2];
};

}  // namespace vantor
