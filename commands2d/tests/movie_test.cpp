// Movies: a real video file, encoded here with the same libraries, played
// through the movie commands until it ends.
#include <gtest/gtest.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "tests/output.h"
#include "tests/program.h"

using namespace vantor::test;

namespace {

// A 32x24 motion-JPEG movie of `frames` frames at 25 per second: red, then blue.
bool writeMovie(const std::string& path, int frames) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    AVFormatContext* fmt = nullptr;
    if (!codec || avformat_alloc_output_context2(&fmt, nullptr, "avi", path.c_str()) < 0) return false;
    AVStream* st = avformat_new_stream(fmt, nullptr);
    AVCodecContext* c = avcodec_alloc_context3(codec);
    // YUVJ420P is full-range 4:2:0, so each chroma plane is half size in both directions, 16x12
    // for this 32x24 frame, as the memsets below write.
    c->width = 32, c->height = 24, c->time_base = {1, 25}, c->pix_fmt = AV_PIX_FMT_YUVJ420P;
    if (fmt->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(c, codec, nullptr) < 0) return false;
    avcodec_parameters_from_context(st->codecpar, c);
    // The stream keeps the codec's 1/25 time base here; drain still rescales each packet, since
    // the muxer may change the stream's base when writing the header.
    st->time_base = c->time_base;
    if (avio_open(&fmt->pb, path.c_str(), AVIO_FLAG_WRITE) < 0 || avformat_write_header(fmt, nullptr) < 0) return false;
    AVFrame* f = av_frame_alloc();
    f->format = c->pix_fmt, f->width = 32, f->height = 24;
    av_frame_get_buffer(f, 0);
    AVPacket* pkt = av_packet_alloc();
    // Pulls every packet the encoder has ready, moves its timestamps from the codec's time base to
    // the stream's, and writes it to the file.
    auto drain = [&] {
        while (avcodec_receive_packet(c, pkt) == 0) {
            av_packet_rescale_ts(pkt, c->time_base, st->time_base);
            pkt->stream_index = st->index;
            av_interleaved_write_frame(fmt, pkt);
        }
    };
    for (int i = 0; i < frames; ++i) {
        av_frame_make_writable(f);
        // Integer division: with 10 frames, 0 to 4 are red and 5 to 9 blue; an odd count gives
        // blue one extra frame.
        bool red = i < frames / 2;
        // Y, Cb, Cr of pure red and pure blue.
        int y = red ? 76 : 29, cb = red ? 85 : 255, cr = red ? 255 : 107;
        // Rows are stepped by linesize, because a plane's row stride can be wider than the
        // picture.
        for (int row = 0; row < 24; ++row) memset(f->data[0] + row * f->linesize[0], y, 32);
        for (int row = 0; row < 12; ++row) {
            memset(f->data[1] + row * f->linesize[1], cb, 16);
            memset(f->data[2] + row * f->linesize[2], cr, 16);
        }
        // pts counts in 1/25 s, so frame 4 is shown at 160 ms.
        f->pts = i;
        avcodec_send_frame(c, f);
        drain();
    }
    // A null frame ends the stream, and the final drain writes the packets the encoder still held
    // before the trailer.
    avcodec_send_frame(c, nullptr);
    drain();
    av_write_trailer(fmt);
    avio_closep(&fmt->pb);
    av_packet_free(&pkt);
    av_frame_free(&f);
    avcodec_free_context(&c);
    avformat_free_context(fmt);
    return true;
}


TEST(Movies, PlayToTheEndFrameByFrame) {
    // A folder named by process id keeps parallel runs apart, and the module runs with it as
    // working folder so OpenMovie finds clip.avi there.
    std::string dir = ::testing::TempDir() + "movie" + std::to_string(getpid());
    mkdir(dir.c_str(), 0755);
    ASSERT_TRUE(writeMovie(dir + "/clip.avi", 10));
    ProcessResult r = runModule("movie_play", {.cwd = dir});
    EXPECT_TRUE(hasLines(r.err, {"width 32", "height 24", "playing 1", "first frame red 1", "last frame blue 1",
                                 "playing at the end 0", "draw after the end 0", "missing file 0", "dead handle 0",
                                 "image as movie 0", "image kept 4", "end"}));
    size_t p = r.err.find("frames drawn ");
    ASSERT_NE(p, std::string::npos) << r.err;
    // 13 is the length of "frames drawn ", so the number right after the label is parsed; it must
    // be between 1 and the 10 frames written, since playback timing may skip frames.
    int drawn = std::stoi(r.err.substr(p + 13));
    EXPECT_GE(drawn, 1);
    EXPECT_LE(drawn, 10);
    // The file is removed first because rmdir removes only an empty folder.
    std::remove((dir + "/clip.avi").c_str());
    rmdir(dir.c_str());
}

}  // namespace
