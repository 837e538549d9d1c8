/* Misused network handles (used after closing, closed twice, or of another
   kind): each ends the program with its message. */
#include "probe.h"

void __MAIN(void) {
    int port = _kzStrToInt(GetEnv(str("NET_PORT")));
    TCPTimeouts(2000, 2000);
    int srv = CreateTCPServer(port);
    int c = OpenTCPStream(str("127.0.0.1"), port, 0);
    int s = AcceptTCPStream(srv);
    int u = CreateUDPStream(0);
    logText("before");
#if SCENARIO == 1
    CloseTCPStream(c);
    CloseTCPStream(c);
#elif SCENARIO == 2
    CloseUDPStream(u);
    UDPMsgPort(u);
#elif SCENARIO == 3
    CloseTCPServer(srv);
    CloseTCPServer(srv);
#elif SCENARIO == 4
    CountHostIPs(str("127.0.0.1"));
    HostIP(2);
#elif SCENARIO == 5
    CloseTCPServer(srv); /* takes the streams it accepted with it */
    TCPStreamPort(s);
#elif SCENARIO == 6
    CloseTCPStream(c);
    Eof(c);
#elif SCENARIO == 7
    AcceptTCPStream(u);
#elif SCENARIO == 8
    SendUDPMsg(c, 2130706433, port);
#elif SCENARIO == 9
    CloseUDPStream(u);
    CloseUDPStream(u);
#elif SCENARIO == 10
    TCPStreamIP(u); /* a UDP stream is not a TCP stream */
#elif SCENARIO == 11
    CloseTCPStream(srv); /* nor is a server */
#elif SCENARIO == 12
    CloseTCPServer(srv);
    AcceptTCPStream(srv);
#endif
    logText("after");
}
