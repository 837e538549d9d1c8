// kzStream: the byte stream shared by files and network connections. The
// generic stream commands read and write every stream in one byte format
// (little-endian integers, IEEE single floats, length-prefixed strings, CR LF
// line ends). A stream's handle is its arena address.
#pragma once
#include <cstdint>
#include <string>

#include "core/handles.h"

namespace vantor {

class kzStream {
public:
    kzStream();
    virtual ~kzStream();
    // Copies up to n bytes; the number copied (0 at the end or on failure).
    virtual int read(char* buffer, int n) = 0;
    // Sends or stores the bytes; the number accepted.
    virtual int write(const char* buffer, int n) = 0;
    // Bytes that can be read without waiting.
    virtual int avail() = 0;
    // 0 while more data may come; nonzero at the end or after a failure.
    virtual int eof() = 0;
    // Reads up to a line feed, dropping carriage returns; false when nothing
    // could be read. Streams with a buffer override this to scan it directly.
    virtual bool readLine(std::string& line);
    // Writes a then b (a line and its line end, a length and its bytes); the
    // number of bytes accepted. Streams that send at once override it to send
    // both in one go.
    virtual int writeJoined(const char* a, int na, const char* b, int nb);

    uint32_t handle() const { return Arena::addr(this); }
    // Every stream alive in the process, for handle checks.
    static HandleSet<kzStream>& live();
};

// The live stream behind a handle; ends the program with "Stream does not exist".
kzStream* streamFromHandle(int handle);

// What ReadByte, ReadShort and ReadInt read: `bytes` (1, 2 or 4) little-endian
// bytes; bytes that could not be read stay 0, so a short read gives the low ones.
uint32_t readLittleEndian(kzStream* s, int bytes);
// What ReadString reads: a 32-bit length, then at most that many bytes.
std::string readLengthPrefixed(kzStream* s);

}  // namespace vantor
