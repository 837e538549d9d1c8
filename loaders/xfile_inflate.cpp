// The compressed blocks of an ".x" file, inflated with zlib.
#include "loaders/xfile_inflate.h"

#include <zlib.h>

#include <algorithm>

namespace vantor {

namespace {

// Deflate looks back at most this far.
constexpr size_t kWindow = 32768;
// The 16-byte header counts in the declared total.
constexpr uint32_t kHeaderSize = 16;
// The most a compressed file may inflate to.
constexpr size_t kMaxInflated = 256u << 20;

uint16_t u16At(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// One block of raw deflate data, with the last window of `out` as its
// dictionary, appended to `out`; true when it ends after exactly `expected`
// bytes.
bool inflateBlock(const uint8_t* data, size_t size, size_t expected, std::vector<uint8_t>& out) {
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) return false;
    bool ok = true;
    const size_t history = std::min(out.size(), kWindow);
    if (history > 0)
        ok = inflateSetDictionary(&z, out.data() + out.size() - history, static_cast<uInt>(history)) == Z_OK;
    const size_t start = out.size();
    // One byte more than declared, so a block that inflates to more shows.
    out.resize(start + expected + 1);
    if (ok) {
        z.next_in = const_cast<Bytef*>(data);
        z.avail_in = static_cast<uInt>(size);
        z.next_out = out.data() + start;
        z.avail_out = static_cast<uInt>(expected + 1);
        ok = inflate(&z, Z_FINISH) == Z_STREAM_END && z.total_out == expected;
    }
    inflateEnd(&z);
    out.resize(start + expected);
    return ok;
}

}  // namespace

bool inflateXFileBlocks(const uint8_t* data, size_t size, std::vector<uint8_t>& out) {
    out.clear();
    if (size < 4) return false;
    const uint32_t total = static_cast<uint32_t>(data[0] | data[1] << 8 | data[2] << 16) |
                           static_cast<uint32_t>(data[3]) << 24;
    if (total < kHeaderSize) return false;
    const size_t want = total - kHeaderSize;
    // A few bytes of blocks can claim thousands of times their size; a model
    // this large is refused rather than believed.
    if (want > kMaxInflated) return false;
    size_t pos = 4;
    while (pos < size) {
        if (size - pos < 4) return false;
        const size_t expected = u16At(data + pos);
        const size_t packed = u16At(data + pos + 2);
        pos += 4;
        if (packed < 2 || packed > size - pos) return false;
        if (data[pos] != 'C' || data[pos + 1] != 'K') return false;
        if (!inflateBlock(data + pos + 2, packed - 2, expected, out)) return false;
        if (out.size() > want) return false;
        pos += packed;
    }
    return out.size() == want;
}

}  // namespace vantor
