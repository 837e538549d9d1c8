// Stream throughput from module code on 64 MB files (WriteInt/ReadInt and
// WriteLine/ReadLine), beside cat of the same files in the same run.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/program.h"

namespace fs = std::filesystem;
using vantor::test::runProcess;

namespace {

// Returns the integer right after label in text, or -1 when the label is absent; e.g. "readline ms
// 420" gives 420.
int value(const std::string& text, const std::string& label) {
    size_t p = text.find(label);
    return p == std::string::npos ? -1 : std::stoi(text.substr(p + label.size()));
}

// Best of three timed runs of cat into /dev/null, in milliseconds, shell start included; best
// starts at 1e9 so the first run always replaces it, and the minimum keeps a disturbed run from
// counting.
double catMs(const fs::path& file) {
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        runProcess({"/bin/sh", "-c", "exec cat \"" + file.string() + "\" > /dev/null"});
        best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

}  // namespace

int main() {
    fs::path dir = fs::temp_directory_path() / ("vantor_stream_bench_" + std::to_string(getpid()));
    fs::create_directories(dir);
    // The module runs with the fresh temporary folder as its working directory; the cat timings
    // below read ints.bin, lines.txt and long.txt from that folder.
    auto r = vantor::test::runModule("stream_bench", {.cwd = dir.string(), .timeoutMs = 600000});
    // Only the readline figure is checked; a missing other label reaches row as -1.
    if (r.exitCode != 0 || value(r.err, "readline ms ") < 0) {
        std::printf("the benchmark program failed:\n%s\n", r.err.c_str());
        return 1;
    }
    const double mb = 64.0;
    double catInts = catMs(dir / "ints.bin"), catLines = catMs(dir / "lines.txt"), catLong = catMs(dir / "long.txt");
    auto row = [&](const char* what, int ms, double catRef) {
        // Both rates are 64 MB over the time; e.g. 400 ms gives 160 MB/s, and cat at 100 ms gives
        // 640 MB/s, a ratio of 0.25.
        double rate = mb / (ms / 1000.0), catRate = mb / (catRef / 1000.0);
        std::printf("  %-10s %7d ms %8.1f MB/s   cat %7.1f ms %8.1f MB/s   ratio %.3f\n", what, ms, rate, catRef,
                    catRate, rate / catRate);
    };
    std::printf("64 MB from module code (4-byte ints, then 100-byte lines)\n");
    row("WriteInt", value(r.err, "writeint ms "), catInts);
    row("ReadInt", value(r.err, "readint ms "), catInts);
    row("WriteLine", value(r.err, "writeline ms "), catLines);
    row("ReadLine", value(r.err, "readline ms "), catLines);
    std::printf("64 MB of 4000-byte lines\n");
    row("WriteLine", value(r.err, "writelong ms "), catLong);
    row("ReadLine", value(r.err, "readlong ms "), catLong);
    std::printf("  goal: the line commands at least half of cat's rate\n");
    // Removes the folder and the files the module wrote into it.
    fs::remove_all(dir);
    return 0;
}
