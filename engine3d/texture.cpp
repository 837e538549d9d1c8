// Texture records: made from image records, reference counted, with the
// texture transform built lazily from scale, angle and offset.
#include "engine3d/texture.h"

#include <cmath>

#include "cpu/arena.h"
#include "engine3d/texture_filters.h"
#include "gx/canvas.h"

namespace vantor {

// hasAlpha_ is fixed when the texture is made: it is true only when the image flags carry alpha
// and not mask, so flags 2 give true while 4 or 6 give false, even though a masked canvas does get
// alpha.
Texture::Texture(TextureImage* image)
    : image_(image), hasAlpha_((image->flags() & gxCanvas::TexAlpha) && !(image->flags() & gxCanvas::TexMask)) {}

// Each texture owns one share of its image, so the image record is freed along with its last
// texture.
Texture::~Texture() { image_->release(); }

Texture* Texture::fromImage(TextureImage* image) {
    // Texture handles are addresses the program holds, so records live in the arena.
    return Arena::get().create<Texture>(image);
}

Texture* Texture::loadAnim(gxGraphics* graphics, const std::string& file, int flags, int frameWidth,
                           int frameHeight, int first, int count) {
    // Filtering comes before acquiring, so the filtered flags become part of the cache key; under
    // the default filter, flags 0 turn into 9.
    flags = filteredTextureFlags(file, flags);
    Texture* t = fromImage(TextureImage::acquire(graphics, file, flags, frameWidth, frameHeight, first, count));
    // The image record may have come back without frames; releasing the texture also returns its
    // image share, so a failed load leaves the live count unchanged.
    if (!t->frame(0)) {
        t->release();
        return nullptr;
    }
    return t;
}

Texture* Texture::load(gxGraphics* graphics, const std::string& file, int flags) {
    // A frame size and count of zero select the image record's single-canvas load instead of strip
    // cutting.
    return loadAnim(graphics, file, flags, 0, 0, 0, 0);
}

Texture* Texture::create(gxGraphics* graphics, int width, int height, int flags, int frames) {
    return fromImage(TextureImage::create(graphics, width, height, flags, frames));
}

void Texture::release() {
    if (--shares_ == 0) Arena::get().destroy(this);
}

int Texture::width() const { return frame(0) ? frame(0)->width() : 0; }
int Texture::height() const { return frame(0) ? frame(0)->height() : 0; }
int Texture::canvasFlags() const { return frame(0) ? frame(0)->flags() : 0; }

void Texture::setScale(float u, float v) {
    // Reciprocal scale: setScale(2, 2) maps (1, 0.5) to (0.5, 0.25).
    uScale_ = 1 / u, vScale_ = 1 / v;
    transformUsed_ = true, transformValid_ = false;
}

void Texture::setRotation(float degrees) {
    // The angle is negated, so setRotation(90) stores -π/2 and, at unit scale, maps (1, 0) to (0,
    // 1).
    angle_ = -degrees * kDegToRad;
    transformUsed_ = true, transformValid_ = false;
}

void Texture::setAngle(float radians) {
    angle_ = radians;
    transformUsed_ = true, transformValid_ = false;
}

void Texture::setPosition(float u, float v) {
    // Negated offset: with scale 2, setPosition(0.25, -1) maps (1, 0.5) to (0.5 - 0.25, 0.25 + 1)
    // = (0.25, 1.25).
    uOffset_ = -u, vOffset_ = -v;
    transformUsed_ = true, transformValid_ = false;
}

const Transform* Texture::transform() {
    if (!transformUsed_) return nullptr;
    if (!transformValid_) {
        // Rows applied to the row vector (u, v, 1): the third row is the offset.
        float c = std::cos(angle_), s = std::sin(angle_);
        transform_.m = Matrix({c * uScale_, -s * vScale_, 0}, {s * uScale_, c * vScale_, 0}, {uOffset_, vOffset_, 0});
        transform_.t = Vector();
        transformValid_ = true;
    }
    return &transform_;
}

gxCanvas* Texture::buffer(int index) const {
    gxCanvas* c = frame(index);
    // A frame whose canvas format is not valid also gives null here, the same as an index out of
    // range.
    return c && c->format().valid() ? c : nullptr;
}

}  // namespace vantor
