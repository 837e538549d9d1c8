// vantor-midi: renders a MIDI file with FluidSynth and a General MIDI font as
// 44.1 kHz 16-bit stereo PCM on stdout, until the song ends. The runtime reads
// it through a pipe; FluidSynth's libraries stay out of the runtime's process,
// whose CPU emulator exports a few GLib names of its own.
#include <fluidsynth.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
void quiet(int, const char*, void*) {}

bool writeAll(const void* data, size_t n) {
    const char* p = static_cast<const char*>(data);
    while (n) {
        ssize_t w = write(1, p, n);
        if (w <= 0) return false;
        p += w, n -= static_cast<size_t>(w);
    }
    return true;
}
// The chunk layout: a header, then as many tracks as it names, each within
// the file. The player itself only finds broken files once it has started.
bool wellFormed(const char* path) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    std::vector<unsigned char> d;
    unsigned char b[4096];
    size_t n;
    while ((n = std::fread(b, 1, sizeof b, f)) > 0 && d.size() < (64u << 20)) d.insert(d.end(), b, b + n);
    std::fclose(f);
    auto be32 = [&](size_t at) { return uint32_t(d[at]) << 24 | uint32_t(d[at + 1]) << 16 | uint32_t(d[at + 2]) << 8 | d[at + 3]; };
    if (d.size() < 14 || std::memcmp(d.data(), "MThd", 4) != 0 || be32(4) < 6) return false;
    unsigned tracks = unsigned(d[10]) << 8 | d[11];
    size_t at = 8 + be32(4);
    for (unsigned t = 0; t < tracks; ++t) {
        if (at + 8 > d.size() || std::memcmp(&d[at], "MTrk", 4) != 0) return false;
        uint64_t len = be32(at + 4);
        if (at + 8 + len > d.size()) return false;
        at += 8 + len;
    }
    return tracks > 0;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: vantor-midi SOUNDFONT FILE\n");
        return 2;
    }
    for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level) fluid_set_log_function(level, quiet, nullptr);
    if (!wellFormed(argv[2]) || !fluid_is_midifile(argv[2])) return 1;
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", 44100);
    // Only the instruments the song selects are read from the large font.
    fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1);
    fluid_synth_t* synth = new_fluid_synth(settings);
    if (!synth || fluid_synth_sfload(synth, argv[1], 1) == FLUID_FAILED) return 1;
    fluid_player_t* player = new_fluid_player(synth);
    if (!player || fluid_player_add(player, argv[2]) != FLUID_OK || fluid_player_play(player) != FLUID_OK) return 1;
    const int frames = 1024;
    std::vector<int16_t> buf(frames * 2);
    while (fluid_player_get_status(player) == FLUID_PLAYER_PLAYING) {
        fluid_synth_write_s16(synth, frames, buf.data(), 0, 2, buf.data(), 1, 2);
        if (!writeAll(buf.data(), buf.size() * 2)) break;
    }
    delete_fluid_player(player);
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return 0;
}
