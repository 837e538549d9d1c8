// Plane: the infinite ground y = 0 of its own space, drawn as far as the camera
// sees. For each view the far rectangle of the camera's frustum is cut into a
// grid, and each cell's part below the horizon is projected from the eye onto
// the plane. Copies share the record that holds the device buffer.
#pragma once
#include "engine3d/drawable.h"

namespace vantor {

class Plane : public Drawable {
public:
    // The render grid holds at most this many cells a side (17 x 17 points);
    // a plane made with more segments is drawn with this many.
    static constexpr int kMaxGridSegments = 16;

    explicit Plane(int segments);
    ~Plane() override;
    // A copy sharing the record.
    Plane* clone() const override { return new Plane(*this); }
    Plane* asPlane() override { return this; }
    void render(const RenderView& view) override;
    // The plane y = radius of its own space, hit only by a line coming down
    // from above.
    bool collide(const Line& line, float radius, Collision& record, const Transform& transform,
                 int* tested = nullptr) override;

    int segments() const { return record_->segments; }

private:
    Plane(const Plane& src);

    struct Record {
        int shares = 1;
        gxMesh* mesh = nullptr;
        gxDevice3D* device = nullptr;  // the one `mesh` belongs to
        int segments;
    };
    Record* record_;
    // Opaque draws are sent as soon as a plane has written its polygons, but
    // blended ones wait for the end of the view, by when a copy may have
    // rewritten the shared mesh: a plane drawn blended writes into a mesh of
    // its own, made on its first blended draw.
    gxMesh* blendedMesh_ = nullptr;
    gxDevice3D* blendedDevice_ = nullptr;
};

}  // namespace vantor
