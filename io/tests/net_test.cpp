// TCP and UDP streams through module programs on the loopback interface: one
// program as both ends, two programs as each other's peers, a server program
// serving plain C++ clients, time-outs, and every misused handle.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <sstream>
#include <thread>

#include "tests/files.h"
#include "tests/output.h"
#include "tests/ports.h"
#include "tests/program.h"

namespace fs = std::filesystem;
using namespace vantor::test;

namespace {

// Takes `env` by value, so adding NET_PORT here never changes the caller's vector; the run is in
// debug mode with a 30 s limit unless told otherwise.
ProcessResult runOn(const std::string& module, int port, std::vector<std::string> env = {}, bool debug = true,
                    int timeoutMs = 30000) {
    env.push_back("NET_PORT=" + std::to_string(port));
    return runModule(module, {.debug = debug, .env = env, .timeoutMs = timeoutMs});
}

// The number after `label` on its line of the log, or -1.
int logged(const std::string& text, const std::string& label) {
    // The prefixed newline lets a label at the very start of the log match, and requiring it
    // before the label means only a match at the start of a line counts. The match in the prefixed
    // string begins at its newline, so `p` is where the label starts in `text`. For example,
    // "silent ms 312" with label "silent ms " gives 312, and a label with no digits after it gives
    // 0.
    size_t p = ("\n" + text).find("\n" + label);
    return p == std::string::npos ? -1 : std::atoi(text.c_str() + p + label.size());
}

// A plain client: connects (retrying while the server starts), sends `out`
// and returns everything received until the server closes.
std::string talkTo(int port, const std::string& out) {
    // Up to 400 tries 25 ms apart, about 10 s, cover the time the server program takes to start
    // listening.
    for (int attempt = 0; attempt < 400; ++attempt) {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(port));
        if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            close(fd);
            usleep(25000);
            continue;
        }
        // MSG_NOSIGNAL makes a send to a peer that has already closed fail with an error instead
        // of raising SIGPIPE in the test process.
        send(fd, out.data(), out.size(), MSG_NOSIGNAL);
        std::string in;
        char buf[256];
        ssize_t n;
        while ((n = recv(fd, buf, sizeof buf, 0)) > 0) in.append(buf, static_cast<size_t>(n));
        close(fd);
        return in;
    }
    // This never equals an expected echo, so the caller counts the connection as wrong.
    return "no connection";
}

TEST(Tcp, ServerAndClientInOneProgram) {
    // The second free port is the local port the program binds its client end to.
    ProcessResult r = runOn("net_local", freePort(), {"NET_PORT2=" + std::to_string(freePort())});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(hasLines(r.err, {
        "server 1", "same port again 0", "connected 1", "client sees ip 2130706433", "client sees port 1",
        "server sees ip 2130706433", "server sees a port 1", "eof while open and quiet 0",
        // Every value in the stream byte format.
        "byte 255", "short 4464", "int -7", "float x 2 5", "avail for two strings and a line 21", "hello",
        "empty string 0", "a line", "eof with nothing waiting 0",
        // Bytes 1, CR, 255, CR, CR, LF: the carriage returns dropped.
        "garbage line bytes 2", "garbage first 1", "long line 5000", "big string 163840", "reply",
        "from the chosen local port 1", "by name 1",
        // A peer that closes in the middle of a line.
        "half:ha", "eof after the peer closed 1", "read after the end 0", "still closed 1",
        "writing to a closed peer: eof -1",
        "silent int 0", "eof after a time-out -1", "failed line:", "failed stream waits no more 1",
        "no one to accept 0", "unread peer: eof -1", "waiting int 42", "int not there 0", "then failed -1", "accepted 1",
        "client of a closed server reads 0", "client of a closed server: eof 1", "no server: open 0",
        "unknown host: open 0", "Active strings :0", "end"}));
    // Waits end after about their time-out of 300 ms: never early, never
    // much later (a loaded machine gets ten times the time).
    for (const char* label : {"silent ms ", "accept ms ", "unread peer ms "}) {
        SCOPED_TRACE(label);
        // The time-outs are 300 ms: under 250 would mean the wait ended early, and 3000 is the
        // ten-fold allowance for a loaded machine.
        EXPECT_GE(logged(r.err, label), 250);
        EXPECT_LT(logged(r.err, label), 3000);
    }
}

TEST(Tcp, TwoProgramsTalk) {
    int port = freePort();
    ProcessResult server;
    std::thread t([&] { server = runOn("net_server", port, {"NET_COUNT=1"}); });
    ProcessResult client = runOn("net_client", port);
    t.join();
    EXPECT_TRUE(hasLines(server.err, {"listening 1", "served 1", "end"}));
    EXPECT_TRUE(hasLines(client.err, {"client connected 1", "echo from the client", "own port seen by the server 1",
                                      "server closed 1", "end"}));
}

