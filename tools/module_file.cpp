// Encoding and decoding of the module image, and whole-file read/write helpers.
// All integers are 32-bit little-endian.
#include "tools/module_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace vantor {

namespace {

// Stores the value low byte first, going through uint32_t so negative values keep their bit
// pattern: 0x01020304 appends 04 03 02 01, and -1 appends ff ff ff ff.
void putInt32(std::vector<uint8_t>& out, int32_t value) {
    uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Writes the entry count, then for each entry its name bytes, a NUL and the offset. For example,
// {"ab", 8} becomes 61 62 00 08 00 00 00.
void putEntries(std::vector<uint8_t>& out, const std::vector<ModuleEntry>& entries) {
    putInt32(out, static_cast<int32_t>(entries.size()));
    for (const ModuleEntry& e : entries) {
        out.insert(out.end(), e.name.begin(), e.name.end());
        out.push_back(0);
        putInt32(out, e.offset);
    }
}

// Sequential reader over the image that throws instead of running past the end.
class Cursor {
public:
    // Keeps a reference to the image, so the vector must outlive the cursor. Reading starts at
    // byte 0.
    explicit Cursor(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}

    // Rebuilds a little-endian word, the inverse of putInt32. `what` only names the field in the
    // error message.
    int32_t int32(const char* what) {
        need(4, what);
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= uint32_t(bytes_[pos_ + i]) << (8 * i);
        pos_ += 4;
        return static_cast<int32_t>(v);
    }

    // Scans forward to the next NUL. The returned string excludes it and the position moves one
    // past it, so an empty name is a lone NUL byte. A name with no NUL before the end of the image
    // fails.
    std::string name(const char* what) {
        size_t end = pos_;
        while (end < bytes_.size() && bytes_[end] != 0) ++end;
        if (end == bytes_.size()) fail(std::string("unterminated name in ") + what);
        std::string s(bytes_.begin() + pos_, bytes_.begin() + end);
        pos_ = end + 1;
        return s;
    }

    // Copies exactly n bytes after need() has confirmed that they exist.
    std::vector<uint8_t> block(size_t n, const char* what) {
        need(n, what);
        std::vector<uint8_t> v(bytes_.begin() + pos_, bytes_.begin() + pos_ + n);
        pos_ += n;
        return v;
    }

    bool atEnd() const { return pos_ == bytes_.size(); }
    size_t position() const { return pos_; }

    // Reports the byte position where reading stopped, which lets a malformed image be located.
    [[noreturn]] void fail(const std::string& message) const {
        throw std::runtime_error("module: " + message + " (at byte " + std::to_string(pos_) + ")");
    }

private:
    // Compares n against the remaining byte count instead of computing pos_ + n. Every advance is
    // checked, so pos_ never passes the size and the subtraction cannot wrap, even for a lying
    // code size near 0x7fffffff.
    void need(size_t n, const char* what) const {
        if (bytes_.size() - pos_ < n) fail(std::string("truncated ") + what);
    }

    const std::vector<uint8_t>& bytes_;
    size_t pos_ = 0;
};

// Entries are appended one at a time with no reserve. A huge but non-negative count therefore
// fails at the first missing byte, not at allocation.
std::vector<ModuleEntry> readEntries(Cursor& in, const char* what) {
    int32_t count = in.int32(what);
    if (count < 0) in.fail(std::string("negative ") + what + " count");
    std::vector<ModuleEntry> entries;
    for (int32_t i = 0; i < count; ++i) {
        ModuleEntry e;
        e.name = in.name(what);
        e.offset = in.int32(what);
        entries.push_back(std::move(e));
    }
    return entries;
}

}  // namespace

// The section order here must match the order that decodeModule reads back.
std::vector<uint8_t> encodeModule(const ModuleFile& module) {
    std::vector<uint8_t> out;
    putInt32(out, static_cast<int32_t>(module.code.size()));
    out.insert(out.end(), module.code.begin(), module.code.end());
    putEntries(out, module.symbols);
    putEntries(out, module.relativeFixups);
    putEntries(out, module.absoluteFixups);
    return out;
}

ModuleFile decodeModule(const std::vector<uint8_t>& bytes) {
    Cursor in(bytes);
    ModuleFile module;
    // The size is read as signed, so values of 0x80000000 and above show up as negative and are
    // rejected before the cast to size_t.
    int32_t codeSize = in.int32("code size");
    if (codeSize < 0) in.fail("negative code size");
    module.code = in.block(static_cast<size_t>(codeSize), "code block");
    module.symbols = readEntries(in, "symbol");
    module.relativeFixups = readEntries(in, "relative fixup");
    module.absoluteFixups = readEntries(in, "absolute fixup");
    // Leftover bytes are an error, so a valid image has exactly one length.
    if (!in.atEnd()) in.fail("unexpected bytes after the last section");
    return module;
}

// Binary mode keeps bytes untranslated, and istreambuf_iterator takes the whole file, including
// NUL bytes.
std::vector<uint8_t> readFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path + ": cannot open: " + std::strerror(errno));
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reaching end of file is the normal way to stop, so only bad() is treated as a read failure.
    if (in.bad()) throw std::runtime_error(path + ": read error");
    return bytes;
}

// Truncation replaces any previous contents instead of leaving a longer tail.
void writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error(path + ": cannot create: " + std::strerror(errno));
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes buffered data. A write failure may only surface then, which is why the check
    // follows the close.
    out.close();
    if (!out) throw std::runtime_error(path + ": write error");
}

}  // namespace vantor
