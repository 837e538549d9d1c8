// Session message round trips between two programs on the loopback interface:
// a 40-byte player message sent to a player of the other program and sent
// back, reliable (TCP through the host) and unreliable (UDP datagrams).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>

#include "tests/ports.h"
#include "tests/program.h"

using vantor::test::ProcessResult;
using vantor::test::runModule;

namespace {

// Both programs get this count as NET_COUNT, and the printed rates divide the measured
// milliseconds by it.
constexpr int kRoundTrips = 5000;

// Returns the integer printed right after label in text, or -1 when the label is absent; std::stoi
// skips leading blanks and stops at the first non-digit, so "reliable ms 812\n" with label
// "reliable ms " gives 812.
int value(const std::string& text, const std::string& label) {
    size_t p = text.find(label);
    return p == std::string::npos ? -1 : std::stoi(text.substr(p + label.size()));
}

}  // namespace

int main() {
    // One free port goes to both programs under both variable names, so the echo program and the
    // client meet on it.
    int port = vantor::test::freePort();
    std::vector<std::string> env = vantor::test::kHeadless;
    env.push_back("NET_PORT=" + std::to_string(port));
    env.push_back("VANTOR_SESSION_PORT=" + std::to_string(port));
    env.push_back("NET_COUNT=" + std::to_string(kRoundTrips));
    ProcessResult echo;
    // The echo program runs on a second thread while the client runs on this one; both calls block
    // until their process ends, so join waits for the echo after the client has reported.
    std::thread t([&] { echo = runModule("session_bench_echo", {.env = env, .timeoutMs = 600000}); });
    ProcessResult client = runModule("session_bench_client", {.env = env, .timeoutMs = 600000});
    t.join();
    // A -1 from either label means the client printed no timing, and both programs' error output
    // is shown instead.
    int reliable = value(client.err, "reliable ms ");
    int unreliable = value(client.err, "unreliable ms ");
    if (reliable < 0 || unreliable < 0) {
        std::printf("the benchmark programs failed:\n%s\n%s\n", client.err.c_str(), echo.err.c_str());
        return 1;
    }
    std::printf("%d session message round trips of 40 bytes between two programs (loopback)\n", kRoundTrips);
    // Per round trip: ms * 1000 / kRoundTrips microseconds; e.g. 250 ms gives 50.0 us and 20000
    // round trips/s. std::max(1, ms) keeps a 0 ms reading from dividing by zero.
    const auto row = [](const char* what, int ms) {
        std::printf("  %-11s %6d ms %8.1f us per round trip %8.0f round trips/s\n", what, ms,
                    ms * 1000.0 / kRoundTrips, kRoundTrips / (std::max(1, ms) / 1000.0));
    };
    row("reliable", reliable);
    row("unreliable", unreliable);
    // The count is printed as read, so -1 means the client printed no "lost " figure.
    std::printf("  datagrams lost: %d\n", value(client.err, "lost "));
    return 0;
}
