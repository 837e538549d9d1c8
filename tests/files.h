// Whole files for tests that compare what a program wrote.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace vantor::test {

// A folder of its own under /tmp for one test, removed with everything in it
// afterwards.
struct TempDir {
    explicit TempDir(const std::string& stem = "vantor-test") {
        std::string pattern = "/tmp/" + stem + ".XXXXXX";
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~TempDir() {
        if (!path.empty()) std::filesystem::remove_all(path);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string path;
};

// The file's bytes; empty when it cannot be read.
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Compares a 24-bit picture file made by a test with the stored one. The GPU
// may round a shade differently on another processor, so a channel may differ
// by a little and a few edge pixels (one in 200) by more; anything beyond
// that is a fault. With VANTOR_UPDATE_GOLDENS=1 the picture made is stored
// instead (look at it first).
inline ::testing::AssertionResult matchesStoredPicture(const std::filesystem::path& made,
                                                       const std::filesystem::path& stored) {
    namespace fs = std::filesystem;
    if (std::getenv("VANTOR_UPDATE_GOLDENS")) {
        fs::copy_file(made, stored, fs::copy_options::overwrite_existing);
        return ::testing::AssertionSuccess();
    }
    const std::string got = readFile(made.string()), want = readFile(stored.string());
    if (got.size() != want.size() || got.size() <= 54)
        return ::testing::AssertionFailure() << made << " has " << got.size() << " bytes, " << stored << " "
                                             << want.size();
    size_t pixels = (got.size() - 54) / 3, far = 0;
    int worst = 0;
    for (size_t i = 54; i + 2 < got.size(); i += 3) {
        int d = 0;
        for (int c = 0; c < 3; ++c)
            d = std::max(d, std::abs(static_cast<int>(static_cast<uint8_t>(got[i + c])) -
                                     static_cast<int>(static_cast<uint8_t>(want[i + c]))));
        worst = std::max(worst, d);
        if (d > 4) ++far;
    }
    if (far <= pixels / 200) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixels differing by more than 4: " << far << " (worst " << worst
                                         << "); the picture made is " << made;
}

}  // namespace vantor::test
