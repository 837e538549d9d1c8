// Texture: a reference-counted handle on an image record's frames plus the
// settings that say how they are applied: blend, coordinate set and the texture
// transform (scale, rotation, offset). Brush layers hold references, so a
// texture lives until its handle is freed and no brush uses it.
#pragma once
#include <string>

#include "engine3d/math.h"
#include "engine3d/texture_image.h"
#include "gx/device3d.h"

namespace vantor {

class gxCanvas;
class gxGraphics;

class Texture {
public:
    // LoadTexture: flags gain the filters' flags; null when the file gives no frame.
    static Texture* load(gxGraphics* graphics, const std::string& file, int flags);
    // LoadAnimTexture: frames cut from a strip; null when the strip is too small
    // for them or the file cannot be loaded.
    static Texture* loadAnim(gxGraphics* graphics, const std::string& file, int flags, int frameWidth,
                             int frameHeight, int first, int count);
    // CreateTexture: `frames` blank frames (none for a count below 1); not cached,
    // not filtered.
    static Texture* create(gxGraphics* graphics, int width, int height, int flags, int frames);
    // A texture on an image record whose share the texture takes over.
    static Texture* fromImage(TextureImage* image);

    void share() { ++shares_; }
    // Frees the texture (and then its share of the image) with the last reference.
    void release();
    int shareCount() const { return shares_; }

    TextureImage* image() const { return image_; }
    const std::string& name() const { return image_->name(); }
    int frameCount() const { return image_->frameCount(); }
    gxCanvas* frame(int index) const { return image_->frame(index); }
    // Size of frame 0; 0 without frames.
    int width() const;
    int height() const;
    // Flags of frame 0's canvas; 0 without frames.
    int canvasFlags() const;
    bool masked() const { return canvasFlags() & gxCanvas::TexMask; }
    bool hasAlpha() const { return hasAlpha_; }

    int blend() const { return blend_; }
    void setBlend(int blend) { blend_ = blend; }
    int coords() const { return coords_; }
    void setCoords(int coords) { coords_ = coords & 1; }

    // ScaleTexture, RotateTexture (degrees), PositionTexture.
    void setScale(float u, float v);
    void setRotation(float degrees);
    void setPosition(float u, float v);
    // The stored rotation angle itself (radians, the sign the transform uses),
    // for model files that keep it in that form.
    void setAngle(float radians);
    // The texture transform, computed when an input changed; null until one of
    // the three setters was used.
    const Transform* transform();

    // Cube maps: the face drawing reaches and how coordinates are generated.
    void setCubeFace(int face) { image_->setCubeFace(face); }
    void setCubeMode(int mode) { image_->setCubeMode(mode); }
    // The canvas of a frame that 2D drawing can target; null for a frame that
    // does not exist or a canvas that cannot be drawn into (compressed data).
    gxCanvas* buffer(int frame) const;

private:
    explicit Texture(TextureImage* image);
    ~Texture();
    friend class Arena;

    int shares_ = 1;
    TextureImage* image_;
    int blend_ = TexBlendMultiply;
    int coords_ = 0;
    bool hasAlpha_;
    float uScale_ = 1, vScale_ = 1;
    float uOffset_ = 0, vOffset_ = 0;
    float angle_ = 0;  // radians
    bool transformUsed_ = false;
    bool transformValid_ = false;
    Transform transform_{Matrix({0, 0, 0}, {0, 0, 0}, {0, 0, 0}), Vector()};
};

// The number of live image records (ActiveTextures).
inline int activeTextures() { return TextureImage::liveCount(); }

}  // namespace vantor
