// The compressed body of an ".x" file: after the 16-byte header, a 32-bit
// size of the whole uncompressed file (header included), then blocks of
// (16-bit uncompressed size, 16-bit compressed size, "CK", raw deflate data).
// Each block's deflate data may refer back into the output of the blocks
// before it, which serves as its dictionary.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vantor {

// Inflates the blocks in `data` (everything after the file's header) into
// `out`. False when a size disagrees with the data: a block that runs past the
// end, lacks its "CK", fails to inflate or inflates to other than its declared
// size, or a total that the blocks do not add up to or that is above 256 MiB.
bool inflateXFileBlocks(const uint8_t* data, size_t size, std::vector<uint8_t>& out);

}  // namespace vantor
