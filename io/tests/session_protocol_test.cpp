// Session packets: what is encoded decodes to the same fields, and frames
// that are cut, lie about their lengths or are not ours are rejected.
#include <gtest/gtest.h>

#include "io/session_protocol.h"

using namespace vantor::session;

namespace {

using Bytes = std::vector<uint8_t>;

// A frame with the given header fields around `body`.
Bytes frame(uint8_t version, uint8_t kind, uint32_t length, const Bytes& body) {
    // The header is the version byte, the kind byte, then the 32-bit length low byte first, so
    // length 0x01020304 gives 04 03 02 01. The length is written as given and is not taken from
    // the body, which lets cases claim a length the body does not have.
    Bytes b{version, kind, static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
            static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 24)};
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// A well-formed header: the current version, and the body's real size as the length.
Bytes frame(Kind kind, const Bytes& body) {
    return frame(kVersion, static_cast<uint8_t>(kind), static_cast<uint32_t>(body.size()), body);
}

// Decodes from the start of the whole buffer, and `used` receives the bytes that one frame took.
Decode decodeAll(const Bytes& b, Packet& p, size_t& used) { return decode(b.data(), b.size(), p, used); }

TEST(SessionProtocol, PacketsSurviveTheRoundTrip) {
    Packet welcome;
    welcome.kind = Kind::Welcome;
    welcome.peerId = 3;
    welcome.hostId = 1;
    // The third peer has a nonzero ip and the largest 16-bit port, and both are checked after
    // decoding.
    welcome.peers = {{1, 0, 29310}, {2, 0x7f000001, 40000}, {3, 0x0a000002, 65535}};
    // The second player's name is empty, so a zero-length name must encode and decode without
    // failing the frame.
    welcome.players = {{0x100001, 1, "Hana"}, {0x200001, 2, ""}};
    Packet hello;
    hello.kind = Kind::Hello;
    hello.name = "arena";
    hello.peerId = 7;
    hello.port = 1234;
    Packet message;
    message.kind = Kind::Message;
    // The std::string is built with an explicit length of 4 so that the embedded NUL and the 0xff
    // byte stay in it. A plain literal would stop at the NUL.
    message.payload = makePayload(0x100001, 0, 44, std::string("a\0\xffz", 4));

    // Two frames are put back to back, so decode must stop at the first frame's end and not read
    // into the second.
    Bytes two = encode(welcome);
    Bytes second = encode(hello);
    two.insert(two.end(), second.begin(), second.end());
    Packet p;
    size_t used = 0;
    ASSERT_EQ(decodeAll(two, p, used), Decode::Ok);
    EXPECT_EQ(used, two.size() - second.size());  // the first frame only
    EXPECT_EQ(p.peerId, 3u);
    EXPECT_EQ(p.hostId, 1u);
    ASSERT_EQ(p.peers.size(), 3u);
    EXPECT_EQ(p.peers[2].ip, 0x0a000002u);
    EXPECT_EQ(p.peers[2].port, 65535);
    ASSERT_EQ(p.players.size(), 2u);
    EXPECT_EQ(p.players[0].name, "Hana");
    EXPECT_EQ(p.players[1].owner, 2u);
    // Starts where the first frame ended and reuses the same Packet, so each field checked below
    // must come from the Hello frame.
    ASSERT_EQ(decode(two.data() + used, second.size(), p, used), Decode::Ok);
    EXPECT_EQ(p.kind, Kind::Hello);
    EXPECT_EQ(p.name, "arena");
    EXPECT_EQ(p.peerId, 7u);
    EXPECT_EQ(p.port, 1234);

    Bytes m = encode(message);
    ASSERT_EQ(decodeAll(m, p, used), Decode::Ok);
    MessageHeader h;
    ASSERT_TRUE(readMessageHeader(p.payload, h));
    EXPECT_EQ(h.from, 0x100001u);
    EXPECT_EQ(h.to, 0u);
    EXPECT_EQ(h.type, 44);
    // The bytes after the payload header are the four given ones, NUL and 0xff included.
    EXPECT_EQ(Bytes(p.payload.begin() + kPayloadHeader, p.payload.end()), (Bytes{'a', 0, 0xff, 'z'}));
    // The payload starts with the little-endian from id.
    EXPECT_EQ(Bytes(p.payload.begin(), p.payload.begin() + 4), (Bytes{1, 0, 0x10, 0}));
}

TEST(SessionProtocol, CutFramesWaitForMoreBytes) {
    Packet hello;
    hello.kind = Kind::Hello;
    hello.name = "arena";
    Bytes whole = encode(hello);
    Packet p;
    size_t used = 0;
    // Each strict prefix must report Incomplete and never Bad or Ok. This includes zero bytes and
    // a prefix that holds only part of the header.
    for (size_t n = 0; n < whole.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(decode(whole.data(), n, p, used), Decode::Incomplete);
    }
}

TEST(SessionProtocol, MalformedFramesAreRejected) {
    // A PlayerAdd body that ends with a one-byte length of 3 and three name bytes. Cutting its
    // last byte below leaves the name one byte short.
    const Bytes player{1, 0, 0, 0, 2, 0, 0, 0, 3, 'A', 'n', 'n'};
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"version 0", frame(0, 8, 0, {})},
        {"version 2, seen in the first byte", {2}},
        {"kind 0", frame(kVersion, 0, 0, {})},
        {"kind 11", frame(kVersion, 11, 0, {})},
        {"offer of port 0", frame(Kind::Offer, {1, 'a', 0, 0})},
        {"kind 255, seen before the length", {kVersion, 255}},
        {"length over the limit", frame(kVersion, 7, kMaxBody + 1, {})},
        {"length 4 GB", frame(kVersion, 7, 0xffffffffu, {})},
        {"ping with a body", frame(Kind::Ping, {0})},
        {"hello name longer than the body", frame(Kind::Hello, {10, 'a', 'b'})},
        {"hello without its port", frame(Kind::Hello, {1, 'a', 0, 0, 0, 0, 5})},
        {"hello with bytes left over", frame(Kind::Hello, {1, 'a', 0, 0, 0, 0, 5, 0, 9})},
        {"player id 0", frame(Kind::PlayerAdd, {0, 0, 0, 0, 2, 0, 0, 0, 0})},
        {"player name cut", frame(Kind::PlayerAdd, Bytes(player.begin(), player.end() - 1))},
        {"player removal of id 0", frame(Kind::PlayerDel, {0, 0, 0, 0})},
        {"message shorter than its header", frame(Kind::Message, {1, 0, 0, 0, 0, 0, 0, 0})},
        {"peer count the body cannot hold", frame(Kind::Peers, {0xff, 0xff, 1, 0, 0, 0})},
        {"peer id 0", frame(Kind::Peers, {1, 0, 0, 0, 0, 0, 1, 0, 0, 0x7f, 5, 0})},
        {"welcome to peer 0", frame(Kind::Welcome, {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0})},
        {"welcome player count too big", frame(Kind::Welcome, {2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 9, 0})},
    };
    // Each case must be Bad. Some are only one or two bytes long, so these must be rejected from
    // the header bytes before the length arrives.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Packet p;
        size_t used = 0;
        EXPECT_EQ(decodeAll(c.bytes, p, used), Decode::Bad);
    }
}

TEST(SessionProtocol, ShortPayloadsHaveNoHeader) {
    MessageHeader h;
    // Eight bytes are too few for a message header, while nine zero bytes read as one.
    EXPECT_FALSE(readMessageHeader(Bytes{1, 2, 3, 4, 5, 6, 7, 8}, h));
    EXPECT_TRUE(readMessageHeader(Bytes(9, 0), h));
}

}  // namespace
