// TCP streams and servers. Reads wait with poll() against a deadline, so a
// silent or vanished peer never blocks a read past the read time-out; sends
// use MSG_NOSIGNAL, so a peer that went away fails the stream instead of
// killing the process.
#include "io/tcp.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "cpu/arena.h"

namespace vantor {

int TcpStream::readTimeout = 10000;
int TcpServer::acceptTimeout = 0;

int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

namespace {

sockaddr_in ipv4(uint32_t ip, int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(ip);
    a.sin_port = htons(static_cast<uint16_t>(port));
    return a;
}

// poll() on one descriptor for up to `ms` (0: just look), retried on EINTR
// with what remains. 1 ready, 0 timed out, -1 failed.
int waitFor(int fd, short events, int64_t deadlineMs) {
    while (true) {
        int64_t left = deadlineMs - nowMs();
        if (left < 0) left = 0;
        pollfd p{fd, events, 0};
        int r = ::poll(&p, 1, static_cast<int>(left));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return r;
        return 1;
    }
}

// Closes a socket; a failed one is reset instead of lingering over unsent data.
void closeSocket(int fd, bool failed) {
    if (fd < 0) return;
    if (failed) {
        linger l{1, 0};
        setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    }
    ::close(fd);
}

}  // namespace

TcpStream* TcpStream::open(uint32_t ip, int port, int localPort) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return nullptr;
    if (localPort != 0) {
        int on = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in local = ipv4(INADDR_ANY, localPort);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
            ::close(fd);
            return nullptr;
        }
    }
    sockaddr_in peer = ipv4(ip, port);
    int r;
    do {
        r = ::connect(fd, reinterpret_cast<sockaddr*>(&peer), sizeof peer);
    } while (r != 0 && errno == EINTR);
    if (r != 0) {
        ::close(fd);
        return nullptr;
    }
    return Arena::get().create<TcpStream>(fd, nullptr);
}

TcpStream::TcpStream(int fd, TcpServer* server) : fd_(fd), server_(server) {
    // Games send small messages and wait for answers: no coalescing delay.
    int on = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    sockaddr_in peer{};
    socklen_t len = sizeof peer;
    if (::getpeername(fd_, reinterpret_cast<sockaddr*>(&peer), &len) == 0 && peer.sin_family == AF_INET) {
        peerIp_ = ntohl(peer.sin_addr.s_addr);
        peerPort_ = ntohs(peer.sin_port);
    }
    if (server_) server_->accepted().insert(this);
}

TcpStream::~TcpStream() {
    if (server_) server_->accepted().erase(this);
    closeSocket(fd_, state_ == -1);
}

bool TcpStream::waitReadable(int64_t deadlineMs) {
    if (waitFor(fd_, POLLIN, deadlineMs) == 1) return true;
    state_ = -1;
    return false;
}

bool TcpStream::fill(int64_t deadlineMs) {
    if (!waitReadable(deadlineMs)) return false;
    ahead_.resize(16384);
    aheadPos_ = 0;
    ssize_t got;
    do {
        got = ::recv(fd_, ahead_.data(), ahead_.size(), MSG_DONTWAIT);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) {
        ahead_.clear();
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return fill(deadlineMs);
        state_ = got == 0 ? 1 : -1;
        return false;
    }
    ahead_.resize(static_cast<size_t>(got));
    return true;
}

int TcpStream::read(char* buffer, int n) {
    if (state_ != 0 || n <= 0) return 0;
    int done = 0;
    int64_t deadline = nowMs() + readTimeout;
    while (done < n) {
        size_t have = ahead_.size() - aheadPos_;
        if (have > 0) {
            size_t take = std::min(have, static_cast<size_t>(n - done));
            std::memcpy(buffer + done, ahead_.data() + aheadPos_, take);
            aheadPos_ += take;
            done += static_cast<int>(take);
            continue;
        }
        // Large reads go straight into the caller's buffer.
        if (n - done >= 4096) {
            if (!waitReadable(deadline)) break;
            ssize_t got = ::recv(fd_, buffer + done, static_cast<size_t>(n - done), MSG_DONTWAIT);
            if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
            if (got <= 0) {
                state_ = got == 0 ? 1 : -1;
                break;
            }
            done += static_cast<int>(got);
            continue;
        }
        if (!fill(deadline)) break;
    }
    return done;
}

// Scans the read-ahead buffer for the line feed; each wait for more bytes
// gets the whole read time-out, as a byte-by-byte read would.
bool TcpStream::readLine(std::string& line) {
    if (state_ != 0) return false;
    bool any = false;
    while (true) {
        const char* start = ahead_.data() + aheadPos_;
        size_t have = ahead_.size() - aheadPos_;
        if (have == 0) {
            if (!fill(nowMs() + readTimeout)) return any;
            continue;
        }
        any = true;
        const char* nl = static_cast<const char*>(std::memchr(start, '\n', have));
        const char* stop = nl ? nl : start + have;
        for (const char* p = start; p < stop;) {
            const char* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>(stop - p)));
            const char* piece = cr ? cr : stop;
            line.append(p, static_cast<size_t>(piece - p));
            p = cr ? cr + 1 : stop;
        }
        aheadPos_ = static_cast<size_t>((nl ? nl + 1 : stop) - ahead_.data());
        if (nl) return true;
    }
}

