// The stream module: the generic stream commands over any kzStream.
#include "io/stream.h"

#include <cstring>
#include <vector>

#include "core/registry.h"
#include "io/modules.h"

namespace vantor {

// Construction calls toHandle and destruction calls remove on the one shared live set, so
// membership follows each stream's lifetime.
kzStream::kzStream() { live().toHandle(this); }
kzStream::~kzStream() { live().remove(this); }

// A function-local static is built on first use, so even the first stream constructed finds the
// set ready.
HandleSet<kzStream>& kzStream::live() {
    static HandleSet<kzStream> set("Stream does not exist");
    return set;
}

// Reads one byte at a time through the virtual read. The line feed ends the line and is not kept,
// and every carriage return is dropped, so "ab\r\n" yields "ab". Bytes are appended to line rather
// than replacing it. A lone "\n" still returns true with nothing added.
bool kzStream::readLine(std::string& line) {
    char c;
    bool any = false;
    while (read(&c, 1) == 1) {
        any = true;
        if (c == '\n') break;
        if (c != '\r') line += c;
    }
    return any;
}

// A part with a length of zero or less is skipped; the result is the sum the two writes accepted.
int kzStream::writeJoined(const char* a, int na, const char* b, int nb) {
    int n = na > 0 ? write(a, na) : 0;
    return n + (nb > 0 ? write(b, nb) : 0);
}

// The handle check guards memory (a made-up handle would be called through), so
// it runs in every mode.
kzStream* streamFromHandle(int handle) { return kzStream::live().fromHandle(static_cast<uint32_t>(handle)); }

// Integers are read into a value that starts at 0, so bytes that could not be
// read stay 0 (a short read gives the low bytes).
uint32_t readLittleEndian(kzStream* s, int bytes) {
    uint8_t b[4] = {0, 0, 0, 0};
    s->read(reinterpret_cast<char*>(b), bytes);
    return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
           static_cast<uint32_t>(b[3]) << 24;
}

// The length prefix is only a promise: the text grows with the bytes actually
// received, in bounded chunks, so a prefix larger than the stream costs nothing
// and the result holds what was really read.
std::string readLengthPrefixed(kzStream* s) {
    char prefix[4];
    if (s->read(prefix, 4) <= 0) return {};
    int32_t n;
    // A length with its top bit set is negative, so the loop is skipped and the text is empty.
    std::memcpy(&n, prefix, 4);
    std::string out;
    constexpr int kChunk = 64 * 1024;
    // With a prefix of 100000 and only 70000 bytes on the stream, the first 65536-byte chunk is
    // read in full and 34464 remain; the second read gets 4464 of them, the short read stops the
    // loop, and the text holds 70000 bytes.
    while (n > 0) {
        int want = n < kChunk ? n : kChunk;
        size_t at = out.size();
        out.resize(at + static_cast<size_t>(want));
        int got = s->read(out.data() + at, want);
        if (got < 0) got = 0;
        out.resize(at + static_cast<size_t>(got));
        if (got < want) break;
        n -= got;
    }
    return out;
}

namespace {

int Eof(int stream) { return streamFromHandle(stream)->eof(); }
int ReadAvail(int stream) { return streamFromHandle(stream)->avail(); }

// Writes the low `bytes` bytes of v, lowest first, so WriteByte with 300 writes 44 (300 mod 256).
void writeLittle(kzStream* s, uint32_t v, int bytes) {
    uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                    static_cast<uint8_t>(v >> 24)};
    s->write(reinterpret_cast<const char*>(b), bytes);
}

// ReadByte and ReadShort give values 0 to 255 and 0 to 65535 with no sign extension, while
// ReadInt's cast turns 0xFFFFFFFF into -1.
int ReadByte(int stream) { return static_cast<int>(readLittleEndian(streamFromHandle(stream), 1)); }
int ReadShort(int stream) { return static_cast<int>(readLittleEndian(streamFromHandle(stream), 2)); }
int ReadInt(int stream) { return static_cast<int>(readLittleEndian(streamFromHandle(stream), 4)); }
float ReadFloat(int stream) {
    uint32_t bits = readLittleEndian(streamFromHandle(stream), 4);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

std::string ReadString(int stream) { return readLengthPrefixed(streamFromHandle(stream)); }

std::string ReadLine(int stream) {
    std::string line;
    streamFromHandle(stream)->readLine(line);
    return line;
}

void WriteByte(int stream, int v) { writeLittle(streamFromHandle(stream), static_cast<uint32_t>(v), 1); }
void WriteShort(int stream, int v) { writeLittle(streamFromHandle(stream), static_cast<uint32_t>(v), 2); }
void WriteInt(int stream, int v) { writeLittle(streamFromHandle(stream), static_cast<uint32_t>(v), 4); }
void WriteFloat(int stream, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    writeLittle(streamFromHandle(stream), bits, 4);
}

// The four-byte little-endian length and the text go through writeJoined, so a stream that
// overrides it sends both in one go.
void WriteString(int stream, const std::string& text) {
    uint32_t n = static_cast<uint32_t>(text.size());
    char prefix[4] = {static_cast<char>(n), static_cast<char>(n >> 8), static_cast<char>(n >> 16),
                      static_cast<char>(n >> 24)};
    streamFromHandle(stream)->writeJoined(prefix, 4, text.data(), static_cast<int>(text.size()));
}

// The CR LF written here is what readLine strips on the other side.
void WriteLine(int stream, const std::string& text) {
    streamFromHandle(stream)->writeJoined(text.data(), static_cast<int>(text.size()), "\r\n", 2);
}

// Copying stops after a read shorter than the buffer, at the source's end, or once the destination
// reports its end, so bytes arriving after a short read are not copied.
void CopyStream(int source, int dest, int bufferSize) {
    kzStream* src = streamFromHandle(source);
    kzStream* dst = streamFromHandle(dest);
    if (bufferSize <= 0 || bufferSize > 1048576) raiseError("Illegal buffer size");
    if (src->eof()) return;
    std::vector<char> buffer(static_cast<size_t>(bufferSize));
    while (true) {
        if (dst->eof()) break;
        int n = src->read(buffer.data(), bufferSize);
        if (n > 0) dst->write(buffer.data(), n);
        if (n < bufferSize || src->eof()) break;
    }
}

}  // namespace

// Each command is registered under its signature string, paired with the function that runs it.
void stream_link() {
    registerCommand("%Eof%stream", &Eof);
    registerCommand("%ReadAvail%stream", &ReadAvail);
    registerCommand("%ReadByte%stream", &ReadByte);
    registerCommand("%ReadShort%stream", &ReadShort);
    registerCommand("%ReadInt%stream", &ReadInt);
    registerCommand("#ReadFloat%stream", &ReadFloat);
    registerCommand("$ReadString%stream", &ReadString);
    registerCommand("$ReadLine%stream", &ReadLine);
    registerCommand("WriteByte%stream%byte", &WriteByte);
    registerCommand("WriteShort%stream%short", &WriteShort);
    registerCommand("WriteInt%stream%int", &WriteInt);
    registerCommand("WriteFloat%stream#float", &WriteFloat);
    registerCommand("WriteString%stream$string", &WriteString);
    registerCommand("WriteLine%stream$string", &WriteLine);
    registerCommand("CopyStream%src_stream%dest_stream%buffer_size=16384", &CopyStream);
}

// Streams belong to the modules that opened them (files, sockets).
bool stream_create() { return true; }
void stream_destroy() {}

}  // namespace vantor
