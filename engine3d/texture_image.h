// TextureImage: the frames (canvases) of a loaded or created texture, shared by
// every texture loaded from the same file with the same parameters through a
// cache keyed by name, flags and frame layout. The number of live image records
// is what ActiveTextures reports.
#pragma once
#include <array>
#include <string>
#include <vector>

namespace vantor {

class gxCanvas;
class gxGraphics;

// Texture flags are the canvas flags (gxCanvas::Flags): the device reads them.

class TextureImage {
public:
    // The shared record for (file, flags, width, height, first, count): from the
    // cache, or loaded and cached. Never null; a file that cannot be loaded gives
    // a record without frames. The caller owns one share.
    static TextureImage* acquire(gxGraphics* graphics, const std::string& file, int flags, int width, int height,
                                 int first, int count);
    // A record of `frames` blank canvases; never cached.
    static TextureImage* create(gxGraphics* graphics, int width, int height, int flags, int frames);

    void share() { ++shares_; }
    // Frees the canvases and the record with the last share.
    void release();

    const std::string& name() const { return name_; }
    int flags() const { return flags_; }
    int frameCount() const { return static_cast<int>(frames_.size()); }
    gxCanvas* frame(int index) const;
    // A cube map's frames are cube canvases: six faces each.
    bool isCubeMap() const;
    // Selects the face of frame 0 that drawing reaches; 0..5, others ignored.
    void setCubeFace(int face);
    int cubeFace() const;
    // How the device generates cube coordinates (1 reflection vector, 2
    // normal, 3 position; plus 4 without the cube transform).
    void setCubeMode(int mode);
    int cubeMode() const;

    // Live image records, loaded and created.
    static int liveCount();
    // Forgets every cached record (closing the 3D world); records still in use
    // stay alive until their last share goes.
    static void clearCache();

private:
    TextureImage(gxGraphics* graphics, std::string name, int flags, int width, int height, int first, int count);
    ~TextureImage();
    void load();
    void loadCubeMap();
    void loadStrip();
    // Flags for a canvas that holds a frame.
    int canvasFlags() const;
    bool matches(const std::string& name, int flags, int width, int height, int first, int count) const;
    static TextureImage* findOrLoad(gxGraphics* graphics, const std::string& name, int flags, int width, int height,
                                    int first, int count, bool cacheEmpty);

    gxGraphics* graphics_;
    int shares_ = 1;
    std::string name_;
    int flags_;
    int frameWidth_, frameHeight_, firstFrame_;
    int requestedCount_;  // the frame count asked for: part of the cache key
    std::vector<gxCanvas*> frames_;
    bool cached_ = false;
};

}  // namespace vantor
