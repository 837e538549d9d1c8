/* Network throughput from program code over the loopback interface. SCENARIO
   1 reads NET_LINES lines of 100 bytes from one connection and answers with
   the count; 2 connects to it, writes the lines and waits for the answer,
   logging the milliseconds; 3 sends NET_MSGS UDP messages to itself, each
   received and read back before the next. */
#include "probe.h"

void __MAIN(void) {
    int port = _kzStrToInt(GetEnv(str("NET_PORT")));
    int i, t;
#if SCENARIO == 1
    int lines = _kzStrToInt(GetEnv(str("NET_LINES")));
    TCPTimeouts(10000, 20000);
    int srv = CreateTCPServer(port);
    int s = AcceptTCPStream(srv);
    int bytes = 0;
    for (i = 0; i < lines; i++) bytes += Len(ReadLine(s)) + 2;
    WriteInt(s, bytes);
    logInt("read bytes ", bytes);
    CloseTCPStream(s);
    CloseTCPServer(srv);
#elif SCENARIO == 2
    int lines = _kzStrToInt(GetEnv(str("NET_LINES")));
    int c = 0;
    for (i = 0; i < 400 && !c; i++) {
        c = OpenTCPStream(str("127.0.0.1"), port, 0);
        if (!c) Delay(25);
    }
    t = MilliSecs();
    /* Each WriteLine consumes its argument, so the literal is made each time,
       as compiled code does. */
    for (i = 0; i < lines; i++)
        WriteLine(c, _kzStrConst("0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789"));
    int acked = ReadInt(c);
    logInt("tcp ms ", MilliSecs() - t);
    logInt("acked bytes ", acked);
    CloseTCPStream(c);
#elif SCENARIO == 3
    int msgs = _kzStrToInt(GetEnv(str("NET_MSGS")));
    int u = CreateUDPStream(0);
    UDPTimeouts(1000);
    int got = 0;
    t = MilliSecs();
    for (i = 0; i < msgs; i++) {
        WriteInt(u, i);
        WriteInt(u, i);
        SendUDPMsg(u, 2130706433, 0);
        if (RecvUDPMsg(u) && ReadInt(u) == i) got++;
    }
    logInt("udp ms ", MilliSecs() - t);
    logInt("udp received ", got);
    CloseUDPStream(u);
#endif
}
