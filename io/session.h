// The session service behind the multiplay commands: one machine hosts a
// named session, others join it by name at the host's address. Peers form a
// star around the host over TCP: every reliable packet goes to the host, which
// keeps the peer and player lists and relays messages. Unreliable messages go
// as UDP datagrams straight to the peer that owns the addressed player (to
// every peer for "all"). A service thread does all socket work; the commands
// only queue packets and take events. When the host's connection drops, the
// first remaining peer in join order becomes the host and the others
// reconnect to it; a peer left with nobody to reach loses the session. The
// packets are described in io/session_protocol.md.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "io/session_protocol.h"

namespace vantor::session {

struct Event {
    enum Type { PlayerCreated, PlayerDestroyed, BecameHost, SessionLost, Message } type = Message;
    uint32_t id = 0;               // the player created or destroyed
    std::string name;              // the created player's name
    std::vector<uint8_t> payload;  // Message: from, to, type, text
};

// The port a session is hosted on and joined at when the address names none:
// VANTOR_SESSION_PORT, else 29310.
int defaultPort();
// How long a silent peer is waited for: VANTOR_SESSION_KEEPALIVE in
// milliseconds, else 5000.
int keepAliveMs();

// The port hosts answer session queries on: VANTOR_SESSION_DISCOVERY_PORT,
// else 29311.
int discoveryPort();

struct FoundSession {
    std::string name;
    std::string address;  // "a.b.c.d:port"
};
// The sessions hosted on the local network (and this machine) that answer a
// broadcast query within `waitMs`, each once, in order of answer.
std::vector<FoundSession> findSessions(int waitMs);

class Service {
public:
    // Null when the port cannot be listened on.
    static std::unique_ptr<Service> host(const std::string& name, int port);
    // `address` is "host" or "host:port". Null when nobody answers at the
    // address within the keep-alive time or it has no session of that name.
    static std::unique_ptr<Service> join(const std::string& name, const std::string& address);
    ~Service();
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    bool isHost() const;
    // Every player of the session, in order of creation.
    std::vector<PlayerInfo> players() const;
    // A new player of this machine; its id, or 0 when the session is lost.
    uint32_t createPlayer(const std::string& name);
    bool destroyPlayer(uint32_t id);
    // Sends a payload from a player of this machine; false when `from` is
    // not one, `to` (not 0) is not a player or the session is lost.
    bool send(const std::vector<uint8_t>& payload, bool reliable);
    // Takes the oldest event; false when none is waiting.
    bool nextEvent(Event& out);

    struct State;

private:
    explicit Service(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace vantor::session