// Sends every byte. A peer that stops taking data fails the stream once no
// room has appeared for the read time-out; a time-out of 0 (reads never wait)
// leaves sends waiting for as long as the peer needs.
int TcpStream::sendAll(const char* a, int na, const char* b, int nb) {
    if (state_ != 0) return 0;
    iovec parts[2] = {{const_cast<char*>(a), static_cast<size_t>(na > 0 ? na : 0)},
                      {const_cast<char*>(b), static_cast<size_t>(nb > 0 ? nb : 0)}};
    size_t total = parts[0].iov_len + parts[1].iov_len;
    size_t sent = 0;
    while (sent < total) {
        // Skip what has gone already (a send can be cut short by a signal).
        iovec rest[2];
        int count = 0;
        size_t skip = sent;
        for (const iovec& p : parts) {
            if (skip >= p.iov_len) {
                skip -= p.iov_len;
                continue;
            }
            rest[count++] = {static_cast<char*>(p.iov_base) + skip, p.iov_len - skip};
            skip = 0;
        }
        msghdr msg{};
        msg.msg_iov = rest;
        msg.msg_iovlen = static_cast<size_t>(count);
        ssize_t r = ::sendmsg(fd_, &msg, MSG_NOSIGNAL | (readTimeout > 0 ? MSG_DONTWAIT : 0));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The peer is not taking data: wait for room at most the time-out.
            if (waitFor(fd_, POLLOUT, nowMs() + readTimeout) == 1) continue;
            r = -1;
        }
        if (r <= 0) {
            state_ = -1;
            return 0;
        }
        sent += static_cast<size_t>(r);
    }
    return static_cast<int>(total);
}

int TcpStream::write(const char* buffer, int n) {
    if (n <= 0) return 0;
    return sendAll(buffer, n, nullptr, 0);
}

// One send for both parts: a line and its line end leave as one segment.
int TcpStream::writeJoined(const char* a, int na, const char* b, int nb) { return sendAll(a, na, b, nb); }

// What was read ahead plus what waits in the socket; nothing once the stream
// has ended, since reads then give nothing.
int TcpStream::avail() {
    if (state_ != 0) return 0;
    int waiting = 0;
    if (::ioctl(fd_, FIONREAD, &waiting) != 0) {
        state_ = -1;
        return 0;
    }
    return static_cast<int>(ahead_.size() - aheadPos_) + waiting;
}

int TcpStream::eof() {
    if (state_ != 0) return state_;
    if (aheadPos_ < ahead_.size()) return 0;
    int r = waitFor(fd_, POLLIN, nowMs());
    if (r < 0) {
        state_ = -1;
    } else if (r == 1) {
        int waiting = 0;
        if (::ioctl(fd_, FIONREAD, &waiting) != 0) {
            state_ = -1;
        } else if (waiting == 0) {
            // Readable with nothing to read: the peer closed, or the
            // connection broke (a pending error is a failure).
            int err = 0;
            socklen_t len = sizeof err;
            getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len);
            state_ = err ? -1 : 1;
        }
    }
    return state_;
}

TcpServer* TcpServer::create(int port) {
    // Non-blocking, so an accept after a connection was dropped from the
    // queue gives EAGAIN instead of blocking; accepted sockets block.
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return nullptr;
    // A server restarted on its port does not wait for old connections to time out.
    int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in local = ipv4(INADDR_ANY, port);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 || ::listen(fd, 5) != 0) {
        ::close(fd);
        return nullptr;
    }
    return Arena::get().create<TcpServer>(fd);
}

TcpServer::~TcpServer() {
    // The module destroys the accepted streams first; any left forget us.
    for (TcpStream* s : accepted_) s->leaveServer();
    ::close(fd_);
}

TcpStream* TcpServer::accept(int timeoutMs) {
    if (error_) return nullptr;
    int r = waitFor(fd_, POLLIN, nowMs() + (timeoutMs > 0 ? timeoutMs : 0));
    if (r == 0) return nullptr;
    int fd = r == 1 ? ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC) : -1;
    if (fd < 0) {
        // A connection reset before it was taken is not the server's failure.
        if (r == 1 && (errno == ECONNABORTED || errno == EAGAIN || errno == EINTR)) return nullptr;
        error_ = -1;
        return nullptr;
    }
    return Arena::get().create<TcpStream>(fd, this);
}

}  // namespace vantor
