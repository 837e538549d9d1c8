// Frames are decoded in order and shown on the movie's own clock: each update
// decodes up to the frame whose time has come since the movie started.
#include "gx/movie.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "core/path.h"
#include "cpu/arena.h"
#include "gx/canvas.h"
#include "gx/graphics.h"
#include "gx/movie_libs.h"

namespace vantor {

namespace {

// The most pixels a frame may have, as for pictures. A few bytes can claim a
// frame of gigabytes, which the decoders would allocate while the streams are
// probed; they are told the limit and refuse such a frame themselves.
constexpr int64_t kMaxPixels = int64_t{1} << 26;

AVDictionary* decoderLimits(const MovieLibs& av) {
    AVDictionary* d = nullptr;
    av.av_dict_set_int(&d, "max_pixels", kMaxPixels, 0);
    return d;
}

}  // namespace

struct gxMovie::Decoder {
    explicit Decoder(const MovieLibs& libs) : av(libs) {}
    const MovieLibs& av;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    int stream = -1;
    double timeBase = 0;
    int64_t startUs = 0;  // on the display's clock (virtual under the harness)
    bool ended = false;

    ~Decoder() {
        av.sws_freeContext(scaler);
        av.av_packet_free(&packet);
        av.av_frame_free(&frame);
        av.avcodec_free_context(&codec);
        av.avformat_close_input(&format);
    }

    // The next decoded frame, or false at the end of the file.
    bool next() {
        while (true) {
            int r = av.avcodec_receive_frame(codec, frame);
            if (r == 0) return true;
            if (r != AVERROR(EAGAIN)) return false;
            if (av.av_read_frame(format, packet) < 0) {
                av.avcodec_send_packet(codec, nullptr);  // drain what is buffered
                if (av.avcodec_receive_frame(codec, frame) == 0) return true;
                return false;
            }
            if (packet->stream_index == stream) av.avcodec_send_packet(codec, packet);
            av.av_packet_unref(packet);
        }
    }
};

gxMovie* gxMovie::open(gxGraphics* graphics, const std::string& file) {
    const MovieLibs* libs = movieLibs();
    if (!libs) return nullptr;
    const MovieLibs& av = *libs;
    av.av_log_set_level(AV_LOG_QUIET);
    auto d = std::make_unique<Decoder>(av);
    std::string path = translatePath(file);
    if (av.avformat_open_input(&d->format, path.c_str(), nullptr, nullptr) < 0) return nullptr;
    std::vector<AVDictionary*> limits(d->format->nb_streams);
    for (AVDictionary*& l : limits) l = decoderLimits(av);
    const int probed = av.avformat_find_stream_info(d->format, limits.empty() ? nullptr : limits.data());
    for (AVDictionary*& l : limits) av.av_dict_free(&l);
    if (probed < 0) return nullptr;
    const AVCodec* codec = nullptr;
    d->stream = av.av_find_best_stream(d->format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (d->stream < 0 || !codec) return nullptr;
    AVStream* st = d->format->streams[d->stream];
    d->codec = av.avcodec_alloc_context3(codec);
    if (!d->codec || av.avcodec_parameters_to_context(d->codec, st->codecpar) < 0) return nullptr;
    AVDictionary* limit = decoderLimits(av);
    const int opened = av.avcodec_open2(d->codec, codec, &limit);
    av.av_dict_free(&limit);
    if (opened < 0) return nullptr;
    if (d->codec->width <= 0 || d->codec->height <= 0) return nullptr;
    if (int64_t{d->codec->width} * d->codec->height > kMaxPixels) return nullptr;
    d->frame = av.av_frame_alloc();
    d->packet = av.av_packet_alloc();
    d->timeBase = av_q2d(st->time_base);
    gxCanvas* canvas = graphics->createCanvas(d->codec->width, d->codec->height, 0);
    if (!canvas) return nullptr;
    gxMovie* movie = Arena::get().create<gxMovie>();
    movie->graphics_ = graphics;
    movie->canvas_ = canvas;
    movie->decoder_ = d.release();
    movie->playing_ = true;
    movie->decoder_->startUs = graphics->clockUs();
    return movie;
}

gxMovie::~gxMovie() {
    delete decoder_;
    if (graphics_) graphics_->freeCanvas(canvas_);
}

int gxMovie::width() const { return canvas_->width(); }
int gxMovie::height() const { return canvas_->height(); }

bool gxMovie::update() {
    if (!playing_) return false;
    Decoder& d = *decoder_;
    const MovieLibs& av = d.av;
    double now = static_cast<double>(graphics_->clockUs() - d.startUs) / 1e6;
    bool shown = false;
    // Decode until the frame due now; always show at least the next frame.
    while (true) {
        if (!d.next()) {
            playing_ = false;
            return shown;
        }
        int64_t pts = d.frame->best_effort_timestamp;
        double t = pts == AV_NOPTS_VALUE ? 0 : pts * d.timeBase;
        bool late = t < now && shown;
        shown = true;
        if (!late) break;
    }
    int w = canvas_->width(), h = canvas_->height();
    d.scaler = av.sws_getCachedContext(d.scaler, d.frame->width, d.frame->height,
                                    static_cast<AVPixelFormat>(d.frame->format), w, h, AV_PIX_FMT_BGRA,
                                    SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!d.scaler) return false;
    std::vector<uint8_t> bgra(static_cast<size_t>(w) * h * 4);
    uint8_t* dst[4] = {bgra.data(), nullptr, nullptr, nullptr};
    int stride[4] = {w * 4, 0, 0, 0};
    av.sws_scale(d.scaler, d.frame->data, d.frame->linesize, 0, d.frame->height, dst, stride);
    const PixelFormat& f = canvas_->format();
    for (int y = 0; y < h; ++y) {
        uint8_t* row = canvas_->pixels() + static_cast<size_t>(y) * canvas_->pitch();
        const uint8_t* src = bgra.data() + static_cast<size_t>(y) * w * 4;
        for (int x = 0; x < w; ++x) {
            uint32_t argb = 0xff000000u | static_cast<uint32_t>(src[x * 4 + 2]) << 16 |
                            static_cast<uint32_t>(src[x * 4 + 1]) << 8 | src[x * 4];
            f.write(row + x * f.bytesPerPixel(), argb);
        }
    }
    canvas_->touched(0, 0, w, h);
    return true;
}

}  // namespace vantor
