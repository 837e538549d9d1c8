// TCP streams and servers over blocking IPv4 sockets. Addresses handed to
// programs are 32-bit integers in host order (127.0.0.1 is 0x7F000001).
#pragma once
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "io/stream.h"

namespace vantor {

class TcpServer;

class TcpStream final : public kzStream {
public:
    // Connects to ip:port (host order), bound first to localPort when it is not
    // 0. Null when any step fails. The connect has no time-out of its own.
    static TcpStream* open(uint32_t ip, int port, int localPort);

    // Takes over a connected socket; `server` accepted it (or null).
    TcpStream(int fd, TcpServer* server);
    ~TcpStream() override;
    TcpStream(const TcpStream&) = delete;
    TcpStream& operator=(const TcpStream&) = delete;

    int read(char* buffer, int n) override;
    int write(const char* buffer, int n) override;
    int writeJoined(const char* a, int na, const char* b, int nb) override;
    int avail() override;
    int eof() override;
    bool readLine(std::string& line) override;

    // 0 open, 1 closed by the peer, -1 failed.
    int state() const { return state_; }
    uint32_t peerIp() const { return peerIp_; }
    int peerPort() const { return peerPort_; }
    TcpServer* server() const { return server_; }
    void leaveServer() { server_ = nullptr; }

    // How long one read waits for data (ms); 0: only what is already waiting.
    static int readTimeout;

private:
    // Waits until the socket is readable or the deadline passes; false (and
    // the state set to -1) on a time-out or a failing wait.
    bool waitReadable(int64_t deadlineMs);
    // Receives what is waiting (at least one byte after a wait) into the
    // read-ahead buffer; false when the peer closed or receiving failed.
    bool fill(int64_t deadlineMs);
    int sendAll(const char* a, int na, const char* b, int nb);

    int fd_;
    TcpServer* server_;
    int state_ = 0;
    uint32_t peerIp_ = 0;
    int peerPort_ = 0;
    // Bytes received ahead of the program's reads (only what had arrived).
    std::vector<char> ahead_;
    size_t aheadPos_ = 0;
};

class TcpServer {
public:
    // Listens on any local address and `port`; null when any step fails.
    static TcpServer* create(int port);
    explicit TcpServer(int fd) : fd_(fd) {}
    ~TcpServer();
    TcpServer(const TcpServer&) = delete;
    TcpServer& operator=(const TcpServer&) = delete;

    // Waits up to timeoutMs for a connection: the new stream, or null when
    // none came or the wait or the accept failed (the server then stays failed).
    TcpStream* accept(int timeoutMs);

    int error() const { return error_; }
    // The streams this server accepted that are still open.
    std::unordered_set<TcpStream*>& accepted() { return accepted_; }

    static int acceptTimeout;

private:
    int fd_;
    int error_ = 0;
    std::unordered_set<TcpStream*> accepted_;
};

// Milliseconds of a monotonic clock, for deadlines.
int64_t nowMs();

}  // namespace vantor
