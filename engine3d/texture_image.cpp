// Image records: finding them in the cache, loading plain images, animation
// strips and cube maps into frame canvases, and freeing them with their last
// share.
#include "engine3d/texture_image.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "core/path.h"
#include "engine3d/texture_filters.h"
#include "gx/canvas.h"
#include "gx/graphics.h"

namespace vantor {

namespace {

int liveImages = 0;

std::vector<TextureImage*>& cache() {
    static std::vector<TextureImage*> records;
    return records;
}

std::string lowercase(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string withoutDirectory(const std::string& file) {
    size_t slash = file.find_last_of("/\\");
    return slash == std::string::npos ? file : file.substr(slash + 1);
}

// The absolute form of a file name, so that one file reached through different
// relative names (or letter cases) is one cache entry.
std::string fullPath(const std::string& file) {
    std::filesystem::path p(translatePath(file));
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(p, ec);
    if (ec) return p.string();
    return absolute.lexically_normal().string();
}

// Flags of a canvas loaded only to be cut into frames. It is always 32-bit
// ARGB so that the alpha a mask or alpha flag gives survives the cut.
int stripFlags(int flags) {
    constexpr int kKept = gxCanvas::TexColor | gxCanvas::TexAlpha | gxCanvas::TexMask | gxCanvas::TexHicolor;
    return (flags & kKept) | gxCanvas::SystemMemory | gxCanvas::Argb32;
}

}  // namespace

TextureImage::TextureImage(gxGraphics* graphics, std::string name, int flags, int width, int height, int first,
                           int count)
    : graphics_(graphics),
      name_(std::move(name)),
      flags_(flags),
      frameWidth_(width),
      frameHeight_(height),
      firstFrame_(first),
      requestedCount_(count) {
    ++liveImages;
}

TextureImage::~TextureImage() {
    for (gxCanvas* c : frames_) graphics_->freeCanvas(c);
    --liveImages;
}

void TextureImage::release() {
    if (--shares_ > 0) return;
    if (cached_) {
        auto& list = cache();
        list.erase(std::find(list.begin(), list.end(), this));
    }
    delete this;
}

int TextureImage::canvasFlags() const {
    // A masked texture needs colour and alpha in its canvas for the colour key.
    return flags_ | gxCanvas::Texture | ((flags_ & gxCanvas::TexMask) ? gxCanvas::TexColor | gxCanvas::TexAlpha : 0);
}

bool TextureImage::matches(const std::string& name, int flags, int width, int height, int first, int count) const {
    // The requested frame count is compared, not the frames the record holds:
    // a plain load asks for 0 frames and gets 1, and must still find its record.
    return name_ == name && flags_ == flags && frameWidth_ == width && frameHeight_ == height &&
           firstFrame_ == first && requestedCount_ == count;
}

TextureImage* TextureImage::findOrLoad(gxGraphics* graphics, const std::string& name, int flags, int width,
                                       int height, int first, int count, bool cacheEmpty) {
    for (TextureImage* r : cache()) {
        if (r->matches(name, flags, width, height, first, count)) {
            r->share();
            return r;
        }
    }
    TextureImage* r = new TextureImage(graphics, name, flags, width, height, first, count);
    r->load();
    if (r->frames_.empty() && !cacheEmpty) {
        r->release();
        return nullptr;
    }
    r->cached_ = true;
    cache().push_back(r);
    return r;
}

TextureImage* TextureImage::acquire(gxGraphics* graphics, const std::string& file, int flags, int width, int height,
                                    int first, int count) {
    std::string f = file;
    if (f.rfind(".\\", 0) == 0 || f.rfind("./", 0) == 0) f.erase(0, 2);
    // While a model loads, its textures are looked for beside it first; a miss
    // there is not remembered, so the ordinary name below still gets its chance.
    if (!texturePath().empty()) {
        std::string name = texturePath() + lowercase(withoutDirectory(f));
        if (TextureImage* r = findOrLoad(graphics, name, flags, width, height, first, count, false)) return r;
    }
    return findOrLoad(graphics, lowercase(fullPath(f)), flags, width, height, first, count, true);
}

TextureImage* TextureImage::create(gxGraphics* graphics, int width, int height, int flags, int frames) {
    TextureImage* r = new TextureImage(graphics, "", flags, width, height, 0, frames);
    for (int i = 0; i < frames; ++i) {
        // A cube map's canvas makes its six faces itself.
        gxCanvas* c = graphics->createCanvas(width, height, r->canvasFlags());
        if (!c) break;
        r->frames_.push_back(c);
    }
    return r;
}

void TextureImage::load() {
    if (flags_ & gxCanvas::TexCubemap) {
        loadCubeMap();
    } else if (frameWidth_ > 0 && frameHeight_ > 0 && firstFrame_ >= 0 && requestedCount_ > 0) {
        loadStrip();
    } else if (gxCanvas* c = graphics_->loadCanvas(name_, canvasFlags())) {
        frames_.push_back(c);
    }
}

void TextureImage::loadCubeMap() {
    gxCanvas* strip = graphics_->loadCanvas(name_, stripFlags(flags_));
    if (!strip) return;
    int size = strip->width() / 6, height = strip->height();
    if (strip->width() % 6 == 0 && size > 0) {
        if (gxCanvas* cube = graphics_->createCanvas(size, height, canvasFlags())) {
            for (int i = 0; i < 6; ++i) {
                cube->setCubeFace(i);
                cube->blit(0, 0, strip, i * size, 0, size, height, true);
            }
            cube->setCubeFace(1);
            frames_.push_back(cube);
        }
    }
    graphics_->freeCanvas(strip);
}

void TextureImage::loadStrip() {
    gxCanvas* strip = graphics_->loadCanvas(name_, stripFlags(flags_));
    if (!strip) return;
    int w = frameWidth_, h = frameHeight_;
    int columns = strip->width() / w;
    if (columns > 0 && (strip->height() / h) * columns >= firstFrame_ + requestedCount_) {
        int x = w * (firstFrame_ % columns), y = h * (firstFrame_ / columns);
        for (int n = 0; n < requestedCount_; ++n) {
            gxCanvas* c = graphics_->createCanvas(w, h, canvasFlags());
            c->blit(0, 0, strip, x, y, w, h, true);
            frames_.push_back(c);
            // The next frame starts a new row when it would not fit on this one.
            if (strip->width() < x + 2 * w)
                x = 0, y += h;
            else
                x += w;
        }
    }
    graphics_->freeCanvas(strip);
}

gxCanvas* TextureImage::frame(int index) const {
    return index >= 0 && index < frameCount() ? frames_[static_cast<size_t>(index)] : nullptr;
}

bool TextureImage::isCubeMap() const { return (flags_ & gxCanvas::TexCubemap) && !frames_.empty() && frames_[0]->isCubeMap(); }
int TextureImage::cubeFace() const { return isCubeMap() ? frames_[0]->cubeFace() : 0; }
int TextureImage::cubeMode() const { return isCubeMap() ? frames_[0]->cubeMode() : 0; }

void TextureImage::setCubeFace(int face) {
    if (isCubeMap()) frames_[0]->setCubeFace(face);
}

void TextureImage::setCubeMode(int mode) {
    if (isCubeMap()) frames_[0]->setCubeMode(mode);
}

int TextureImage::liveCount() { return liveImages; }

void TextureImage::clearCache() {
    for (TextureImage* r : cache()) r->cached_ = false;
    cache().clear();
}

}  // namespace vantor
