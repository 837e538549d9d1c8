// Packets of the session service (see io/session_protocol.md for the layout).
// Every packet is a frame: version byte, kind byte, body length (4 bytes,
// little-endian), body. Decoding checks every field against the bytes that
// are there; a frame or body that does not add up is rejected, never guessed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vantor::session {

constexpr uint8_t kVersion = 1;
constexpr size_t kHeaderSize = 6;
// No packet of the service comes near this; a longer frame is a lie.
constexpr uint32_t kMaxBody = 1u << 20;
constexpr size_t kMaxName = 255;

enum class Kind : uint8_t {
    Hello = 1,      // joiner to host: session name, peer id (0: new), listening port
    Welcome = 2,    // host to joiner: its peer id, the host's id, peers, players
    Refuse = 3,     // host to joiner: no session of that name here
    Peers = 4,      // host to all: the peers in join order
    PlayerAdd = 5,  // a player created on its owner peer
    PlayerDel = 6,  // a player destroyed
    Message = 7,    // a player message payload (from, to, type, text)
    Ping = 8,       // keeps a quiet connection alive
    Query = 9,      // a datagram to the discovery port: which sessions are here?
    Offer = 10,     // a host's answer: session name, port to join at
};

struct PeerInfo {
    uint32_t id = 0;
    uint32_t ip = 0;  // host byte order; 0: the address this peer was reached at
    uint16_t port = 0;
};

struct PlayerInfo {
    uint32_t id = 0;
    uint32_t owner = 0;  // peer id
    std::string name;
};

struct Packet {
    Kind kind = Kind::Ping;
    std::string name;         // Hello, Offer: session name; PlayerAdd: player name
    uint32_t peerId = 0;      // Hello: the joiner's id; Welcome: the joiner's new id
    uint32_t hostId = 0;      // Welcome
    uint16_t port = 0;        // Hello: the joiner's listening port; Offer: the session's
    std::vector<PeerInfo> peers;      // Welcome, Peers
    std::vector<PlayerInfo> players;  // Welcome
    PlayerInfo player;                // PlayerAdd, PlayerDel (id only)
    std::vector<uint8_t> payload;     // Message: at least 9 bytes
};

// The payload of a player message: from, to (0: all), type, text.
constexpr size_t kPayloadHeader = 9;
struct MessageHeader {
    uint32_t from = 0;
    uint32_t to = 0;
    uint8_t type = 0;
};
bool readMessageHeader(const std::vector<uint8_t>& payload, MessageHeader& out);
std::vector<uint8_t> makePayload(uint32_t from, uint32_t to, uint8_t type, const std::string& text);

std::vector<uint8_t> encode(const Packet& p);

enum class Decode { Ok, Incomplete, Bad };
// Takes the first frame of data[0..size): Ok with `used` set to its length,
// Incomplete while more bytes may complete it, Bad for a frame that can never
// be valid (wrong version, unknown kind, lying length or malformed body).
Decode decode(const uint8_t* data, size_t size, Packet& out, size_t& used);

}  // namespace vantor::session
