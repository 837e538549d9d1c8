// gxMovie: a video file played frame by frame into a canvas (libavformat and
// libavcodec decode; the sound track, if any, is not played).
#pragma once
#include <string>

namespace vantor {

class gxCanvas;
class gxGraphics;

class gxMovie {
public:
    // Null when the file has no decodable video stream.
    static gxMovie* open(gxGraphics* graphics, const std::string& file);
    ~gxMovie();
    gxMovie(const gxMovie&) = delete;
    gxMovie& operator=(const gxMovie&) = delete;

    int width() const;
    int height() const;
    bool playing() const { return playing_; }
    // Decodes the frame due now (by the movie's own clock) into the canvas;
    // false once the movie has ended.
    bool update();
    gxCanvas* canvas() const { return canvas_; }

    struct Decoder;

private:
    gxMovie() = default;
    gxGraphics* graphics_ = nullptr;
    gxCanvas* canvas_ = nullptr;
    Decoder* decoder_ = nullptr;
    bool playing_ = false;
    friend class Arena;
};

}  // namespace vantor
