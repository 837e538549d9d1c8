// MD2 models: MD2Data, what one MD2 file ("IDP2" version 8) gives (frames of
// packed vertices, texture coordinates and the device mesh holding the
// triangles), shared by reference count among the copies of an entity; and the
// MD2 entity, which keeps only its animation state and plays a range of frames
// by blending two neighbouring ones, cross-fading into a new animation.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine3d/drawable.h"

namespace vantor {

class gxDevice3D;
class gxMesh;
struct gxVertex;

// One frame: per axis, a position is byte × scale + translation. Scale and
// translation are in the model's axes (file y, z, x), like the bytes.
struct MD2Frame {
    Vector scale;
    Vector translation;
    // 4 bytes per position record of the file: x, y, z (model axes) and the
    // normal index.
    std::vector<uint8_t> packed;
};

class MD2Data {
public:
    // The model in `file`, or null when it cannot be read, is not an MD2 file
    // of version 8, holds no frame, or is cut or inconsistent (see read).
    static MD2Data* load(const std::string& file, gxDevice3D* device);
    // The model in `size` bytes. Every count and offset of the header is
    // checked against the size and every index against its count before
    // anything is read; a file that fails any check gives null.
    static MD2Data* read(const uint8_t* bytes, size_t size, gxDevice3D* device);

    MD2Data(const MD2Data&) = delete;
    MD2Data& operator=(const MD2Data&) = delete;

    // Reference count: a new data is held once; the last release frees it
    // with its device mesh.
    void share() { ++refs_; }
    void release();
    int references() const { return refs_; }

    int frameCount() const { return static_cast<int>(frames_.size()); }
    int vertexCount() const { return static_cast<int>(positionOf_.size()); }
    int triangleCount() const { return static_cast<int>(triangles_.size() / 3); }
    // Over every vertex of every frame, in the model's space.
    const Box& box() const { return box_; }
    gxMesh* mesh() const { return mesh_; }
    const MD2Frame& frame(int index) const { return frames_[static_cast<size_t>(index)]; }
    // The file position record a model vertex shows.
    int positionOf(int vertex) const { return positionOf_[static_cast<size_t>(vertex)]; }
    // Texture coordinates of a vertex.
    float u(int vertex) const { return uv_[static_cast<size_t>(vertex) * 2]; }
    float v(int vertex) const { return uv_[static_cast<size_t>(vertex) * 2 + 1]; }

    // A vertex of a frame as the model places it.
    Vector position(int frame, int vertex) const;
    Vector normal(int frame, int vertex) const;

    // Writes the triangles into a device mesh with room for them (each as
    // corners 0, 2, 1 of the file's triangle: the file winds the other way).
    void writeTriangles(gxMesh* mesh) const;

private:
    MD2Data() = default;
    ~MD2Data();

    int refs_ = 1;
    Box box_;
    gxMesh* mesh_ = nullptr;
    std::vector<MD2Frame> frames_;
    std::vector<uint16_t> positionOf_;
    std::vector<float> uv_;
    std::vector<uint16_t> triangles_;  // three model vertices each, in file corner order
};

class MD2 : public Drawable {
public:
    // Playing modes; Transition is added while a cross-fade runs.
    enum Mode : int { Stopped = 0, Loop = 1, PingPong = 2, OneShot = 3, Transition = 0x8000 };

    // A stopped entity showing frame 0 of `data`, taking over the caller's share.
    static MD2* create(MD2Data* data);
    ~MD2() override;

    // A copy shares the data and starts stopped at frame 0, like a new entity.
    MD2* clone() const override { return new MD2(*this); }
    MD2* asMD2() override { return this; }
    // The animation driver, then one step of the MD2 animation.
    void animate(float elapsed) override;
    // Writes the pose into the device mesh and queues it when the data's box
    // may be in the view.
    void render(const RenderView& view) override;

    // AnimateMD2: plays frames first to last (swapped when given the other way
    // round, clamped to the model's frames) in `mode` at `speed` frames per
    // unit of update time, cross-fading from the pose now shown over
    // `transition` update steps when it is above 0.
    void startAnimation(int first, int last, int mode, float speed, float transition);

    MD2Data& data() const { return *data_; }
    int mode() const { return mode_; }
    // True while playing or cross-fading.
    bool animating() const { return mode_ != Stopped; }
    float time() const { return time_; }
    float speed() const { return speed_; }
    int firstFrame() const { return first_; }
    int lastFrame() const { return last_; }
    int frameA() const { return frameA_; }
    int frameB() const { return frameB_; }
    float fraction() const { return fraction_; }
    float transitionProgress() const { return progress_; }

    // The pose shown now: positions and normals of every vertex into `out`
    // (vertexCount entries); colours and texture coordinates are not touched.
    void pose(gxVertex* out) const;

protected:
    explicit MD2(MD2Data* data) : data_(data) {}
    MD2(const MD2& src);

private:
    bool boxInView(const RenderView& view);
    // The frame a time shows, kept within the model's frames.
    int frameAt(float time) const;
    // The mesh this entity's blended draws are written to (see render).
    gxMesh* blendedMesh(gxDevice3D* device);

    MD2Data* data_;
    int mode_ = Stopped;
    float time_ = 0;
    float speed_ = 0;
    int first_ = 0, last_ = 0, length_ = 0;
    float fraction_ = 0;
    int frameA_ = 0, frameB_ = 0;
    float progress_ = 0, rate_ = 0;
    // The pose a cross-fade starts from: position and normal per vertex, six
    // floats each; made at the first transition and kept.
    std::vector<float> snapshot_;
    gxMesh* blendedMesh_ = nullptr;
};

}  // namespace vantor
