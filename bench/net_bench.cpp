// Loopback network throughput: 100-byte lines over TCP written with WriteLine
// by one program and read with ReadLine by another, beside the same transfer
// by a plain C++ client and server in the same run; and UDP messages a second
// from program code (each sent to itself, received and read).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "tests/ports.h"
#include "tests/program.h"

using vantor::test::ProcessResult;
using vantor::test::runModule;

namespace {

// Each of the 200000 lines is sent with its own send call, on both the program side and the plain
// side.
constexpr int kLines = 200000;
// 200000 lines times 102 bytes is 20400000 bytes; both checks compare the acknowledged count to
// this, and it still fits in an int.
constexpr int kLineBytes = 102;  // 100 characters, CR, LF
constexpr int kMessages = 100000;

// Parses the integer right after the first occurrence of label, so "tcp ms 1234" with label "tcp
// ms " gives 1234; returns -1 when the label is absent, and std::stoi throws if no digits follow
// it.
int value(const std::string& text, const std::string& label) {
    size_t p = text.find(label);
    return p == std::string::npos ? -1 : std::stoi(text.substr(p + label.size()));
}

// The plain transfer: one send per line, as WriteLine does, and a reader that
// scans a receive buffer for line ends. Milliseconds from connect to the ack.
double plainMs(int port) {
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    int on = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(listener, 5);
    // The server accepts exactly one connection and counts lines until all kLines have arrived or
    // the peer closes.
    std::thread server([&] {
        int s = accept(listener, nullptr, nullptr);
        std::string pending;
        char buf[16384];
        int lines = 0, bytes = 0;
        while (lines < kLines) {
            ssize_t n = recv(s, buf, sizeof buf, 0);
            if (n <= 0) break;
            // pending carries a partial line from one recv to the next; the erase below drops only
            // the whole lines already counted.
            pending.append(buf, static_cast<size_t>(n));
            size_t start = 0, nl;
            while ((nl = pending.find('\n', start)) != std::string::npos) {
                std::string line = pending.substr(start, nl - start);
                if (!line.empty() && line.back() == '\r') line.pop_back();
                // The CR is stripped and then 2 is added back, so each full line counts as 102
                // bytes, the same as its size on the wire.
                bytes += static_cast<int>(line.size()) + 2;
                ++lines;
                start = nl + 1;
            }
            pending.erase(0, start);
        }
        // The count goes back as a raw 4-byte int in host byte order, which works because both
        // ends run on the same machine.
        send(s, &bytes, 4, MSG_NOSIGNAL);
        close(s);
    });
    int c = socket(AF_INET, SOCK_STREAM, 0);
    // TCP_NODELAY turns off Nagle's algorithm, so each 102-byte send leaves at once instead of
    // being held back to join later ones.
    setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // The clock starts before connect, so the time includes setting up the connection.
    auto t0 = std::chrono::steady_clock::now();
    connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a);
    std::string line(100, 'x');
    for (int i = 0; i < 100; ++i) line[static_cast<size_t>(i)] = static_cast<char>('0' + i % 10);
    line += "\r\n";
    for (int i = 0; i < kLines; ++i) send(c, line.data(), line.size(), MSG_NOSIGNAL);
    int acked = 0;
    // MSG_WAITALL blocks until all 4 bytes arrive, so the time covers the server reading every
    // line.
    recv(c, &acked, 4, MSG_WAITALL);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    server.join();
    close(c);
    close(listener);
    // A short count is only reported; the measured time is still returned.
    if (acked != kLines * kLineBytes) std::printf("  plain transfer lost bytes: %d\n", acked);
    return ms;
}

}  // namespace

int main() {
    const std::string lines = "NET_LINES=" + std::to_string(kLines);
    int port = vantor::test::freePort();
    std::vector<std::string> env = vantor::test::kHeadless;
    env.push_back("NET_PORT=" + std::to_string(port));
    env.push_back(lines);
    ProcessResult reader;
    // The reader runs on its own thread so that it is listening while the writer runs; both get
    // the same port and line count.
    std::thread t([&] { reader = runModule("net_bench_reader", {.env = env, .timeoutMs = 600000}); });
    ProcessResult writer = runModule("net_bench_writer", {.env = env, .timeoutMs = 600000});
    t.join();
    int moduleMs = value(writer.err, "tcp ms ");
    // The run counts only if the writer reported its time and an acknowledged byte count of
    // exactly 20400000.
    if (moduleMs < 0 || value(writer.err, "acked bytes ") != kLines * kLineBytes) {
        std::printf("the benchmark programs failed:\n%s\n%s\n", writer.err.c_str(), reader.err.c_str());
        return 1;
    }
    double cppMs = plainMs(vantor::test::freePort());
    // 20400000 bytes is 20.4 MB, which gives the MB/s column.
    double mb = kLines * static_cast<double>(kLineBytes) / 1e6;
    auto row = [&](const char* what, double ms) {
        std::printf("  %-22s %8.1f ms %10.0f lines/s %8.1f MB/s\n", what, ms, kLines / (ms / 1000.0),
                    mb / (ms / 1000.0));
    };
    std::printf("%d lines of 100 bytes over TCP on the loopback interface\n", kLines);
    row("WriteLine/ReadLine", moduleMs);
    row("plain C++", cppMs);
    // std::max(1, ...) keeps a 0 ms program time from causing a division by zero.
    std::printf("  ratio (program / plain C++) %.3f\n", cppMs / std::max(1, moduleMs));

    std::vector<std::string> udpEnv = vantor::test::kHeadless;
    udpEnv.push_back("NET_MSGS=" + std::to_string(kMessages));
    ProcessResult udp = runModule("net_bench_udp", {.env = udpEnv, .timeoutMs = 600000});
    int udpMs = value(udp.err, "udp ms ");
    if (udpMs < 0) {
        std::printf("the UDP benchmark program failed:\n%s\n", udp.err.c_str());
        return 1;
    }
    std::printf("%d UDP messages of 8 bytes, each sent to itself, received and read\n", kMessages);
    // The received count is -1 if the program never logged it.
    std::printf("  %8d ms %10.0f messages/s (%d received)\n", udpMs, kMessages / (std::max(1, udpMs) / 1000.0),
                value(udp.err, "udp received "));
    return 0;
}
