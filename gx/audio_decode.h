// Decoders that turn sound files into 16-bit PCM: whole samples and streams
// (libsndfile, libvorbisfile, libmpg123) and rendered songs (libxmp for
// tracker modules, FluidSynth in a helper process for MIDI files).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vantor {

class PcmSource {
public:
    virtual ~PcmSource() = default;
    // Interleaved frames into `out` (room for `frames` frames); 0 at the end.
    virtual int read(int16_t* out, int frames) = 0;
    // Back to the beginning; false when that is not possible.
    virtual bool rewind() = 0;
    int rate = 44100;
    int channels = 2;
};

// A sampled file (WAV, OGG, MP3 and what libsndfile reads); null when none of
// the decoders accepts it.
std::unique_ptr<PcmSource> openSampled(const std::string& path);
// A tracker module or a MIDI file rendered at 44.1 kHz stereo; null otherwise.
std::unique_ptr<PcmSource> openSong(const std::string& path);

// The whole file decoded; empty when it cannot be decoded or holds nothing.
struct PcmData {
    std::vector<int16_t> samples;
    int rate = 44100;
    int channels = 1;
};
PcmData decodeWhole(const std::string& path, bool forceMono);
// The rest of an open source after the interleaved samples in `head`.
PcmData decodeRest(PcmSource& src, std::vector<int16_t> head, bool forceMono);

}  // namespace vantor
