// Mixing cost: 32 looping 44.1 kHz channels at different pitches and pans,
// mixed by OpenAL into its wave writer for 10 s of audio; prints the process's
// CPU time as a share of one core (build/bench/audio_bench).
#include <sndfile.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "gx/audio.h"

namespace {
double cpuSeconds() {
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}
}  // namespace

int main() {
    // The directory name carries the process id, so runs at the same time never share the tone,
    // config or output files.
    std::string dir = "/tmp/vantor-audio-bench-" + std::to_string(getpid());
    std::system(("mkdir -p " + dir).c_str());
    std::string wav = dir + "/tone.wav", conf = dir + "/alsoft.conf", out = dir + "/out.wav";
    {
        SF_INFO info{};
        // One second of mono 16-bit audio at 44100 Hz; the loop below fills exactly that many
        // frames.
        info.samplerate = 44100, info.channels = 1, info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* f = sf_open(wav.c_str(), SFM_WRITE, &info);
        std::vector<float> d(44100);
        // 441 Hz fits exactly 441 whole cycles into 44100 samples, so the looping tone has no
        // seam; at 0.03 each, 32 voices sum to at most 0.96, under full scale.
        for (size_t i = 0; i < d.size(); ++i) d[i] = 0.03f * std::sin(2 * M_PI * 441.0 * double(i) / 44100.0);
        sf_writef_float(f, d.data(), static_cast<sf_count_t>(d.size()));
        sf_close(f);
    }
    // Stereo int16 at 44100 Hz is 4 bytes a frame, the divisor used when the output file's size is
    // turned back into seconds.
    std::ofstream(conf) << "[general]\nfrequency = 44100\nchannels = stereo\nsample-type = int16\n[wave]\nfile = " << out
                        << "\n";
    // Both variables are set before the device is opened, so the library reads them when it
    // starts.
    setenv("ALSOFT_DRIVERS", "wave", 1);
    setenv("ALSOFT_CONF", conf.c_str(), 1);

    vantor::gxAudio* audio = vantor::gxAudio::open();
    if (!audio) {
        std::fprintf(stderr, "audio_bench: the wave writer could not be opened\n");
        return 1;
    }
    vantor::gxSound* s = audio->loadSound(wav, false);
    s->setLoop(true);
    std::vector<vantor::gxChannel*> channels;
    double cpu0 = cpuSeconds();
    auto wall0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 32; ++i) {
        // Off-rate pitches make every voice resample.
        s->setPitch(44100 + i * 997 - 16000);
        // Pans run from -1 to 1 in steps of 0.25 and repeat every nine voices; i = 4 is centred.
        s->setPan(float(i % 9) / 4.0f - 1.0f);
        channels.push_back(s->play());
    }
    std::this_thread::sleep_for(std::chrono::seconds(10));
    int playing = 0;
    for (auto* c : channels) playing += c && c->isPlaying();
    double cpu = cpuSeconds() - cpu0;
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    vantor::gxAudio::close(audio);
    std::ifstream written(out, std::ios::binary | std::ios::ate);
    // The size includes any file header. A missing file counts as 0 s.
    double seconds = written ? double(written.tellg()) / (44100.0 * 4) : 0;
    std::printf("channels playing at the end: %d of 32\n", playing);
    std::printf("audio written: %.2f s in %.2f s of wall time\n", seconds, wall);
    // For example, 0.3 s of CPU over 10 s of wall time prints 3.00%.
    std::printf("CPU: %.3f s for %.2f s = %.2f%% of one core (goal under 5%%)\n", cpu, wall, 100.0 * cpu / wall);
    std::system(("rm -rf " + dir).c_str());
    return 0;
}
