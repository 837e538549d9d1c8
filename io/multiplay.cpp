// The multiplay module: hosting or joining a named session, players, and
// typed text messages between them, over the session service (io/session.h).
// Session events reach the program as messages of reserved types: 100 a
// remote player arrived, 101 a player left, 102 this machine became the host,
// 200 the session was lost.
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/errors.h"
#include "core/registry.h"
#include "gx/messagebox.h"
#include "io/modules.h"
#include "io/session.h"
#include "io/session_dialog.h"

namespace vantor {

namespace {

struct Player {
    // remote is false only for players made by CreateNetPlayer on this machine.
    int id = 0;
    std::string name;
    bool remote = false;
};

struct Message {
    int type = 0;
    // to stays 0 unless a message names a receiver, and NetPlayerName of 0 gives "<all>".
    int from = -1;
    int to = 0;
    std::string data;
};

struct MultiplayModule {
    std::unique_ptr<session::Service> service;
    bool host = false;
    std::vector<Player> players;  // in order of arrival
    // Maps a player id to its index in players. It must be rebuilt whenever an erase shifts the
    // vector.
    std::unordered_map<int, size_t> byId;
    std::deque<int> arrivals;  // remote players not yet announced
    // Filled by RecvNetMsg and read back by the NetMsg commands.
    Message current;
};

MultiplayModule& multiplay() {
    static MultiplayModule module;
    return module;
}

void requireSession() {
    if (!multiplay().service) raiseError("Multiplayer game not started");
}

void requireNoSession() {
    if (multiplay().service) raiseError("Multiplayer game already started");
}

const Player* findPlayer(int id) {
    MultiplayModule& m = multiplay();
    auto it = m.byId.find(id);
    // The pointer points into the vector, so any add or erase can invalidate it.
    return it == m.byId.end() ? nullptr : &m.players[it->second];
}

void addPlayer(int id, const std::string& name, bool remote) {
    MultiplayModule& m = multiplay();
    // The size before push_back is the index the new record will get.
    m.byId[id] = m.players.size();
    m.players.push_back(Player{id, name, remote});
}

void forgetPlayer(int id) {
    MultiplayModule& m = multiplay();
    auto it = m.byId.find(id);
    if (it == m.byId.end()) return;
    m.players.erase(m.players.begin() + static_cast<std::ptrdiff_t>(it->second));
    m.byId.clear();
    // Erasing shifts every later index down by one. For ids [7,9,12], removing 9 moves 12 from
    // index 2 to 1, so the map is rebuilt from scratch.
    for (size_t i = 0; i < m.players.size(); ++i) m.byId[m.players[i].id] = i;
}

void forgetAll() {
    MultiplayModule& m = multiplay();
    m.players.clear();
    m.byId.clear();
    m.arrivals.clear();
}

// Every player of the session not known yet becomes a remote record and a
// pending arrival.
void enumeratePlayers() {
    MultiplayModule& m = multiplay();
    for (const session::PlayerInfo& p : m.service->players()) {
        int id = static_cast<int>(p.id);
        // Players already on record are skipped, so repeated enumeration never makes duplicates or
        // repeated arrivals.
        if (findPlayer(id)) continue;
        addPlayer(id, p.name, true);
        m.arrivals.push_back(id);
    }
}

void closeSession() {
    MultiplayModule& m = multiplay();
    // The service is released first, then the player records and pending arrivals are dropped.
    m.service.reset();
    m.host = false;
    forgetAll();
}

// After a session is opened: 1 joined, 2 created.
int opened(std::unique_ptr<session::Service> service, int result) {
    MultiplayModule& m = multiplay();
    // A null service means hosting or joining failed. The result is 0, with no session and the
    // state left empty.
    if (!service) return 0;
    m.service = std::move(service);
    enumeratePlayers();
    m.host = result == 2;
    return result;
}

int StartNetGame() {
    requireNoSession();
    forgetAll();
    SessionChoice choice = chooseSession();
    // A choice of 2 hosts, 1 joins, and anything else, such as a cancelled dialog, returns 0.
    if (choice.result == 2) return opened(session::Service::host(choice.name, session::defaultPort()), 2);
    if (choice.result == 1) return opened(session::Service::join(choice.name, choice.address), 1);
    return 0;
}

int HostNetGame(const std::string& name) {
    requireNoSession();
    forgetAll();
    return opened(session::Service::host(name, session::defaultPort()), 2);
}

int JoinNetGame(const std::string& name, const std::string& address) {
    requireNoSession();
    forgetAll();
    return opened(session::Service::join(name, address), 1);
}

void StopNetGame() { closeSession(); }

int CreateNetPlayer(const std::string& name) {
    requireSession();
    MultiplayModule& m = multiplay();
    int id = static_cast<int>(m.service->createPlayer(name));
    // 0 means the service refused to create the player, and nothing is recorded.
    if (id == 0) return 0;
    bool first = m.players.empty();
    addPlayer(id, name, false);
    // The local record is added first, so re-enumerating after the first local player does not
    // record it as a remote arrival.
    if (first) enumeratePlayers();
    return id;
}

void DeleteNetPlayer(int id) {
    requireSession();
    // An id with no record is ignored and never reaches the service.
    if (!findPlayer(id)) return;
    multiplay().service->destroyPlayer(static_cast<uint32_t>(id));
    forgetPlayer(id);
}

std::string NetPlayerName(int id) {
    requireSession();
    if (id == 0) return "<all>";
    const Player* p = findPlayer(id);
    return p ? p->name : "<unknown>";
}

int NetPlayerLocal(int id) {
    requireSession();
    const Player* p = findPlayer(id);
    return p && !p->remote ? 1 : 0;
}

int SendNetMsg(int type, const std::string& text, int from, int to, int reliable) {
    requireSession();
    std::vector<uint8_t> payload = session::makePayload(static_cast<uint32_t>(from), static_cast<uint32_t>(to),
                                                        static_cast<uint8_t>(type), text);
    // Any non-zero reliable counts as true. The result is 1 when the service accepts the send.
    return multiplay().service->send(payload, reliable != 0) ? 1 : 0;
}

int RecvNetMsg() {
    requireSession();
    MultiplayModule& m = multiplay();
    // Clearing first keeps fields of the previous message from carrying over into one that does
    // not set them.
    m.current = Message{};
    for (;;) {
        // Pending arrivals come out before any further events. Each becomes a type-100 message
        // with from set to the new player.
        if (!m.arrivals.empty()) {
            m.current.type = 100;
            m.current.from = m.arrivals.front();
            m.arrivals.pop_front();
            return 1;
        }
        session::Event e;
        // With no more events the answer is 0 and current stays cleared.
        if (!m.service->nextEvent(e)) return 0;
        int id = static_cast<int>(e.id);
        switch (e.type) {
        case session::Event::Message: {
            session::MessageHeader h;
            // A payload whose header cannot be read is dropped and the loop goes on.
            if (!session::readMessageHeader(e.payload, h)) continue;
            const Player* from = findPlayer(static_cast<int>(h.from));
            // A sender with no record is not skipped. Only players recorded as local are filtered
            // out.
            if (from && !from->remote) continue;  // sent by this machine
            m.current.type = h.type;
            m.current.from = static_cast<int>(h.from);
            m.current.to = static_cast<int>(h.to);
            // The text is everything after the fixed-size header.
            m.current.data.assign(e.payload.begin() + session::kPayloadHeader, e.payload.end());
            return 1;
        }
        case session::Event::PlayerCreated:
            if (!findPlayer(id)) {
                addPlayer(id, e.name, true);
                m.arrivals.push_back(id);
            }
            // The new player is not reported here. The next pass of the loop finds it in arrivals
            // and reports it as type 100.
            continue;
        case session::Event::PlayerDestroyed:
            // A departure is reported as 101 even when the id was never on record.
            forgetPlayer(id);
            m.current.type = 101;
            m.current.from = id;
            return 1;
        case session::Event::SessionLost:
            // The session is not closed here. The program sees 200 and can call StopNetGame.
            m.current.type = 200;
            return 1;
        case session::Event::BecameHost:
            m.host = true;
            m.current.type = 102;
            return 1;
        }
    }
}

// These read the last received message without checking for a session. Before any receive they
// give type 0, from -1, to 0 and empty data.
int NetMsgType() { return multiplay().current.type; }
int NetMsgFrom() { return multiplay().current.from; }
int NetMsgTo() { return multiplay().current.to; }
std::string NetMsgData() { return multiplay().current.data; }

}  // namespace

void multiplay_link() {
    registerCommand("%StartNetGame", &StartNetGame);
    registerCommand("%HostNetGame$game_name", &HostNetGame);
    registerCommand("%JoinNetGame$game_name$ip_address", &JoinNetGame);
    registerCommand("StopNetGame", &StopNetGame);
    registerCommand("%CreateNetPlayer$name", &CreateNetPlayer);
    registerCommand("DeleteNetPlayer%player", &DeleteNetPlayer);
    registerCommand("$NetPlayerName%player", &NetPlayerName);
    registerCommand("%NetPlayerLocal%player", &NetPlayerLocal);
    registerCommand("%SendNetMsg%type$msg%from_player%to_player=0%reliable=1", &SendNetMsg);
    registerCommand("%RecvNetMsg", &RecvNetMsg);
    registerCommand("%NetMsgType", &NetMsgType);
    registerCommand("%NetMsgFrom", &NetMsgFrom);
    registerCommand("%NetMsgTo", &NetMsgTo);
    registerCommand("$NetMsgData", &NetMsgData);
}

bool multiplay_create() {
    // Each run starts with a cleared message.
    multiplay().current = Message{};
    return true;
}

void multiplay_destroy() {
    closeSession();
    multiplay().current = Message{};
}

}  // namespace vantor
