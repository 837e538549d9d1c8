// Sound files through our decoders' wrappers (gx/audio_decode.*): whole
// samples as LoadSound decodes them, streams read in blocks and rewound as
// music plays them, and songs of the tracker-module library. MIDI songs
// (files starting "MThd" or "RIFF", which openSong hands to the helper
// process and its synthesiser) are left out: each would start a process
// that loads a large soundfont, and the wrapper's side of it is a pipe.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "gx/audio_decode.h"

namespace {

// Reads a few blocks of a stream, as music's buffers take them.
void readSome(vantor::PcmSource& src, int blocks) {
    if (src.channels < 1 || src.channels > 8 || src.rate <= 0) std::abort();
    std::vector<int16_t> block(static_cast<size_t>(1024) * static_cast<size_t>(src.channels));
    for (int i = 0; i < blocks; ++i) {
        const int n = src.read(block.data(), 1024);
        if (n < 0 || n > 1024) std::abort();
        if (n == 0) break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vantor::fuzz::ArenaScan scan;
    const std::string path = vantor::fuzz::writeTemp("sound", data, size);
    vantor::PcmData whole = vantor::decodeWhole(path, size % 2 == 1);
    if (!whole.samples.empty() && (whole.channels < 1 || whole.samples.size() % static_cast<size_t>(whole.channels)))
        std::abort();
    if (auto src = vantor::openSampled(path)) {
        readSome(*src, 4);
        if (src->rewind()) readSome(*src, 2);
    }
    const bool midi = size >= 4 && (std::memcmp(data, "MThd", 4) == 0 || std::memcmp(data, "RIFF", 4) == 0);
    if (!midi) {
        if (auto song = vantor::openSong(path)) {
            readSome(*song, 8);
            if (song->rewind()) readSome(*song, 2);
        }
    }
    return 0;
}
