// The session service: listening sockets, the connections to the host or from
// the peers, the service thread, the player list and the event queue.
#include "io/session.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

namespace vantor::session {

namespace {

using Clock = std::chrono::steady_clock;

// Reads a positive integer from the environment. An unset, empty, non-numeric, zero or negative
// value gives the fallback, so "0" or "-5" can't turn a setting off.
int envInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    if (!v || !*v) return fallback;
    int n = std::atoi(v);
    return n > 0 ? n : fallback;
}

// Keeps the other file status flags and adds O_NONBLOCK, so reads and writes on the socket return
// EAGAIN instead of waiting.
void setNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Turns off Nagle's algorithm so that small packets such as pings and Hellos leave at once instead
// of being held back.
void noDelay(int fd) {
    int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// Takes ip and port in host byte order and converts both to network order here, so callers never
// convert them first.
sockaddr_in addressOf(uint32_t ip, int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(ip);
    a.sin_port = htons(static_cast<uint16_t>(port));
    return a;
}

// Judged by the top octet of a host-order address: 0x7F000001 shifts down to 127 and counts as
// loopback.
bool isLoopback(uint32_t ip) { return (ip >> 24) == 127; }

// A Welcome counts its players in 16 bits.
constexpr size_t kMaxPlayers = 60000;

// A TCP listener and a UDP socket on the same port (0: any free one).
bool openListeners(int port, int& tcp, int& udp, uint16_t& bound) {
    // With port 0 the kernel picks a free TCP port, but that port may already be in use for UDP,
    // so the pair is tried again, up to 20 times.
    for (int attempt = 0; attempt < 20; ++attempt) {
        tcp = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int on = 1;
        ::setsockopt(tcp, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        // getsockname writes the bound port back into a, so the UDP socket below binds exactly the
        // port the TCP listener got.
        sockaddr_in a = addressOf(INADDR_ANY, port);
        socklen_t len = sizeof a;
        if (tcp < 0 || ::bind(tcp, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(tcp, 16) != 0 ||
            ::getsockname(tcp, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
            if (tcp >= 0) ::close(tcp);
            return false;
        }
        udp = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (udp >= 0 && ::bind(udp, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
            // On success both sockets stay open and belong to the caller.
            bound = ntohs(a.sin_port);
            setNonBlocking(tcp);
            setNonBlocking(udp);
            return true;
        }
        if (udp >= 0) ::close(udp);
        ::close(tcp);
        if (port != 0) return false;  // a chosen port is taken for UDP
    }
    return false;
}

// A dotted IPv4 literal is tried first, and a name lookup limited to IPv4 only after that. The
// first address found is returned in host byte order.
bool resolve(const std::string& host, uint32_t& ip) {
    in_addr a{};
    if (::inet_pton(AF_INET, host.c_str(), &a) == 1) {
        ip = ntohl(a.s_addr);
        return true;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* list = nullptr;
    if (host.empty() || ::getaddrinfo(host.c_str(), nullptr, &hints, &list) != 0 || !list) return false;
    ip = ntohl(reinterpret_cast<sockaddr_in*>(list->ai_addr)->sin_addr.s_addr);
    ::freeaddrinfo(list);
    return true;
}

}  // namespace

// Each setting comes from its environment variable through envInt, so an unset or invalid value
// falls back to the built-in one.
int defaultPort() { return envInt("VANTOR_SESSION_PORT", 29310); }
int keepAliveMs() { return envInt("VANTOR_SESSION_KEEPALIVE", 5000); }
int discoveryPort() { return envInt("VANTOR_SESSION_DISCOVERY_PORT", 29311); }

// Sends one Query and then collects Offers until waitMs runs out. A waitMs of zero or less returns
// without reading any answer.
std::vector<FoundSession> findSessions(int waitMs) {
    std::vector<FoundSession> found;
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return found;
    int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    Packet query;
    query.kind = Kind::Query;
    std::vector<uint8_t> bytes = encode(query);
    // Broadcast reaches hosts on the local network. Loopback is added so that a host on this
    // machine answers too.
    for (uint32_t to : {static_cast<uint32_t>(INADDR_BROADCAST), static_cast<uint32_t>(INADDR_LOOPBACK)}) {
        sockaddr_in a = addressOf(to, discoveryPort());
        ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        // The remaining time is recomputed on each turn, so the total wait stays within waitMs
        // however many answers arrive.
        int ms = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
        pollfd p{fd, POLLIN, 0};
        if (ms <= 0 || ::poll(&p, 1, ms) != 1) break;
        uint8_t buf[512];
        sockaddr_in from{};
        socklen_t len = sizeof from;
        ssize_t n = ::recvfrom(fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
        Packet offer;
        size_t used = 0;
        // A datagram that is not exactly one well-formed Offer is skipped, and the wait goes on.
        if (n <= 0 || decode(buf, static_cast<size_t>(n), offer, used) != Decode::Ok ||
            used != static_cast<size_t>(n) || offer.kind != Kind::Offer)
            continue;
        char ip[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &from.sin_addr, ip, sizeof ip);
        // The address pairs the sender's IP with the port named in the Offer. That is the
        // session's TCP port, not the discovery port the answer came from.
        FoundSession s{offer.name, std::string(ip) + ":" + std::to_string(offer.port)};
        // One host answers both queries when it is on this machine.
        bool seen = false;
        for (const FoundSession& f : found) seen = seen || (f.name == s.name && f.address == s.address);
        if (!seen) found.push_back(s);
    }
    ::close(fd);
    return found;
}

// One TCP stream with its own unparsed input and unsent output. At a host it links to a joiner; at
// a client it links to the host.
struct Connection {
    int fd = -1;
    uint32_t peer = 0;  // 0 until a joiner has said hello
    uint32_t ip = 0;
    bool connecting = false;  // a connect to a new host still under way
    bool dead = false;
    // Set after a Refuse is queued. writeTo marks the connection dead once out has drained.
    bool closeWhenSent = false;
    std::vector<uint8_t> in, out;
    // heard is when bytes last arrived and drives the timeout. sent is when a packet was last
    // queued and drives the pings.
    Clock::time_point heard, sent;
};

struct Service::State {
    mutable std::mutex mutex;
    std::string name;
    uint32_t self = 0;
    uint32_t hostId = 0;
    uint32_t hostIp = 0;  // the address the host was reached at
    bool lost = false;
    int listener = -1, udp = -1;
    int discovery = -1;  // a host answers session queries here
    uint16_t port = 0;
    // Counts this machine's players. Each new id takes ++nextPlayer as its low 20 bits, so the
    // counter stays below 2^20 - 1.
    uint32_t nextPlayer = 0;
    std::vector<PeerInfo> peers;  // in join order, this machine included
    std::vector<PlayerInfo> players;
    std::vector<Connection> conns;  // a client: the one to the host
    std::deque<Event> events;
    Clock::time_point rejoinDeadline{};  // a new host waits this long for the others
    std::chrono::milliseconds keepAlive{5000};
    // A self-pipe: one byte written to wake[1] makes the poll in run return early, so new output
    // leaves without waiting for the 50 ms timeout.
    int wake[2] = {-1, -1};
    std::atomic<bool> stop{false};
    std::thread thread;

    // Hosting is derived from hostId and not stored, so it follows hostId when the host changes.
    bool hosting() const { return hostId == self; }
    PeerInfo* peer(uint32_t id) {
        for (PeerInfo& p : peers)
            if (p.id == id) return &p;
        return nullptr;
    }
    PlayerInfo* player(uint32_t id) {
        for (PlayerInfo& p : players)
            if (p.id == id) return &p;
        return nullptr;
    }
    // Peer id 0 marks a connection that hasn't said hello yet, so looking up 0 never matches one.
    Connection* connTo(uint32_t peerId) {
        for (Connection& c : conns)
            if (!c.dead && c.peer == peerId && peerId != 0) return &c;
        return nullptr;
    }

    // Only appends to the output buffer. The bytes leave when writeTo runs, either from flushAll
    // or from the service loop on POLLOUT.
    void queue(Connection& c, const Packet& p) {
        std::vector<uint8_t> bytes = encode(p);
        c.out.insert(c.out.end(), bytes.begin(), bytes.end());
        c.sent = Clock::now();
    }
    // From a command: what can leave at once leaves from the caller's
    // thread; the service thread is woken for the rest.
    void flushAll() {
        // Connections still connecting are not written to. A dead connection also wakes the
        // thread, so that tick closes it.
        bool waiting = false;
        for (Connection& c : conns) {
            if (!c.connecting && !c.dead && !c.out.empty()) writeTo(c);
            waiting = waiting || !c.out.empty() || c.dead;
        }
        if (waiting) poke();
    }
    void poke() {
        char b = 1;
        [[maybe_unused]] ssize_t n = ::write(wake[1], &b, 1);
    }
    // To every identified peer's connection but one.
    void broadcast(const Packet& p, uint32_t except) {
        // An except of 0 reaches every identified peer, since no peer has id 0. Unidentified
        // connections never get broadcasts.
        for (Connection& c : conns)
            if (!c.dead && c.peer != 0 && c.peer != except) queue(c, p);
    }
    Packet peerList() const {
        Packet p;
        p.kind = Kind::Peers;
        p.peers = peers;
        return p;
    }
    // The host's own entry carries address 0: "where you reached me".
    Packet welcome(uint32_t to) const {
        // Also tells the joiner its own peer id and who the host is, together with every player
        // known here.
        Packet p;
        p.kind = Kind::Welcome;
        p.peerId = to;
        p.hostId = hostId;
        p.peers = peers;
        for (PeerInfo& q : p.peers)
            if (q.id == self) q.ip = 0;
        p.players = players;
        return p;
    }

    // A client takes the peer list from the host, with addresses it can reach.
    void takePeers(const std::vector<PeerInfo>& list) {
        peers = list;
        for (PeerInfo& q : peers) {
            if (q.ip == 0 || (isLoopback(q.ip) && !isLoopback(hostIp))) q.ip = hostIp;
        }
        // If the host's list lacks this machine, it is added with ip 0, which sendDatagram turns
        // into loopback.
        if (!peer(self)) peers.push_back(PeerInfo{self, 0, port});
    }

    // A duplicate id is ignored, so a player added twice gives a single PlayerCreated event.
    void addPlayer(const PlayerInfo& p) {
        if (player(p.id)) return;
        players.push_back(p);
        events.push_back(Event{Event::PlayerCreated, p.id, p.name, {}});
    }
    // An unknown id is ignored and queues no event.
    void removePlayer(uint32_t id) {
        auto it = std::find_if(players.begin(), players.end(), [&](const PlayerInfo& p) { return p.id == id; });
        if (it == players.end()) return;
        players.erase(it);
        events.push_back(Event{Event::PlayerDestroyed, id, {}, {}});
    }
    // A peer gone: its players leave with it.
    void removePeer(uint32_t id) {
        // The ids are collected first because removePlayer erases from players, which a loop over
        // players could not survive.
        std::vector<uint32_t> gone;
        for (const PlayerInfo& p : players)
            if (p.owner == id) gone.push_back(p.id);
        for (uint32_t pid : gone) {
            removePlayer(pid);
            if (hosting()) {
                Packet del;
                del.kind = Kind::PlayerDel;
                del.player.id = pid;
                // At the host, each removal is broadcast to the remaining peers, skipping the gone
                // peer's own connection if it still exists.
                broadcast(del, id);
            }
        }
        peers.erase(std::remove_if(peers.begin(), peers.end(), [&](const PeerInfo& p) { return p.id == id; }),
                    peers.end());
        if (hosting()) broadcast(peerList(), id);
    }

    // The host's connection is gone: the first remaining peer in join order
    // takes over; with nobody else left the session is lost.
    void hostGone() {
        // hostId is cleared before removePeer, so hosting() is false and nothing is broadcast for
        // the old host's players.
        uint32_t old = hostId;
        hostId = 0;
        removePeer(old);
        // peers still holds this machine, so a single entry means nobody else remains.
        if (peers.size() <= 1) {
            lost = true;
            events.push_back(Event{Event::SessionLost, 0, {}, {}});
            return;
        }
        // The successor is the peer with the lowest id. Every remaining peer picks the same one
        // from the same list without talking to the others.
        const PeerInfo next = *std::min_element(
            peers.begin(), peers.end(), [](const PeerInfo& a, const PeerInfo& b) { return a.id < b.id; });
        hostId = next.id;
        // When this machine takes over, the others get keepAlive to reconnect before tick drops
        // them. Discovery is reopened so the session can be found again.
        if (next.id == self) {
            rejoinDeadline = Clock::now() + keepAlive;
            openDiscovery();
            events.push_back(Event{Event::BecameHost, 0, {}, {}});
            return;
        }
        // From here on, takePeers rewrites zero and loopback entries against the new host's
        // address.
        hostIp = next.ip;
        Connection c;
        c.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        c.peer = next.id;
        c.ip = next.ip;
        c.heard = c.sent = Clock::now();
        // run finishes the connect on POLLOUT. If the connect fails, or the socket couldn't be
        // made, tick treats the new host as lost, and hostGone picks the next lowest id.
        c.connecting = true;
        if (c.fd < 0) {
            c.dead = true;
        } else {
            setNonBlocking(c.fd);
            noDelay(c.fd);
            sockaddr_in a = addressOf(next.ip, next.port);
            if (::connect(c.fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 && errno != EINPROGRESS) c.dead = true;
        }
        // The Hello carries this machine's old peer id, so the new host finds it in its own list
        // and keeps that id instead of assigning a new one.
        Packet hello;
        hello.kind = Kind::Hello;
        hello.name = name;
        hello.peerId = self;
        hello.port = port;
        queue(c, hello);
        conns.push_back(std::move(c));
    }

    // A packet from a connection; false when it breaks the protocol.
    bool handle(Connection& c, const Packet& p) {
        // A host treats every connection as a possible peer. A client acts only on packets from
        // the host.
        if (hosting()) return handleAtHost(c, p);
        if (c.peer != hostId) return true;  // a peer that came too early waits (see service loop)
        switch (p.kind) {
        // A Welcome after joining comes from a new host. Players owned here already exist locally
        // and are skipped.
        case Kind::Welcome:
            takePeers(p.peers);
            for (const PlayerInfo& pl : p.players)
                if (pl.owner != self) addPlayer(pl);
            return true;
        case Kind::Peers:
            takePeers(p.peers);
            return true;
        case Kind::PlayerAdd:
            if (p.player.owner != self) addPlayer(p.player);
            return true;
        case Kind::PlayerDel:
            removePlayer(p.player.id);
            return true;
        case Kind::Message:
            events.push_back(Event{Event::Message, 0, {}, p.payload});
            return true;
        case Kind::Ping:
            return true;
        default:
            // Any other kind from the host, a Hello for example, breaks the protocol and drops the
            // connection.
            return false;
        }
    }

    bool handleAtHost(Connection& c, const Packet& p) {
        // Until its hello, a connection may send only a Hello; anything else drops it.
        if (c.peer == 0) {
            if (p.kind != Kind::Hello) return false;
            // A Hello naming another session gets a Refuse, and the connection closes only after
            // the Refuse has been sent.
            if (p.name != name) {
                Packet refuse;
                refuse.kind = Kind::Refuse;
                queue(c, refuse);
                c.closeWhenSent = true;
                return true;
            }
            // A returning peer keeps its id if that id is known here and has no live connection.
            // An id of 0, or the host's own id, always gets a new one.
            PeerInfo* known = p.peerId != 0 && p.peerId != self ? peer(p.peerId) : nullptr;
            if (known && !connTo(known->id)) {
                known->port = p.port;
                c.peer = known->id;
            } else {
                // A new id is one above the highest in use: with peers 1, 2 and 5, the joiner gets
                // 6. With the host alone, the first joiner gets 2.
                uint32_t id = 1;
                for (const PeerInfo& q : peers) id = std::max(id, q.id + 1);
                if (id >= 2048) return false;  // player ids hold the peer id in 11 bits
                peers.push_back(PeerInfo{id, c.ip, p.port});
                c.peer = id;
            }
            queue(c, welcome(c.peer));
            // The joiner already gets the list inside its Welcome; every other peer gets the
            // updated list.
            broadcast(peerList(), c.peer);
            return true;
        }
        switch (p.kind) {
        case Kind::PlayerAdd:
            // A peer creates players of its own only.
            if (p.player.owner != c.peer || player(p.player.id) || players.size() >= kMaxPlayers) return true;
            addPlayer(p.player);
            broadcast(p, c.peer);
            return true;
        case Kind::PlayerDel: {
            PlayerInfo* pl = player(p.player.id);
            // A peer may delete only its own players; any other request is silently ignored.
            if (!pl || pl->owner != c.peer) return true;
            removePlayer(p.player.id);
            broadcast(p, c.peer);
            return true;
        }
        case Kind::Message: {
            MessageHeader h;
            readMessageHeader(p.payload, h);
            PlayerInfo* from = player(h.from);
            if (!from || from->owner != c.peer) return true;  // not its own player: ignored
            // route delivers locally when the message is for everyone or for a player of this
            // machine.
            route(p, h.to, c.peer);
            return true;
        }
        case Kind::Ping:
            return true;
        default:
            return false;
        }
    }

    // At the host: a message to all, to this machine or to another peer.
    void route(const Packet& p, uint32_t to, uint32_t fromPeer) {
        // A to of 0 means all players: the message is delivered here and passed on to every other
        // peer except the sender.
        if (to == 0) {
            events.push_back(Event{Event::Message, 0, {}, p.payload});
            broadcast(p, fromPeer);
            return;
        }
        PlayerInfo* target = player(to);
        // A message to an unknown player, or to a player whose owner has no live connection, is
        // dropped without notice.
        if (!target) return;
        if (target->owner == self) {
            events.push_back(Event{Event::Message, 0, {}, p.payload});
        } else if (Connection* c = connTo(target->owner)) {
            queue(*c, p);
        }
    }

    // Reads until the socket would block, so one POLLIN takes everything available. End of stream
    // or a real error marks the connection dead.
    void readFrom(Connection& c) {
        uint8_t buf[16384];
        for (;;) {
            ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
            if (n > 0) {
                c.in.insert(c.in.end(), buf, buf + n);
                c.heard = Clock::now();
                continue;
            }
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) c.dead = true;
            return;
        }
    }

    // Sends until the buffer is empty or the socket is full. A partial send leaves the rest at the
    // front of out for the next POLLOUT. MSG_NOSIGNAL stops a closed peer from raising SIGPIPE.
    void writeTo(Connection& c) {
        while (!c.out.empty()) {
            ssize_t n = ::send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL);
            if (n > 0) {
                c.out.erase(c.out.begin(), c.out.begin() + n);
                continue;
            }
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) c.dead = true;
            return;
        }
        if (c.closeWhenSent) c.dead = true;
    }

    void parse(Connection& c) {
        // A peer that is not the host waits until this machine hosts; a Hello
        // is short, so a long wait of bytes is not one.
        if (!hosting() && c.peer != hostId) {
            if (c.in.size() > 4096) c.dead = true;
            return;
        }
        // at counts the bytes consumed. The consumed prefix is erased once at the end, so the
        // bytes of an incomplete packet stay for the next read.
        size_t at = 0;
        while (!c.dead && at < c.in.size()) {
            Packet p;
            size_t used = 0;
            Decode d = decode(c.in.data() + at, c.in.size() - at, p, used);
            if (d == Decode::Incomplete) break;
            // A malformed packet, or one that handle rejects, kills the connection and stops
            // parsing.
            if (d == Decode::Bad || !handle(c, p)) {
                c.dead = true;
                break;
            }
            at += used;
        }
        c.in.erase(c.in.begin(), c.in.begin() + static_cast<std::ptrdiff_t>(std::min(at, c.in.size())));
    }

    // UDP carries only unreliable Messages sent straight between peers. Each datagram must hold
    // exactly one well-formed Message.
    void readDatagrams() {
        uint8_t buf[65536];
        for (;;) {
            sockaddr_in from{};
            socklen_t len = sizeof from;
            ssize_t n = ::recvfrom(udp, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
            if (n < 0) return;
            Packet p;
            size_t used = 0;
            if (decode(buf, static_cast<size_t>(n), p, used) != Decode::Ok || used != static_cast<size_t>(n) ||
                p.kind != Kind::Message)
                continue;
            MessageHeader h;
            readMessageHeader(p.payload, h);
            PlayerInfo* sender = player(h.from);
            // A datagram from an unknown sender, or from one of this machine's own players, is
            // dropped.
            if (!sender || sender->owner == self) continue;
            PeerInfo* owner = peer(sender->owner);
            // Only the owner's port is believed; the address may differ on a
            // machine with several.
            if (!owner || owner->port != ntohs(from.sin_port)) continue;
            // A directed message is kept only if its target is a player of this machine. A message
            // to all (to 0) is always kept.
            if (h.to != 0) {
                PlayerInfo* target = player(h.to);
                if (!target || target->owner != self) continue;
            }
            events.push_back(Event{Event::Message, 0, {}, std::move(p.payload)});
        }
    }

    void sendDatagram(const PeerInfo& to, const std::vector<uint8_t>& bytes) {
        // An entry with ip 0 is sent to loopback.
        sockaddr_in a = addressOf(to.ip == 0 ? INADDR_LOOPBACK : to.ip, to.port);
        ::sendto(udp, bytes.data(), bytes.size(), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }

    // A host answers every well-formed query with its session's name and port.
    void answerQueries() {
        // Every pending datagram is read. A machine that isn't hosting, or a malformed query, gets
        // no answer.
        uint8_t buf[512];
        for (;;) {
            sockaddr_in from{};
            socklen_t len = sizeof from;
            ssize_t n = ::recvfrom(discovery, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
            if (n < 0) return;
            Packet q;
            size_t used = 0;
            if (!hosting() || decode(buf, static_cast<size_t>(n), q, used) != Decode::Ok ||
                used != static_cast<size_t>(n) || q.kind != Kind::Query)
                continue;
            Packet offer;
            offer.kind = Kind::Offer;
            offer.name = name;
            offer.port = port;
            // The Offer goes back to the address and port the query came from.
            std::vector<uint8_t> bytes = encode(offer);
            ::sendto(discovery, bytes.data(), bytes.size(), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&from), len);
        }
    }

    // Accepts every pending connection. Each new one stays unidentified (peer 0) until parse
    // handles its Hello.
    void acceptAll() {
        for (;;) {
            sockaddr_in from{};
            socklen_t len = sizeof from;
            int fd = ::accept4(listener, reinterpret_cast<sockaddr*>(&from), &len, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd < 0) return;
            noDelay(fd);
            Connection c;
            c.fd = fd;
            c.ip = ntohl(from.sin_addr.s_addr);
            c.heard = c.sent = Clock::now();
            conns.push_back(std::move(c));
        }
    }

    // Runs after each poll round, so timeouts and pings act to within about 50 ms.
    void tick() {
        Clock::time_point now = Clock::now();
        for (Connection& c : conns) {
            if (c.dead) continue;
            // Example with the default 5000 ms: a connection silent for more than 5 s dies, and
            // one with nothing queued for 1.25 s gets a Ping. Both ends therefore keep hearing
            // each other well inside the timeout.
            if (now - c.heard > keepAlive) c.dead = true;
            else if (c.peer != 0 && !c.connecting && now - c.sent > keepAlive / 4) {
                Packet ping;
                ping.kind = Kind::Ping;
                queue(c, ping);
            }
        }
        // Dead connections: a peer dropped by the host, or the host lost.
        bool hostLost = false;
        std::vector<uint32_t> dropped;
        for (Connection& c : conns) {
            if (!c.dead) continue;
            ::close(c.fd);
            if (c.peer == 0) continue;
            // At the host, a dropped connection removes its peer. At a client, only losing the
            // host matters.
            if (hosting()) dropped.push_back(c.peer);
            else if (c.peer == hostId) hostLost = true;
        }
        // Dead connections are erased before removePeer and hostGone run, so their broadcasts and
        // the new host connection see live connections only.
        conns.erase(std::remove_if(conns.begin(), conns.end(), [](const Connection& c) { return c.dead; }),
                    conns.end());
        for (uint32_t id : dropped) removePeer(id);
        // lost keeps hostGone from running again once the session has been lost.
        if (hostLost && !lost) hostGone();
        // A new host forgets the peers that did not come back in time.
        if (hosting() && rejoinDeadline != Clock::time_point{} && now > rejoinDeadline) {
            rejoinDeadline = {};
            std::vector<uint32_t> missing;
            // A peer with no live identified connection by the deadline is removed with its
            // players. Peers that came back keep their ids.
            for (const PeerInfo& q : peers)
                if (q.id != self && !connTo(q.id)) missing.push_back(q.id);
            for (uint32_t id : missing) removePeer(id);
        }
    }

    // Each round takes a snapshot of the sockets under the lock and polls without the lock, so
    // commands can run meanwhile. Everything is then handled under the lock again.
    void run() {
        while (!stop) {
            std::vector<pollfd> fds;
            {
                std::lock_guard<std::mutex> lock(mutex);
                // The first four slots are fixed, so connection i sits at index i + 4. A closed
                // discovery socket is -1, which poll ignores.
                fds.push_back({wake[0], POLLIN, 0});
                fds.push_back({listener, POLLIN, 0});
                fds.push_back({udp, POLLIN, 0});
                fds.push_back({discovery, POLLIN, 0});
                for (Connection& c : conns) {
                    short events = POLLIN;
                    if (!c.out.empty() || c.connecting) events |= POLLOUT;
                    fds.push_back({c.fd, events, 0});
                }
            }
            ::poll(fds.data(), fds.size(), 50);
            std::lock_guard<std::mutex> lock(mutex);
            char drain[64];
            // The pipe is read until empty, so the next poll doesn't return at once for pokes
            // already seen.
            while (::read(wake[0], drain, sizeof drain) > 0) {
            }
            if (fds[1].revents & POLLIN) acceptAll();
            // readDatagrams runs every round without checking revents. The socket is non-blocking,
            // so it returns as soon as nothing is waiting.
            readDatagrams();
            if (discovery >= 0) answerQueries();
            // Connections added by accept or a host change were not polled yet.
            for (size_t i = 0; i < conns.size(); ++i) {
                Connection& c = conns[i];
                // Comparing fds gives a connection appended after the snapshot no events this
                // round, instead of another connection's events.
                short rev = i + 4 < fds.size() && fds[i + 4].fd == c.fd ? fds[i + 4].revents : 0;
                if (c.dead) continue;
                // A non-blocking connect reports that it has finished by becoming writable, and
                // SO_ERROR tells success from failure. On success heard is reset, so the
                // keep-alive counts from the connection rather than from the attempt.
                if (c.connecting && (rev & (POLLOUT | POLLERR | POLLHUP))) {
                    int err = 0;
                    socklen_t len = sizeof err;
                    ::getsockopt(c.fd, SOL_SOCKET, SO_ERROR, &err, &len);
                    if (err != 0) {
                        c.dead = true;
                        continue;
                    }
                    c.connecting = false;
                    c.heard = Clock::now();
                }
                if (c.connecting) continue;
                if (rev & (POLLIN | POLLHUP | POLLERR)) readFrom(c);
                // parse runs even without new bytes, so input held back until this machine became
                // host is handled once it is.
                parse(c);
                // closeWhenSent alone also calls writeTo, which marks the connection dead once
                // nothing is left to send.
                if (!c.out.empty() || c.closeWhenSent) writeTo(c);
            }
            tick();
        }
    }

    // Several hosts on one machine share the discovery port; without it the
    // session is only found by its address.
    void openDiscovery() {
        discovery = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (discovery < 0) return;
        int on = 1;
        ::setsockopt(discovery, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        ::setsockopt(discovery, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
        sockaddr_in a = addressOf(INADDR_ANY, discoveryPort());
        // If bind fails, discovery stays -1. run and answerQueries then skip it, and the session
        // is found only by its address.
        if (::bind(discovery, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(discovery);
            discovery = -1;
        }
    }

    void startThread() {
        // If the pipe can't be made, both ends are -1. The thread still runs, and only the poll
        // timeout wakes it.
        if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) wake[0] = wake[1] = -1;
        thread = std::thread([this] { run(); });
    }

    // The thread is stopped and joined first, so the final flush and the closes below don't race
    // with it and need no lock.
    ~State() {
        if (thread.joinable()) {
            stop = true;
            poke();
            thread.join();
        }
        // What is still queued leaves as far as the sockets take it at once.
        for (Connection& c : conns) {
            if (!c.connecting && !c.dead) writeTo(c);
            ::close(c.fd);
        }
        for (int fd : {listener, udp, discovery, wake[0], wake[1]})
            if (fd >= 0) ::close(fd);
    }
};

Service::Service(std::unique_ptr<State> state) : state_(std::move(state)) {}
Service::~Service() = default;

// Returns null if the listeners can't be opened. The host is always peer 1, its own entry has ip
// 0, and it answers discovery from the start.
std::unique_ptr<Service> Service::host(const std::string& name, int port) {
    auto s = std::make_unique<State>();
    s->keepAlive = std::chrono::milliseconds(keepAliveMs());
    if (!openListeners(port, s->listener, s->udp, s->port)) return nullptr;
    s->name = name.substr(0, kMaxName);  // as long as a Hello can carry
    s->self = s->hostId = 1;
    s->peers.push_back(PeerInfo{1, 0, s->port});
    s->openDiscovery();
    s->startThread();
    return std::unique_ptr<Service>(new Service(std::move(s)));
}

// A blocking join: it parses "host[:port]", resolves it, opens this machine's own listeners, and
// completes the Hello and Welcome exchange before the service thread starts.
std::unique_ptr<Service> Service::join(const std::string& name, const std::string& address) {
    std::string hostName = address;
    int port = defaultPort();
    size_t colon = address.rfind(':');
    if (colon != std::string::npos) {
        hostName = address.substr(0, colon);
        port = std::atoi(address.c_str() + colon + 1);
        if (port <= 0 || port > 65535) return nullptr;
    }
    auto s = std::make_unique<State>();
    s->keepAlive = std::chrono::milliseconds(keepAliveMs());
    uint32_t ip = 0;
    if (!resolve(hostName, ip)) return nullptr;
    // A joiner listens too, on a free port. This gives it a UDP port for direct messages and lets
    // the peers reach it if it becomes host.
    if (!openListeners(0, s->listener, s->udp, s->port)) return nullptr;
    s->name = name.substr(0, kMaxName);
    s->hostIp = ip;

    // Connect, say hello and wait for the welcome, all within the keep-alive time.
    Connection c;
    c.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    c.ip = ip;
    if (c.fd < 0) return nullptr;
    setNonBlocking(c.fd);
    noDelay(c.fd);
    Clock::time_point deadline = Clock::now() + s->keepAlive;
    // Every wait shares one deadline, so connect, Hello and Welcome together take at most
    // keepAlive.
    auto waitFor = [&](short events) {
        int ms = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
        if (ms <= 0) return false;
        pollfd p{c.fd, events, 0};
        return ::poll(&p, 1, ms) == 1;
    };
    sockaddr_in a = addressOf(ip, port);
    int err = 0;
    socklen_t len = sizeof err;
    bool connected = ::connect(c.fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 ||
                     (errno == EINPROGRESS && waitFor(POLLOUT) &&
                      ::getsockopt(c.fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0);
    Packet hello;
    hello.kind = Kind::Hello;
    hello.name = s->name;
    hello.port = s->port;
    std::vector<uint8_t> out = encode(hello);
    // A short send counts as failure, because the Hello must go out in one piece.
    if (!connected || ::send(c.fd, out.data(), out.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(out.size())) {
        ::close(c.fd);
        return nullptr;
    }
    Packet reply;
    size_t used = 0;
    for (;;) {
        // Decoding runs on what has arrived so far. Incomplete reads more, while Bad, a timeout or
        // a closed stream fails the join.
        Decode d = decode(c.in.data(), c.in.size(), reply, used);
        if (d == Decode::Ok) break;
        uint8_t buf[4096];
        ssize_t n = d == Decode::Bad || !waitFor(POLLIN) ? -1 : ::recv(c.fd, buf, sizeof buf, 0);
        if (n <= 0) {
            ::close(c.fd);
            return nullptr;
        }
        c.in.insert(c.in.end(), buf, buf + n);
    }
    // Anything but a Welcome, a Refuse for example, fails the join. A peer id of 2048 or more
    // wouldn't fit the 11 bits player ids give it.
    if (reply.kind != Kind::Welcome || reply.peerId >= 2048) {
        ::close(c.fd);
        return nullptr;
    }
    // Bytes after the Welcome stay in c.in for the service thread to parse.
    c.in.erase(c.in.begin(), c.in.begin() + static_cast<std::ptrdiff_t>(used));
    s->self = reply.peerId;
    s->hostId = c.peer = reply.hostId;
    s->takePeers(reply.peers);
    for (const PlayerInfo& pl : reply.players) s->addPlayer(pl);
    // The players found at joining are enumerated, not announced as events.
    s->events.clear();
    c.heard = c.sent = Clock::now();
    s->conns.push_back(std::move(c));
    s->startThread();
    return std::unique_ptr<Service>(new Service(std::move(s)));
}

bool Service::isHost() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->hosting();
}

std::vector<PlayerInfo> Service::players() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->players;
}

// Returns 0 on failure: the session is lost, this machine's ids are used up, or the list is full.
// Example: peer 3's first player gets id 3 << 20 | 1 = 3145729, and no valid id is 0.
uint32_t Service::createPlayer(const std::string& name) {
    State& s = *state_;
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.lost || s.nextPlayer >= (1u << 20) - 1 || s.players.size() >= kMaxPlayers) return 0;
    PlayerInfo p{s.self << 20 | ++s.nextPlayer, s.self, name.substr(0, kMaxName)};
    // No PlayerCreated event is queued for a player made here; only remote players produce events.
    s.players.push_back(p);
    Packet add;
    add.kind = Kind::PlayerAdd;
    add.player = p;
    // The host sends to every peer. A client tells only the host, which checks ownership and
    // forwards the add.
    if (s.hosting()) s.broadcast(add, 0);
    else if (Connection* c = s.connTo(s.hostId)) s.queue(*c, add);
    s.flushAll();
    return p.id;
}

bool Service::destroyPlayer(uint32_t id) {
    State& s = *state_;
    std::lock_guard<std::mutex> lock(s.mutex);
    PlayerInfo* p = s.player(id);
    if (!p || p->owner != s.self) return false;
    // p points into players, so its offset gives the position to erase. No PlayerDestroyed event
    // is queued for this machine's own removal.
    s.players.erase(s.players.begin() + (p - s.players.data()));
    Packet del;
    del.kind = Kind::PlayerDel;
    del.player.id = id;
    if (s.hosting()) s.broadcast(del, 0);
    else if (Connection* c = s.connTo(s.hostId)) s.queue(*c, del);
    s.flushAll();
    return true;
}

// payload must begin with a readable MessageHeader whose sender is a player of this machine, and
// any named target must exist.
bool Service::send(const std::vector<uint8_t>& payload, bool reliable) {
    State& s = *state_;
    std::lock_guard<std::mutex> lock(s.mutex);
    MessageHeader h;
    if (s.lost || !readMessageHeader(payload, h)) return false;
    PlayerInfo* from = s.player(h.from);
    if (!from || from->owner != s.self) return false;
    PlayerInfo* to = h.to ? s.player(h.to) : nullptr;
    if (h.to && !to) return false;
    Packet p;
    p.kind = Kind::Message;
    p.payload = payload;
    // Unreliable messages bypass the host. One datagram goes straight to each other peer, or only
    // to the target's owner, and is picked up by readDatagrams there.
    if (!reliable) {
        std::vector<uint8_t> bytes = encode(p);
        for (const PeerInfo& q : s.peers)
            if (q.id != s.self && (!to || to->owner == q.id)) s.sendDatagram(q, bytes);
        return true;
    }
    if (to && to->owner == s.self) return true;  // its own players skip their messages
    // The host delivers reliable messages itself. A client hands them to the host, whose route
    // forwards them.
    if (s.hosting()) {
        if (!to) s.broadcast(p, s.self);
        else if (Connection* c = s.connTo(to->owner)) s.queue(*c, p);
    } else if (Connection* c = s.connTo(s.hostId)) {
        s.queue(*c, p);
    } else {
        return false;  // between two hosts
    }
    s.flushAll();
    return true;
}

// Events come out in the order they were queued, one per call; the call returns false when none
// are waiting.
bool Service::nextEvent(Event& out) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    if (state_->events.empty()) return false;
    out = std::move(state_->events.front());
    state_->events.pop_front();
    return true;
}

}  // namespace vantor::session
