// The sockets module: TCP streams and servers, UDP streams and host-name
// lookup. Handles are checked in every mode, since a made-up handle would be
// used as an object.
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <string>
#include <vector>

#include "core/errors.h"
#include "core/registry.h"
#include "gx/gxruntime.h"
#include "io/modules.h"
#include "io/tcp.h"
#include "io/udp.h"

namespace vantor {

namespace {

// One set per kind of object, each with the text for a handle that names none of that kind.
struct SocketsModule {
    HandleSet<UdpStream> udp{"UDP Stream does not exist"};
    HandleSet<TcpStream> tcp{"TCP Stream does not exist"};
    HandleSet<TcpServer> servers{"TCP Server does not exist"};
    // The addresses found by the last CountHostIPs.
    std::vector<uint32_t> hosts;
};

SocketsModule& sockets() {
    static SocketsModule module;
    return module;
}

// The bits are kept as they are, so addresses with a top byte of 128 or more come out negative.
int asInt(uint32_t v) { return static_cast<int>(v); }

// Every IPv4 address of a host name, in the order the resolver gives them.
std::vector<uint32_t> lookUp(const std::string& name) {
    std::vector<uint32_t> found;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Without a socket type the resolver can list the same address once per type. Asking for one
    // type keeps one entry each.
    hints.ai_socktype = SOCK_STREAM;  // one entry per address
    addrinfo* list = nullptr;
    // An empty name, or a name the resolver cannot find, gives an empty list rather than an error.
    if (name.empty() || ::getaddrinfo(name.c_str(), nullptr, &hints, &list) != 0) return found;
    for (addrinfo* a = list; a; a = a->ai_next) {
        if (a->ai_family != AF_INET) continue;
        // ntohl puts the first dotted part in the top byte, the order that DottedIP reads back.
        found.push_back(ntohl(reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr.s_addr));
    }
    ::freeaddrinfo(list);
    return found;
}

std::string DottedIP(int ip) {
    uint32_t v = static_cast<uint32_t>(ip);
    // The top byte is printed first. -1, with all bits set, gives 255 in each of the four parts.
    return std::to_string(v >> 24) + "." + std::to_string((v >> 16) & 255) + "." + std::to_string((v >> 8) & 255) +
           "." + std::to_string(v & 255);
}

int CountHostIPs(const std::string& name) {
    // Each call replaces the previous list, which HostIP indexes.
    sockets().hosts = lookUp(name);
    return static_cast<int>(sockets().hosts.size());
}

int HostIP(int index) {
    const std::vector<uint32_t>& hosts = sockets().hosts;
    // Indexes start at 1: valid values run from 1 to the count from the last CountHostIPs.
    if (index < 1 || index > static_cast<int>(hosts.size())) raiseError("Host index out of range");
    return asInt(hosts[static_cast<size_t>(index - 1)]);
}

UdpStream* udpStream(int handle) { return sockets().udp.fromHandle(static_cast<uint32_t>(handle)); }
TcpStream* tcpStream(int handle) { return sockets().tcp.fromHandle(static_cast<uint32_t>(handle)); }
TcpServer* tcpServer(int handle) { return sockets().servers.fromHandle(static_cast<uint32_t>(handle)); }

int CreateUDPStream(int port) {
    UdpStream* s = UdpStream::create(port);
    // 0 means the stream could not be made.
    return s ? asInt(sockets().udp.toHandle(s)) : 0;
}

void CloseUDPStream(int handle) {
    UdpStream* s = udpStream(handle);
    sockets().udp.remove(s);
    Arena::get().destroy(s);
}

void SendUDPMsg(int handle, int ip, int port) { udpStream(handle)->send(static_cast<uint32_t>(ip), port); }
// The receive time-out is shared by every UDP stream and is set by UDPTimeouts.
int RecvUDPMsg(int handle) { return asInt(udpStream(handle)->receive(UdpStream::recvTimeout)); }
int UDPStreamIP(int handle) { return asInt(udpStream(handle)->localIp()); }
int UDPStreamPort(int handle) { return udpStream(handle)->localPort(); }
int UDPMsgIP(int handle) { return asInt(udpStream(handle)->msgIp()); }
int UDPMsgPort(int handle) { return udpStream(handle)->msgPort(); }
void UDPTimeouts(int recvTimeout) { UdpStream::recvTimeout = recvTimeout; }

// A dotted address as it stands, otherwise the first address of the host name.
bool resolve(const std::string& server, uint32_t& ip) {
    in_addr a{};
    // A dotted address is taken as it stands, with no lookup. Anything else goes through the
    // resolver.
    if (::inet_pton(AF_INET, server.c_str(), &a) == 1) {
        ip = ntohl(a.s_addr);
        return true;
    }
    std::vector<uint32_t> found = lookUp(server);
    if (found.empty()) return false;
    ip = found.front();
    return true;
}

int OpenTCPStream(const std::string& server, int serverPort, int localPort) {
    uint32_t ip = 0;
    // A name that resolves to nothing gives 0, the same as a failed connection.
    if (!resolve(server, ip)) return 0;
    TcpStream* s = TcpStream::open(ip, serverPort, localPort);
    return s ? asInt(sockets().tcp.toHandle(s)) : 0;
}

void destroyTcpStream(TcpStream* s) {
    sockets().tcp.remove(s);
    Arena::get().destroy(s);
}

void CloseTCPStream(int handle) { destroyTcpStream(tcpStream(handle)); }

int CreateTCPServer(int port) {
    TcpServer* s = TcpServer::create(port);
    return s ? asInt(sockets().servers.toHandle(s)) : 0;
}

void destroyTcpServer(TcpServer* server) {
    // The accepted streams are copied out first and destroyed with their handles, so none outlives
    // its server. Iteration then does not depend on the list as streams go.
    std::vector<TcpStream*> open(server->accepted().begin(), server->accepted().end());
    for (TcpStream* s : open) destroyTcpStream(s);
    sockets().servers.remove(server);
    Arena::get().destroy(server);
}

void CloseTCPServer(int handle) { destroyTcpServer(tcpServer(handle)); }

int AcceptTCPStream(int handle) {
    TcpServer* server = tcpServer(handle);
    // A server loop must still answer the window and end when asked to.
    if (gxRuntime* rt = gxRuntime::current()) {
        // A false poll ends the program quietly instead of leaving it waiting on accept.
        if (!rt->poll()) endQuietly();
    }
    TcpStream* s = server->accept(TcpServer::acceptTimeout);
    // 0 means no connection arrived within the accept time-out.
    return s ? asInt(sockets().tcp.toHandle(s)) : 0;
}

int TCPStreamIP(int handle) { return asInt(tcpStream(handle)->peerIp()); }
int TCPStreamPort(int handle) { return tcpStream(handle)->peerPort(); }

void TCPTimeouts(int readMillis, int acceptMillis) {
    // The read time-out is shared by every TCP stream and the accept time-out by every server;
    // both are in milliseconds.
    TcpStream::readTimeout = readMillis;
    TcpServer::acceptTimeout = acceptMillis;
}

}  // namespace

void sockets_link() {
    registerCommand("$DottedIP%IP", &DottedIP);
    registerCommand("%CountHostIPs$host_name", &CountHostIPs);
    registerCommand("%HostIP%host_index", &HostIP);
    registerCommand("%CreateUDPStream%port=0", &CreateUDPStream);
    registerCommand("CloseUDPStream%udp_stream", &CloseUDPStream);
    registerCommand("SendUDPMsg%udp_stream%dest_ip%dest_port=0", &SendUDPMsg);
    registerCommand("%RecvUDPMsg%udp_stream", &RecvUDPMsg);
    registerCommand("%UDPStreamIP%udp_stream", &UDPStreamIP);
    registerCommand("%UDPStreamPort%udp_stream", &UDPStreamPort);
    registerCommand("%UDPMsgIP%udp_stream", &UDPMsgIP);
    registerCommand("%UDPMsgPort%udp_stream", &UDPMsgPort);
    registerCommand("UDPTimeouts%recv_timeout", &UDPTimeouts);
    registerCommand("%OpenTCPStream$server%server_port%local_port=0", &OpenTCPStream);
    registerCommand("CloseTCPStream%tcp_stream", &CloseTCPStream);
    registerCommand("%CreateTCPServer%port", &CreateTCPServer);
    registerCommand("CloseTCPServer%tcp_server", &CloseTCPServer);
    registerCommand("%AcceptTCPStream%tcp_server", &AcceptTCPStream);
    registerCommand("%TCPStreamIP%tcp_stream", &TCPStreamIP);
    registerCommand("%TCPStreamPort%tcp_stream", &TCPStreamPort);
    registerCommand("TCPTimeouts%read_millis%accept_millis", &TCPTimeouts);
}

// POSIX sockets need no start-up: the network is always there. The time-outs
// go back to their defaults for each run.
bool sockets_create() {
    UdpStream::recvTimeout = 0;
    TcpStream::readTimeout = 10000;
    TcpServer::acceptTimeout = 0;
    return true;
}

void sockets_destroy() {
    SocketsModule& m = sockets();
    for (UdpStream* s : std::vector<UdpStream*>(m.udp.live().begin(), m.udp.live().end())) {
        m.udp.remove(s);
        Arena::get().destroy(s);
    }
    // Every TCP stream is closed through destroyTcpStream, accepted ones included, before the
    // servers go.
    for (TcpStream* s : std::vector<TcpStream*>(m.tcp.live().begin(), m.tcp.live().end())) destroyTcpStream(s);
    for (TcpServer* s : std::vector<TcpServer*>(m.servers.live().begin(), m.servers.live().end()))
        destroyTcpServer(s);
    m.hosts.clear();
}

}  // namespace vantor
