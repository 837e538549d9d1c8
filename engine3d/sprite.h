// Sprite: a textured quad that faces the camera in one of four ways. All
// sprites share one device buffer of four vertices and two triangles per slot;
// each sprite owns a slot for its life and rewrites its four vertices for every
// camera it is drawn for, already placed in world space.
#pragma once
#include "engine3d/drawable.h"

namespace vantor {

class Sprite : public Drawable {
public:
    // How the quad is turned: to the camera's orientation, by the sprite's own,
    // upright facing the camera's direction, or about y only.
    enum ViewMode { FaceCamera = 1, Free = 2, Upright = 3, TurnAboutY = 4 };

    Sprite();
    ~Sprite() override;
    // A copy with the same settings and a slot of its own.
    Sprite* clone() const override { return new Sprite(*this); }
    Sprite* asSprite() override { return this; }
    // Also keeps the angle and scales as the start of their tween.
    void capture() override;
    bool beginRender(float tween) override;
    void render(const RenderView& view) override;

    void setRotation(float radians) { angle_ = radians; }
    void setScale(float x, float y) { xScale_ = x, yScale_ = y; }
    // The quad's offset in its own units: (0, 0) centres it, (1, 1) puts its
    // top-right corner on the entity.
    void setHandle(float x, float y) { xHandle_ = x, yHandle_ = y; }
    void setViewMode(int mode) { viewMode_ = mode; }
    int viewMode() const { return viewMode_; }
    float rotation() const { return angle_; }

    // The four corners as the last render placed them (top-left, top-right,
    // bottom-right, bottom-left), in world space.
    const Vector* corners() const { return corners_; }
    // Slots in the shared buffer, free or taken (for tests).
    static int slotCount();

private:
    Sprite(const Sprite& src);

    float xHandle_ = 0, yHandle_ = 0;
    float angle_ = 0;
    float xScale_ = 1, yScale_ = 1;
    float capturedAngle_ = 0, capturedXScale_ = 1, capturedYScale_ = 1;
    float renderAngle_ = 0, renderXScale_ = 1, renderYScale_ = 1;
    int viewMode_ = FaceCamera;
    int slot_;
    bool spriteCaptured_ = false;
    Vector corners_[4];
};

}  // namespace vantor
