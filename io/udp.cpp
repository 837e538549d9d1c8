// UDP streams over IPv4 datagram sockets.
#include "io/udp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "cpu/arena.h"
#include "io/tcp.h"

namespace vantor {

int UdpStream::recvTimeout = 0;

namespace {
// The largest payload an IPv4 datagram can carry fits this buffer, so a
// message is never cut short.
constexpr size_t kMaxDatagram = 65536;
}  // namespace

UdpStream* UdpStream::create(int port) {
    // SOCK_CLOEXEC keeps the descriptor from passing to programs started by exec.
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return nullptr;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port = htons(static_cast<uint16_t>(port));
    // If bind fails, the descriptor is closed here because no stream will own it, and the caller
    // gets null.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        ::close(fd);
        return nullptr;
    }
    // From here the stream owns fd, and its destructor closes it.
    return Arena::get().create<UdpStream>(fd);
}

UdpStream::UdpStream(int fd) : fd_(fd) {
    sockaddr_in local{};
    socklen_t len = sizeof local;
    // Reports the port the system chose when 0 was asked for. If the call fails, both local values
    // stay 0.
    if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &len) == 0) {
        localIp_ = ntohl(local.sin_addr.s_addr);
        localPort_ = ntohs(local.sin_port);
    }
    // Until the first datagram arrives, the message address reports this stream's own address.
    msgIp_ = localIp_;
    msgPort_ = localPort_;
}

UdpStream::~UdpStream() {
    // After a failure, a zero linger time is set before the close.
    if (error_) {
        linger l{1, 0};
        setsockopt(fd_, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    }
    ::close(fd_);
}

int UdpStream::read(char* buffer, int n) {
    if (error_ || n <= 0) return 0;
    // Takes only what is left of the last datagram. For a 10-byte datagram, reads of 4 return 4,
    // 4, 2, then 0.
    size_t take = std::min(inLen_ - inPos_, static_cast<size_t>(n));
    std::memcpy(buffer, in_.data() + inPos_, take);
    inPos_ += take;
    return static_cast<int>(take);
}

int UdpStream::write(const char* buffer, int n) {
    if (n <= 0) return 0;
    // Only buffers the bytes. Nothing reaches the network until send().
    out_.append(buffer, static_cast<size_t>(n));
    return n;
}

int UdpStream::avail() { return error_ ? 0 : static_cast<int>(inLen_ - inPos_); }

int UdpStream::eof() {
    if (error_) return error_;
    // Gives error_ (-1) after a failure, otherwise 1 once the datagram is used up. That includes
    // the time before any receive, when both positions are 0.
    return inPos_ >= inLen_ ? 1 : 0;
}

void UdpStream::send(uint32_t ip, int port) {
    if (error_) return;
    destIp_ = ip;
    // Port 0 sends to the same port number this stream is bound to.
    destPort_ = port ? port : localPort_;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(destIp_);
    to.sin_port = htons(static_cast<uint16_t>(destPort_));
    ssize_t r;
    do {
        r = ::sendto(fd_, out_.data(), out_.size(), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&to), sizeof to);
    } while (r < 0 && errno == EINTR);
    // A failed or short send marks the stream failed and keeps out_. Later calls then return
    // early.
    if (r != static_cast<ssize_t>(out_.size())) {
        error_ = -1;
        return;
    }
    out_.clear();
}

uint32_t UdpStream::receive(int timeoutMs) {
    if (error_) return 0;
    // A time-out of zero or less puts the deadline at now, so poll only checks once.
    int64_t deadline = nowMs() + (timeoutMs > 0 ? timeoutMs : 0);
    while (true) {
        // Recomputed on each pass, so the retries after EINTR or a failed recvfrom do not stretch
        // the total wait.
        int64_t left = std::max<int64_t>(0, deadline - nowMs());
        pollfd p{fd_, POLLIN, 0};
        int r = ::poll(&p, 1, static_cast<int>(left));
        if (r < 0 && errno == EINTR) continue;
        if (r == 0) return 0;
        if (r < 0) {
            error_ = -1;
            return 0;
        }
        if (in_.size() < kMaxDatagram) in_.resize(kMaxDatagram);
        // The previous datagram is dropped before reading, so a failed recvfrom leaves no input.
        inPos_ = inLen_ = 0;
        sockaddr_in from{};
        socklen_t len = sizeof from;
        // MSG_DONTWAIT keeps a readiness report with nothing behind it from blocking past the
        // deadline.
        ssize_t got = ::recvfrom(fd_, in_.data(), in_.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &len);
        if (got < 0) {
            // Nothing after all (or an error report from an earlier send):
            // wait again for what remains of the time-out.
            continue;
        }
        inLen_ = static_cast<size_t>(got);
        msgIp_ = ntohl(from.sin_addr.s_addr);
        msgPort_ = ntohs(from.sin_port);
        return msgIp_;
    }
}

}  // namespace vantor
