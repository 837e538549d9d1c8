// Multiplayer sessions through module programs on the loopback interface:
// three programs in one session while its host changes, a host that plain
// C++ sockets send garbage to and find by a query, one program on its own, and the commands used
// out of turn.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "io/session.h"
#include "tests/output.h"
#include "tests/ports.h"
#include "tests/program.h"

namespace fs = std::filesystem;
using namespace vantor::test;
namespace session = vantor::session;

namespace {

ProcessResult runOn(const std::string& module, int port, std::vector<std::string> env = {}, bool debug = true) {
    env.push_back("NET_PORT=" + std::to_string(port));
    env.push_back("VANTOR_SESSION_PORT=" + std::to_string(port));
    return runModule(module, {.debug = debug, .env = env, .timeoutMs = 60000});
}

sockaddr_in loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    return a;
}

// Connects, retrying while the program starts its session; -1 on failure.
int connectTo(int port) {
    for (int attempt = 0; attempt < 400; ++attempt) {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a = loopback(port);
        if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return fd;
        close(fd);
        usleep(25000);
    }
    return -1;
}

// Everything received until the peer closes; `closed` false when it did not
// within `ms`.
std::string readUntilClosed(int fd, int ms, bool& closed) {
    std::string in;
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    closed = false;
    while (std::chrono::steady_clock::now() < until) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 50) != 1) continue;
        char buf[4096];
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) {
            closed = true;
            break;
        }
        in.append(buf, static_cast<size_t>(n));
    }
    return in;
}

std::vector<uint8_t> hello(const std::string& name) {
    session::Packet p;
    p.kind = session::Kind::Hello;
    p.name = name;
    p.port = 1;
    return session::encode(p);
}

TEST(Multiplay, ThreeProgramsPlayWhileTheHostChanges) {
    int port = freePort();
    fs::path ready = fs::path(::testing::TempDir()) / ("mp_ready_" + std::to_string(getpid()));
    fs::remove(ready);
    std::vector<std::string> env = {"READY_FILE=" + ready.string(), "VANTOR_SESSION_KEEPALIVE=3000"};
    ProcessResult host, first;
    std::thread h([&] { host = runOn("mp_host", port, env); });
    std::thread f([&] { first = runOn("mp_first", port, env); });
    ProcessResult second = runOn("mp_second", port, env);
    h.join();
    f.join();
    fs::remove(ready);
    // Player ids hold the peer's number in join order: Hana 1, Jim 2, Kim and Temp 3.
    EXPECT_TRUE(hasLines(host.err, {
        "hosted 2", "hana local 1", "100 Jim <all>", "jim local 0", "100 Kim <all>", "100 Temp <all>",
        "101 3145730", "2 Kim <all> kim ready", "to nobody 0", "from a remote player 0",
        "5 Jim <all> a[0][255]z", "6 Jim <all> jim done", "6 Kim <all> kim done", "host leaves", "end"}));
    EXPECT_TRUE(hasLines(first.err, {
        "joined 1", "100 Hana <all>", "100 Kim <all>", "100 Temp <all>", "101 3145730", "2 Kim <all> kim ready",
        "7 Hana <all> to all", "44 Hana Jim to jim",
        // The host leaves: its player goes, and this machine takes over.
        "101 1048577", "102 -1", "3 Kim <all> after the host left", "second host leaves", "end"}));
    EXPECT_TRUE(hasLines(second.err, {
        "joined 1", "100 Hana <all>", "100 Jim <all>", "deleted temp local 0", "9 Hana Kim datagram to kim",
        "7 Hana <all> to all", "5 Jim <all> a[0][255]z", "101 1048577", "6 Jim <all> new host answers",
        // The second host leaves too: nobody is left to answer.
        "101 2097153", "200 -1", "send after the loss 0", "end"}));
    // Messages go to their addressee only, never back to their sender.
    for (const std::string* log : {&host.err, &first.err, &second.err}) EXPECT_FALSE(hasLine(*log, "timed out"));
    EXPECT_FALSE(hasLine(second.err, "44 Hana Jim to jim"));
    EXPECT_FALSE(hasLine(first.err, "9 Hana Kim datagram to kim"));
    EXPECT_FALSE(hasLine(first.err, "5 Jim <all> a[0][255]z"));
    EXPECT_FALSE(hasLine(second.err, "2 Kim <all> kim ready"));
}

