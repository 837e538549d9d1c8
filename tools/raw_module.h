// Writer for hand-described module images, used by tests that need modules a
// compiler would never produce (lying sizes and counts, bad offsets, truncation).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vantor {

// Builds a module image from a text description, one directive per line; `#`
// starts a comment. Directives:
//   code HEX...        append bytes to the code block (hex pairs, blanks allowed)
//   sym NAME OFFSET    symbol definition
//   rel NAME OFFSET    relative fixup
//   abs NAME OFFSET    absolute fixup
//   codesize N         write N as the code size instead of the real one
//   symcount N         write N as the symbol count instead of the real one
//   relcount N         same for the relative fixup count
//   abscount N         same for the absolute fixup count
//   append HEX...      raw bytes after the last section
//   truncate N         cut the finished image to N bytes
// Numbers are decimal or 0x hex, optionally negative; values up to 0xffffffff are
// written as their 32-bit pattern. NAME is one word; "" stands for an empty name.
// code, sym, rel, abs and append accumulate in order; the others may appear once.
// Throws std::runtime_error naming the line for any mistake in the text.
std::vector<uint8_t> buildRawModule(const std::string& text);

}  // namespace vantor