TEST(Tcp, OneServerServesAThousandConnectionsInALoop) {
    int port = freePort();
    constexpr int kCount = 1000;
    ProcessResult server;
    std::thread t([&] {
        // A thousand connections run one after another, so the limit is raised to 240 s.
        server = runOn("net_server", port, {"NET_COUNT=" + std::to_string(kCount)}, true, 240000);
    });
    int right = 0;
    std::string firstWrong;
    for (int i = 0; i < kCount; ++i) {
        std::string line = "client " + std::to_string(i);
        // The server answers each CR LF line with "echo ", the line, and CR LF.
        std::string got = talkTo(port, line + "\r\n");
        // The echoed line, then the client's own port as a 4-byte int.
        if (got.size() == line.size() + 7 + 4 && got.compare(0, line.size() + 7, "echo " + line + "\r\n") == 0) {
            ++right;
        } else if (firstWrong.empty()) {
            // Only the first bad answer is kept, for the failure message.
            firstWrong = std::to_string(i) + ": " + got;
        }
    }
    t.join();
    EXPECT_EQ(right, kCount) << firstWrong;
    EXPECT_TRUE(hasLine(server.err, "served 1000")) << server.err;
}

TEST(Tcp, WriteLineAndWriteStringLeaveInOneSend) {
    // The log is named by process id and removed first, because the preloaded counter appends and
    // would otherwise add to an earlier run's lines.
    fs::path log = fs::path(::testing::TempDir()) / ("sends_" + std::to_string(getpid()));
    fs::remove(log);
    // The counter library is preloaded ahead of everything else, so ASan's check that its runtime
    // comes first is turned off.
    ProcessResult r = runOn("net_sends", freePort(),
                            {"LD_PRELOAD=" VANTOR_SEND_COUNTER, "SEND_LOG=" + log.string(),
                             "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0"});
    EXPECT_TRUE(hasLines(r.err, {"hello", "ab", "empty line 0", "end"}));
    // "hello" CR LF; the count 2 and "ab"; CR LF alone.
    EXPECT_EQ(readFile(log.string()), "7\n6\n2\n");
    fs::remove(log);
}

TEST(Udp, MessagesToItselfAndBetweenStreams) {
    ProcessResult r = runOn("net_udp", freePort());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(hasLines(r.err, {
        "udp 1", "bound to any 0", "before a message: eof 1", "before a message: source is self 1", "nothing waiting 0",
        // Two WriteInt, one message of 8 bytes.
        "from 2130706433", "from own port 1", "avail 8", "first 11", "second 22", "eof at the end 1", "past the end 0",
        "on the given port 1", "port taken 0", "source port is u 1", "to v",
        // Messages do not run together: the second holds only its own string.
        "first message ends 1", "second message", "eof after the line 1",
        "big avail 60000", "big content 1", "silent 0", "too big: eof -1", "failed stream receives 0",
        "Active strings :0", "end"}));
    // The same 250 to 3000 ms bounds around the 300 ms time-out.
    EXPECT_GE(logged(r.err, "silent ms "), 250);
    EXPECT_LT(logged(r.err, "silent ms "), 3000);
}

TEST(Udp, TwoProgramsExchangeMessages) {
    int port = freePort();
    ProcessResult server;
    // The server runs on its own thread so the client can run at the same time; each runOn returns
    // only when its program ends.
    std::thread t([&] { server = runOn("net_udp_echo", port, {"NET_COUNT=1"}); });
    ProcessResult client = runOn("net_udp_client", port);
    t.join();
    EXPECT_TRUE(hasLines(server.err, {"udp listening 1", "answered 1", "end"}));
    EXPECT_TRUE(hasLines(client.err, {"answer from 2130706433", "answer port 1", "echo ping", "server saw my port 1",
                                      "end"}));
}

TEST(Hosts, NamesAndDottedAddresses) {
    // The program only resolves names, so no port is needed.
    ProcessResult r = runOn("net_hosts", 0);
    EXPECT_TRUE(hasLines(r.err, {"127.0.0.1", "255.255.255.255", "10.0.1.2", "localhost has 127.0.0.1 1",
                                 "dotted resolves 1", "to itself 2130706433", "unknown 0", "empty 0", "end"}));
}

TEST(Network, WhatTheProgramLeftOpenIsClosedAtTheEnd) {
    ProcessResult r = runOn("net_leftopen", freePort());
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(hasLine(r.err, "end")) << r.err;
    // The program must end by itself rather than be killed at the time limit.
    EXPECT_FALSE(r.timedOut);
}

TEST(Network, MisusedHandlesEndWithTheirMessageInEveryMode) {
    const struct {
        int scenario;
        const char* message;
    } cases[] = {
        {1, "TCP Stream does not exist"}, {2, "UDP Stream does not exist"}, {3, "TCP Server does not exist"},
        {4, "Host index out of range"},   {5, "TCP Stream does not exist"}, {6, "Stream does not exist"},
        {7, "TCP Server does not exist"}, {8, "UDP Stream does not exist"}, {9, "UDP Stream does not exist"},
        {10, "TCP Stream does not exist"}, {11, "TCP Stream does not exist"}, {12, "TCP Server does not exist"},
    };
    for (const auto& c : cases) {
        // Each misuse must end the program with its message both with and without debug mode.
        for (bool debug : {true, false}) {
            SCOPED_TRACE(std::to_string(c.scenario) + (debug ? " debug" : " normal"));
            // The scenario number picks the module, for example net_error5.
            ProcessResult r = runOn("net_error" + std::to_string(c.scenario), freePort(), {}, debug);
            EXPECT_TRUE(endedByMisuse(r, debug, c.message));
        }
    }
}

}  // namespace