TEST(Multiplay, GarbageFromAPeerDropsThatPeerOnly) {
    int port = freePort();
    std::string discovery = std::to_string(freePort());
    setenv("VANTOR_SESSION_DISCOVERY_PORT", discovery.c_str(), 1);
    std::vector<std::string> env = {"VANTOR_SESSION_KEEPALIVE=1500", "VANTOR_SESSION_DISCOVERY_PORT=" + discovery};
    ProcessResult host;
    std::thread h([&] { host = runOn("mp_sturdy_host", port, env); });

    const auto header = [](uint8_t version, uint8_t kind, uint32_t length) {
        return std::vector<uint8_t>{version, kind, static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                                    static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 24)};
    };
    std::vector<uint8_t> joined = hello("sturdy");
    std::vector<uint8_t> wrongWay = joined;  // a hello, then a packet only hosts send
    session::Packet peers;
    peers.kind = session::Kind::Peers;
    std::vector<uint8_t> p = session::encode(peers);
    wrongWay.insert(wrongWay.end(), p.begin(), p.end());
    std::vector<uint8_t> lyingName = header(1, 1, 7);  // a name of 200 bytes in a 7-byte body
    lyingName.insert(lyingName.end(), {200, 'a', 0, 0, 0, 0, 1});
    std::vector<uint8_t> cut = header(1, 7, 100);  // 10 bytes of 100, then silence
    cut.resize(cut.size() + 10, 'x');
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        bool welcomed;
    } cases[] = {
        {"wrong version", header(9, 1, 0), false},
        {"unknown kind", header(1, 42, 0), false},
        {"length of 2 GB", header(1, 7, 0x7fffffff), false},
        {"field longer than its packet", lyingName, false},
        {"message before hello", session::encode(session::Packet{}), false},
        {"packet in the wrong direction", wrongWay, true},
        {"cut packet", cut, false},
        {"nothing at all", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int fd = connectTo(port);
        ASSERT_GE(fd, 0);
        send(fd, c.bytes.data(), c.bytes.size(), MSG_NOSIGNAL);
        bool closed = false;
        std::string got = readUntilClosed(fd, 5000, closed);
        close(fd);
        EXPECT_TRUE(closed);
        EXPECT_EQ(got.size() >= 2 && got[0] == 1 && got[1] == 2, c.welcomed);
    }
    // A joined peer that forges a message from the host's own player, and
    // datagrams of garbage and forgery: nothing reaches the program.
    {
        int fd = connectTo(port);
        send(fd, joined.data(), joined.size(), MSG_NOSIGNAL);
        session::Packet forged;
        forged.kind = session::Kind::Message;
        forged.payload = session::makePayload(1 << 20 | 1, 0, 4, "forged");
        std::vector<uint8_t> bytes = session::encode(forged);
        send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        int u = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a = loopback(port);
        sendto(u, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
        sendto(u, "\1\7\377\377", 4, 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
        close(u);
        usleep(200000);
        close(fd);
    }
    // The session answers a query on the discovery port; garbage there is
    // not answered.
    {
        int u = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a = loopback(std::stoi(discovery));
        sendto(u, "\1\11\377\377\377\377", 6, 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
        close(u);
    }
    // The broadcast query may reach the host through another interface too.
    int atLoopback = 0;
    for (const session::FoundSession& f : session::findSessions(500)) {
        EXPECT_EQ(f.name, "sturdy");
        atLoopback += f.address == "127.0.0.1:" + std::to_string(port);
    }
    EXPECT_EQ(atLoopback, 1);
    unsetenv("VANTOR_SESSION_DISCOVERY_PORT");

    ProcessResult peer = runOn("mp_sturdy_peer", port, env);
    h.join();
    EXPECT_TRUE(hasLines(host.err, {"hosted 2", "100 Peer <all>", "4 Peer <all> unreliable", "4 Peer <all> stop",
                                    "end"}));
    EXPECT_FALSE(hasLine(host.err, "4 Host <all> forged")) << host.err;
    EXPECT_FALSE(hasLine(host.err, "timed out")) << host.err;
    EXPECT_TRUE(hasLines(peer.err, {"wrong name 0", "joined 1", "100 Host <all>", "4 Host Peer welcome", "4 Host <all> bye", "end"}));
}

TEST(Multiplay, OneProgramOnItsOwn) {
    ProcessResult r = runOn("mp_alone", freePort());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(hasLines(r.err, {
        "dialog headless 0", "nobody at the address 0", "bad port 0", "no host 0", "hosted 2", "<all>", "<unknown>",
        "two ids 1", "Bob", "sent to own player 1", "sent to all 1", "own messages skipped 0", "no message: type 0",
        "no message: from -1", "deleted player local 0", "sent from a deleted player 0", "hosted again 2",
        "player of the closed session <unknown>", "local there 0", "end"}));
}

TEST(Multiplay, CommandsOutOfTurnEndTheProgramInEveryMode) {
    const struct {
        int scenario;
        const char* message;
    } cases[] = {
        {1, "Multiplayer game not started"},
        {2, "Multiplayer game not started"},
        {3, "Multiplayer game already started"},
        {4, "Multiplayer game already started"},
    };
    for (const auto& c : cases) {
        for (bool debug : {true, false}) {
            SCOPED_TRACE(std::to_string(c.scenario) + (debug ? " debug" : " normal"));
            ProcessResult r = runOn("mp_error" + std::to_string(c.scenario), freePort(), {}, debug);
            EXPECT_TRUE(endedByMisuse(r, debug, c.message));
        }
    }
}

}  // namespace
