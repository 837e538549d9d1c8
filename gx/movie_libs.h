// The movie decoders' libraries, opened when the first movie is. They and
// what they need are over a hundred shared objects; linked into the runtime,
// every program would pay for binding them as it starts, movies or not.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace vantor {

struct MovieLibs {
#define VANTOR_MOVIE_FUNCTIONS(X)                                                                           \
    X(av_dict_free) X(av_dict_set_int) X(av_find_best_stream) X(av_frame_alloc) X(av_frame_free)           \
    X(av_log_set_level) X(av_packet_alloc) X(av_packet_free) X(av_packet_unref) X(av_read_frame)           \
    X(avcodec_alloc_context3) X(avcodec_free_context) X(avcodec_open2) X(avcodec_parameters_to_context)    \
    X(avcodec_receive_frame) X(avcodec_send_packet) X(avformat_close_input) X(avformat_find_stream_info)   \
    X(avformat_open_input) X(sws_freeContext) X(sws_getCachedContext) X(sws_scale)
#define VANTOR_MOVIE_POINTER(name) decltype(&::name) name = nullptr;
    VANTOR_MOVIE_FUNCTIONS(VANTOR_MOVIE_POINTER)
#undef VANTOR_MOVIE_POINTER
};

// The libraries with every function found, or null when they are not there
// (then no movie opens). Opened once; later calls answer at once.
const MovieLibs* movieLibs();

}  // namespace vantor
