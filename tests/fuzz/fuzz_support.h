// What the fuzz targets share: a private folder for readers that take a path,
// and quiet file writes into it. Each target is one LLVMFuzzerTestOneInput
// (and an optional LLVMFuzzerInitialize); the fuzz build links libFuzzer's
// main, the normal builds the replay main of replay_main.cpp.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace vantor::fuzz {

// A folder of this process's own under $TMPDIR (or /tmp), made at first use
// and removed at exit.
const std::string& tempDir();

// Writes the bytes to tempDir()/name (replacing what was there) and returns
// the file's path. Ends the process when the file cannot be written: a target
// that cannot hand its input over would only pretend to fuzz.
std::string writeTemp(const std::string& name, const uint8_t* data, size_t size);

// The arena lies outside the heap, and objects the runtime keeps there
// (canvases, fonts, streams, entities' records) hold the only pointers to heap
// blocks of theirs. Made first in a run, this tells the leak checker, when the
// run ends, to look into the arena up to what has been handed out so far, so
// those blocks do not count as leaked. (Scanning the whole reserved arena
// would touch a gigabyte at every check.) Nothing without a sanitizer.
struct ArenaScan {
    ~ArenaScan();
};

}  // namespace vantor::fuzz
