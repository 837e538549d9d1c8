// UDP streams: writes collect into one outgoing message that send() sends as
// one datagram; reads take from the last message received.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "io/stream.h"

namespace vantor {

class UdpStream final : public kzStream {
public:
    // A datagram socket bound to any local address and `port` (0: the system
    // picks one). Null when creating or binding fails.
    static UdpStream* create(int port);

    explicit UdpStream(int fd);
    ~UdpStream() override;
    UdpStream(const UdpStream&) = delete;
    UdpStream& operator=(const UdpStream&) = delete;

    int read(char* buffer, int n) override;
    int write(const char* buffer, int n) override;
    int avail() override;
    int eof() override;

    // Sends what was written since the last send as one datagram to ip:port
    // (host order; port 0: this stream's own port).
    void send(uint32_t ip, int port);
    // Waits up to timeoutMs for one datagram and makes it the input: its
    // source address, or 0 when none came or the stream has failed.
    uint32_t receive(int timeoutMs);

    uint32_t localIp() const { return localIp_; }
    int localPort() const { return localPort_; }
    uint32_t msgIp() const { return msgIp_; }
    int msgPort() const { return msgPort_; }
    int error() const { return error_; }

    static int recvTimeout;

private:
    int fd_;
    // The last message: the first inLen_ bytes of in_.
    std::vector<char> in_;
    size_t inLen_ = 0;
    size_t inPos_ = 0;
    std::string out_;
    int error_ = 0;
    uint32_t localIp_ = 0;
    int localPort_ = 0;
    uint32_t msgIp_ = 0;
    int msgPort_ = 0;
    uint32_t destIp_ = 0;
    int destPort_ = 0;
};

}  // namespace vantor
