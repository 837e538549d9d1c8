// The stream read commands (io/stream.*) on the three kinds of stream that
// implement reading differently: a file (io/file.*, its own buffered
// readLine), a TCP connection whose peer sent the bytes and closed
// (io/tcp.*, its read-ahead buffer), a UDP stream that received them as one
// datagram on loopback (io/udp.*), and a plain in-memory stream that uses
// kzStream's own readLine. The first bytes of the input are a script of
// reads (ReadByte, ReadShort, ReadInt, ReadFloat, ReadString, ReadLine, Eof
// and ReadAvail); the rest is the stream's content. All three must give the
// same values for the same script.
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cpu/arena.h"
#include "fuzz_support.h"
#include "io/file.h"
#include "io/stream.h"
#include "bytes_stream.h"
#include "io/tcp.h"
#include "io/udp.h"

namespace {

using vantor::fuzz::BytesStream;

constexpr size_t kScript = 12;
// What a socket pair holds without a reader; longer content is cut to it.
constexpr size_t kMaxContent = 48 * 1024;

std::vector<std::string> play(vantor::kzStream* s, const uint8_t* script, size_t n) {
    std::vector<std::string> got;
    for (size_t i = 0; i < n; ++i) {
        switch (script[i] % 8) {
        case 0: got.push_back(std::to_string(vantor::readLittleEndian(s, 1))); break;
        case 1: got.push_back(std::to_string(vantor::readLittleEndian(s, 2))); break;
        case 2:
        case 3: got.push_back(std::to_string(vantor::readLittleEndian(s, 4))); break;
        case 4: got.push_back(vantor::readLengthPrefixed(s)); break;
        case 5: {
            std::string line;
            s->readLine(line);
            got.push_back(line);
            break;
        }
        case 6: s->eof(); break;
        default: s->avail(); break;
        }
    }
    return got;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vantor::fuzz::ArenaScan scan;
    using vantor::Arena;
    const size_t scriptSize = std::min(size, kScript);
    const uint8_t* content = data + scriptSize;
    const size_t contentSize = std::min(size - scriptSize, kMaxContent);

    auto* memory = Arena::get().create<BytesStream>(content, contentSize);
    const std::vector<std::string> want = play(memory, data, scriptSize);
    Arena::get().destroy(memory);

    const std::string path = vantor::fuzz::writeTemp("stream.bin", content, contentSize);
    vantor::FileStream* file = vantor::FileStream::open(path, "rb");
    if (!file) std::abort();
    const std::vector<std::string> fromFile = play(file, data, scriptSize);
    Arena::get().destroy(file);

    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) std::abort();
    for (size_t at = 0; at < contentSize;) {
        ssize_t n = ::write(fds[1], content + at, contentSize - at);
        if (n <= 0) std::abort();
        at += static_cast<size_t>(n);
    }
    ::close(fds[1]);  // the peer has said everything
    vantor::TcpStream::readTimeout = 1000;
    auto* tcp = Arena::get().create<vantor::TcpStream>(fds[0], nullptr);
    const std::vector<std::string> fromTcp = play(tcp, data, scriptSize);
    Arena::get().destroy(tcp);

    // One datagram from a second UDP stream to the first, over loopback.
    auto* udp = vantor::UdpStream::create(0);
    auto* sender = vantor::UdpStream::create(0);
    if (!udp || !sender) std::abort();
    sender->write(reinterpret_cast<const char*>(content), static_cast<int>(contentSize));
    sender->send(0x7F000001, udp->localPort());
    if (udp->receive(1000) == 0) std::abort();
    const std::vector<std::string> fromUdp = play(udp, data, scriptSize);
    Arena::get().destroy(udp);
    Arena::get().destroy(sender);

    if (fromFile != want || fromTcp != want || fromUdp != want) std::abort();
    return 0;
}
