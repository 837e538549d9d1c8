// The session service's packets (io/session_protocol.*), taken from the bytes
// as a connection's input buffer is parsed: frame after frame while they
// decode, then the verdict on the rest. A decoded packet encodes to a frame
// that decodes again to the same length, and a player message's payload
// header is read as the service reads it. Every prefix of a good frame is
// incomplete, never bad and never good.
#include <cstdlib>

#include "io/session_protocol.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vantor::fuzz::ArenaScan scan;
    using namespace vantor::session;
    size_t at = 0;
    while (at < size) {
        Packet p;
        size_t used = 0;
        const Decode d = decode(data + at, size - at, p, used);
        if (d != Decode::Ok) break;
        if (used < kHeaderSize || used > size - at) std::abort();
        for (size_t cut = 0; cut < used; cut += 1 + cut / 4) {
            Packet q;
            size_t u = 0;
            if (decode(data + at, cut, q, u) != Decode::Incomplete) std::abort();
        }
        if (p.kind == Kind::Message) {
            MessageHeader h;
            readMessageHeader(p.payload, h);
        }
        const std::vector<uint8_t> again = encode(p);
        Packet r;
        size_t u = 0;
        if (decode(again.data(), again.size(), r, u) != Decode::Ok || u != again.size()) std::abort();
        if (encode(r) != again) std::abort();
        at += used;
    }
    return 0;
}
