// Encoding and checked decoding of session packets.
#include "io/session_protocol.h"

namespace vantor::session {

namespace {

// Builds bytes in little-endian order: u16 writes the low byte first and u32 the low half first,
// so u32(0x01020304) appends 04 03 02 01, the order Reader reads back.
class Writer {
public:
    void u8(uint8_t v) { bytes.push_back(v); }
    void u16(uint16_t v) {
        u8(static_cast<uint8_t>(v));
        u8(static_cast<uint8_t>(v >> 8));
    }
    void u32(uint32_t v) {
        u16(static_cast<uint16_t>(v));
        u16(static_cast<uint16_t>(v >> 16));
    }
    // A string goes out as one length byte, then at most kMaxName (255) bytes, so the length
    // always fits its byte; a 300-byte name is sent as its first 255 bytes.
    void str(const std::string& s) {
        size_t n = s.size() < kMaxName ? s.size() : kMaxName;
        u8(static_cast<uint8_t>(n));
        bytes.insert(bytes.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
    }
    std::vector<uint8_t> bytes;
};

// Reads fields from a body; any read past the end sets `bad` and yields zeros.
class Reader {
public:
    Reader(const uint8_t* d, size_t n) : data(d), size(n) {}
    // Comparing what is left (size - pos) with n cannot overflow for a huge n. Once bad is set,
    // every later read fails too, so a decoder can read all fields and check bad once at the end.
    bool take(size_t n) {
        if (bad || size - pos < n) {
            bad = true;
            return false;
        }
        pos += n;
        return true;
    }
    uint8_t u8() { return take(1) ? data[pos - 1] : 0; }
    uint16_t u16() { return take(2) ? static_cast<uint16_t>(data[pos - 2] | data[pos - 1] << 8) : 0; }
    uint32_t u32() {
        uint32_t lo = u16();
        uint32_t hi = u16();
        return lo | hi << 16;
    }
    // A length byte, then that many bytes; a length past the end of the body sets bad and gives an
    // empty string.
    std::string str() {
        size_t n = u8();
        if (!take(n)) return {};
        return std::string(reinterpret_cast<const char*>(data + pos - n), n);
    }
    size_t left() const { return size - pos; }
    // A body is accepted only when no read overran and every byte was consumed, so trailing bytes
    // make a packet Bad.
    bool done() const { return !bad && pos == size; }
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
    bool bad = false;
};

// A count of two bytes, then ten bytes per peer: id 4, ip 4, port 2.
void writePeers(Writer& w, const std::vector<PeerInfo>& peers) {
    w.u16(static_cast<uint16_t>(peers.size()));
    for (const PeerInfo& p : peers) {
        w.u32(p.id);
        w.u32(p.ip);
        w.u16(p.port);
    }
}

bool readPeers(Reader& r, std::vector<PeerInfo>& peers) {
    size_t n = r.u16();
    // Each peer needs ten bytes, so a larger count cannot be real. With count 3 and 25 bytes left,
    // 30 > 25 rejects it before up to 65535 entries are pushed.
    if (n * 10 > r.left()) return false;  // a count the body cannot hold
    for (size_t i = 0; i < n; ++i) {
        PeerInfo p;
        p.id = r.u32();
        p.ip = r.u32();
        p.port = r.u16();
        // A zero peer id rejects the whole list.
        if (p.id == 0) return false;
        peers.push_back(p);
    }
    return !r.bad;
}

// The values 1 to 10 are exactly those of Kind, Hello through Offer.
bool knownKind(uint8_t k) { return k >= 1 && k <= 10; }

// Fills the kind's fields; the final done() rejects a read past the end as well as leftover bytes.
bool readBody(Kind kind, Reader& r, Packet& p) {
    switch (kind) {
    case Kind::Hello:
        p.name = r.str();
        p.peerId = r.u32();
        p.port = r.u16();
        break;
    case Kind::Welcome: {
        p.peerId = r.u32();
        p.hostId = r.u32();
        if (!readPeers(r, p.peers)) return false;
        size_t n = r.u16();
        // Each player takes at least nine bytes (id, owner, name length byte), which bounds the
        // count as in readPeers.
        if (n * 9 > r.left()) return false;
        for (size_t i = 0; i < n && !r.bad; ++i) {
            PlayerInfo pl;
            pl.id = r.u32();
            pl.owner = r.u32();
            pl.name = r.str();
            if (pl.id == 0) return false;
            p.players.push_back(pl);
        }
        if (p.peerId == 0 || p.hostId == 0) return false;
        break;
    }
    case Kind::Peers:
        if (!readPeers(r, p.peers)) return false;
        break;
    case Kind::PlayerAdd:
        p.player.id = r.u32();
        p.player.owner = r.u32();
        p.player.name = r.str();
        if (p.player.id == 0) return false;
        break;
    case Kind::PlayerDel:
        p.player.id = r.u32();
        if (p.player.id == 0) return false;
        break;
    case Kind::Message:
        // The payload is the rest of the body and must hold the nine-byte header; pos jumps to the
        // end so done() holds.
        if (r.left() < kPayloadHeader) return false;
        p.payload.assign(r.data + r.pos, r.data + r.size);
        r.pos = r.size;
        break;
    case Kind::Offer:
        p.name = r.str();
        p.port = r.u16();
        if (p.port == 0) return false;
        break;
    // These kinds carry no body; any body byte makes done() fail.
    case Kind::Refuse:
    case Kind::Ping:
    case Kind::Query:
        break;
    }
    return r.done();
}

}  // namespace

// Reads only the first nine bytes and fails only when the payload is shorter; the text after them
// is ignored.
bool readMessageHeader(const std::vector<uint8_t>& payload, MessageHeader& out) {
    Reader r(payload.data(), payload.size());
    out.from = r.u32();
    out.to = r.u32();
    out.type = r.u8();
    return !r.bad;
}

// Nine header bytes, then the text with no length, since it runs to the end of the payload: from
// 5, to 0, type 2, text "hi" gives eleven bytes.
std::vector<uint8_t> makePayload(uint32_t from, uint32_t to, uint8_t type, const std::string& text) {
    Writer w;
    w.u32(from);
    w.u32(to);
    w.u8(type);
    w.bytes.insert(w.bytes.end(), text.begin(), text.end());
    return std::move(w.bytes);
}

// The body is built first so its length is known for the six-byte frame header placed before it; a
// Ping encodes to six bytes with length 0.
std::vector<uint8_t> encode(const Packet& p) {
    Writer body;
    switch (p.kind) {
    case Kind::Hello:
        body.str(p.name);
        body.u32(p.peerId);
        body.u16(p.port);
        break;
    case Kind::Welcome:
        body.u32(p.peerId);
        body.u32(p.hostId);
        writePeers(body, p.peers);
        body.u16(static_cast<uint16_t>(p.players.size()));
        for (const PlayerInfo& pl : p.players) {
            body.u32(pl.id);
            body.u32(pl.owner);
            body.str(pl.name);
        }
        break;
    case Kind::Peers:
        writePeers(body, p.peers);
        break;
    case Kind::PlayerAdd:
        body.u32(p.player.id);
        body.u32(p.player.owner);
        body.str(p.player.name);
        break;
    case Kind::PlayerDel:
        body.u32(p.player.id);
        break;
    case Kind::Message:
        body.bytes = p.payload;
        break;
    case Kind::Offer:
        body.str(p.name);
        body.u16(p.port);
        break;
    case Kind::Refuse:
    case Kind::Ping:
    case Kind::Query:
        break;
    }
    Writer frame;
    frame.u8(kVersion);
    frame.u8(static_cast<uint8_t>(p.kind));
    frame.u32(static_cast<uint32_t>(body.bytes.size()));
    frame.bytes.insert(frame.bytes.end(), body.bytes.begin(), body.bytes.end());
    return std::move(frame.bytes);
}

Decode decode(const uint8_t* data, size_t size, Packet& out, size_t& used) {
    // Version and kind are judged as soon as they arrive.
    if (size >= 1 && data[0] != kVersion) return Decode::Bad;
    if (size >= 2 && !knownKind(data[1])) return Decode::Bad;
    if (size < kHeaderSize) return Decode::Incomplete;
    Reader head(data + 2, 4);
    uint32_t length = head.u32();
    // An oversized length is Bad at once instead of Incomplete, so a caller does not keep waiting
    // for a body that could never be accepted.
    if (length > kMaxBody) return Decode::Bad;
    // size is at least kHeaderSize here, so the subtraction cannot wrap.
    if (size - kHeaderSize < length) return Decode::Incomplete;
    // Clears out, so fields left over from an earlier packet never survive into this one.
    out = Packet{};
    out.kind = static_cast<Kind>(data[1]);
    Reader body(data + kHeaderSize, length);
    if (!readBody(out.kind, body, out)) return Decode::Bad;
    // used is set only on Ok; after Bad or Incomplete it keeps its old value.
    used = kHeaderSize + length;
    return Decode::Ok;
}

}  // namespace vantor::session
