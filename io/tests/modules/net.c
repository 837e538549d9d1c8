/* TCP and UDP streams from the program's side, over the loopback interface.
   SCENARIO picks one program; each logs what it sees for the test to compare.
   The test picks free ports and passes them in NET_PORT (and NET_COUNT where a
   program loops). */
#include "probe.h"

#define LOOPBACK 2130706433 /* 127.0.0.1 */

static int envInt(const char* name) { return _kzStrToInt(GetEnv(str(name))); }

/* Connects, retrying while the other program starts its server. */
static int connectTo(const char* host, int port) {
    int i, c = 0;
    for (i = 0; i < 200 && !c; i++) {
        c = OpenTCPStream(str(host), port, 0);
        if (!c) Delay(25);
    }
    return c;
}

void __MAIN(void) {
    int port = envInt("NET_PORT");
#if SCENARIO == 1 /* a server and a client in one program */
    TCPTimeouts(5000, 5000);
    int srv = CreateTCPServer(port);
    logInt("server ", srv != 0);
    logInt("same port again ", CreateTCPServer(port));
    int c = OpenTCPStream(str("127.0.0.1"), port, 0);
    int s = AcceptTCPStream(srv);
    logInt("connected ", c != 0 && s != 0);
    logInt("client sees ip ", TCPStreamIP(c));
    logInt("client sees port ", TCPStreamPort(c) == port);
    logInt("server sees ip ", TCPStreamIP(s));
    logInt("server sees a port ", TCPStreamPort(s) > 0 && TCPStreamPort(s) != port);
    logInt("eof while open and quiet ", Eof(s));

    WriteByte(c, -1);
    WriteShort(c, 70000);
    WriteInt(c, -7);
    WriteFloat(c, 2.5f);
    WriteString(c, str("hello"));
    WriteString(c, str(""));
    WriteLine(c, str("a line"));
    logInt("byte ", ReadByte(s));
    logInt("short ", ReadShort(s));
    logInt("int ", ReadInt(s));
    logInt("float x 2 ", (int)(ReadFloat(s) * 2.0f));
    Delay(50); /* the rest has surely arrived */
    logInt("avail for two strings and a line ", ReadAvail(s));
    DebugLog(ReadString(s));
    logInt("empty string ", Len(ReadString(s)));
    DebugLog(ReadLine(s));
    logInt("eof with nothing waiting ", Eof(s));

    /* Bytes that are not text, stray carriage returns and a long line. */
    int i;
    for (i = 0; i < 2; i++) {
        WriteByte(c, 1); WriteByte(c, 13); WriteByte(c, 255); WriteByte(c, 13); WriteByte(c, 13); WriteByte(c, 10);
    }
    kzStr* line = str("");
    for (i = 0; i < 5000; i++) line = _kzStrConcat(line, str("x"));
    WriteLine(c, line);
    logInt("garbage line bytes ", Len(ReadLine(s))); /* commands consume their strings: read it twice */
    logInt("garbage first ", Asc(ReadLine(s)));
    logInt("long line ", Len(ReadLine(s)));
    kzStr* big = str("0123456789");
    for (i = 0; i < 14; i++) big = _kzStrConcat(big, big); /* 160 KB, read straight into place */
    WriteString(c, big);
    kzStr* back = ReadString(s);
    logInt("big string ", Len(back));

    /* From the other direction, and a stream opened by name. */
    WriteLine(s, str("reply"));
    DebugLog(ReadLine(c));
    int byName = OpenTCPStream(str("localhost"), port, 0);
    int s2 = AcceptTCPStream(srv);
    logInt("by name ", byName != 0 && s2 != 0);

    /* A half line, then the peer closes: the half is read, then the end. */
    WriteByte(byName, 'h'); WriteByte(byName, 'a');
    CloseTCPStream(byName);
    DebugLog(_kzStrConcat(str("half:"), ReadLine(s2)));
    logInt("eof after the peer closed ", Eof(s2));
    logInt("read after the end ", ReadInt(s2));
    logInt("still closed ", Eof(s2));
    CloseTCPStream(s2);

    /* A client bound to a local port of its choosing. */
    int local = envInt("NET_PORT2");
    int c7 = OpenTCPStream(str("127.0.0.1"), port, local);
    int s7 = AcceptTCPStream(srv);
    logInt("from the chosen local port ", TCPStreamPort(s7) == local);
    CloseTCPStream(c7);
    CloseTCPStream(s7);

    /* Writing to a peer that has gone fails the stream; the process lives. */
    int c3 = OpenTCPStream(str("127.0.0.1"), port, 0);
    int s3 = AcceptTCPStream(srv);
    CloseTCPStream(s3);
    for (i = 0; i < 200; i++) WriteInt(c3, i);
    logInt("writing to a closed peer: eof ", Eof(c3));
    CloseTCPStream(c3);

    /* A silent peer: the read waits about the time-out, then the stream fails. */
    TCPTimeouts(300, 300);
    int t = MilliSecs();
    logInt("silent int ", ReadInt(c));
    logInt("silent ms ", MilliSecs() - t);
    logInt("eof after a time-out ", Eof(c));
    t = MilliSecs();
    DebugLog(_kzStrConcat(str("failed line:"), ReadLine(c)));
    logInt("failed stream waits no more ", MilliSecs() - t < 200);
    t = MilliSecs();
    logInt("no one to accept ", AcceptTCPStream(srv));
    logInt("accept ms ", MilliSecs() - t);

    /* A peer that takes nothing: writes fail after about the time-out
       instead of waiting for ever. */
    int c6 = OpenTCPStream(str("127.0.0.1"), port, 0);
    int s6 = AcceptTCPStream(srv);
    kzStr* built = str("0123456789abcdef");
    for (i = 0; i < 12; i++) built = _kzStrConcat(built, built); /* 64 KB */
    kzStr* block = 0;
    _kzStrStore(&block, built);
    t = MilliSecs();
    for (i = 0; i < 1000 && Eof(c6) == 0; i++) WriteLine(c6, _kzStrLoad(&block));
    _kzStrStore(&block, 0);
    logInt("unread peer: eof ", Eof(c6));
    logInt("unread peer ms ", MilliSecs() - t);
    CloseTCPStream(c6);
    CloseTCPStream(s6);

    /* A read time-out of 0: only bytes already waiting are read. */
    TCPTimeouts(0, 5000);
    int c4 = OpenTCPStream(str("127.0.0.1"), port, 0);
    int s4 = AcceptTCPStream(srv);
    WriteInt(c4, 42);
    Delay(50);
    logInt("waiting int ", ReadInt(s4));
    logInt("int not there ", ReadInt(s4));
    logInt("then failed ", Eof(s4));

    /* Closing the server closes the streams it accepted. */
    int c5 = OpenTCPStream(str("127.0.0.1"), port, 0);
    int s5 = AcceptTCPStream(srv);
    logInt("accepted ", s5 != 0);
    CloseTCPServer(srv);
    TCPTimeouts(2000, 0);
    logInt("client of a closed server reads ", ReadInt(c5));
    logInt("client of a closed server: eof ", Eof(c5));
    logInt("no server: open ", OpenTCPStream(str("127.0.0.1"), port, 0));
    logInt("unknown host: open ", OpenTCPStream(str("no-such-host.invalid"), port, 0));
    CloseTCPStream(c);
    RuntimeStats();
#elif SCENARIO == 2 /* a server for other programs: echoes lines until "bye" */
    int count = envInt("NET_COUNT");
    TCPTimeouts(10000, 10000);
    int srv = CreateTCPServer(port);
    logInt("listening ", srv != 0);
    int served = 0, i;
    for (i = 0; i < count; i++) {
        int s = AcceptTCPStream(srv);
        if (!s) break;
        kzStr* line = ReadLine(s);
        WriteLine(s, _kzStrConcat(str("echo "), line));
        WriteInt(s, TCPStreamPort(s));
        CloseTCPStream(s);
        served++;
    }
    logInt("served ", served);
    CloseTCPServer(srv);
#elif SCENARIO == 3 /* a client of scenario 2 */
    int c = connectTo("127.0.0.1", port);
    logInt("client connected ", c != 0);
    WriteLine(c, str("from the client"));
    DebugLog(ReadLine(c));
    logInt("own port seen by the server ", ReadInt(c) > 0);
    logInt("server closed ", (ReadByte(c), Eof(c)));
    CloseTCPStream(c);
#elif SCENARIO == 4 /* UDP: messages to self and between two streams */
    int u = CreateUDPStream(0);
    int p = UDPStreamPort(u);
    logInt("udp ", u != 0 && p > 0);
    logInt("bound to any ", UDPStreamIP(u));
    logInt("before a message: eof ", Eof(u));
    logInt("before a message: source is self ", UDPMsgIP(u) == 0 && UDPMsgPort(u) == p);
    logInt("nothing waiting ", RecvUDPMsg(u));
    WriteInt(u, 11);
    WriteInt(u, 22);
    SendUDPMsg(u, LOOPBACK, 0);
    logInt("from ", RecvUDPMsg(u));
    logInt("from own port ", UDPMsgPort(u) == p);
    logInt("avail ", ReadAvail(u));
    logInt("first ", ReadInt(u));
    logInt("second ", ReadInt(u));
    logInt("eof at the end ", Eof(u));
    logInt("past the end ", ReadInt(u));

    int v = CreateUDPStream(port);
    logInt("on the given port ", UDPStreamPort(v) == port);
    logInt("port taken ", CreateUDPStream(port));
    WriteString(u, str("to v"));
    SendUDPMsg(u, LOOPBACK, port);
    WriteLine(u, str("second message"));
    SendUDPMsg(u, LOOPBACK, port);
    RecvUDPMsg(v);
    logInt("source port is u ", UDPMsgPort(v) == p);
    DebugLog(ReadString(v));
    logInt("first message ends ", Eof(v));
    RecvUDPMsg(v);
    DebugLog(ReadLine(v));
    logInt("eof after the line ", Eof(v));

    /* A message of 60000 bytes arrives whole. */
    int i, ok = 1;
    for (i = 0; i < 60000; i++) WriteByte(u, i % 251);
    SendUDPMsg(u, LOOPBACK, port);
    RecvUDPMsg(v);
    logInt("big avail ", ReadAvail(v));
    for (i = 0; i < 60000; i++) ok = ok && ReadByte(v) == i % 251;
    logInt("big content ", ok);

    /* The receive time-out. */
    UDPTimeouts(300);
    int t = MilliSecs();
    logInt("silent ", RecvUDPMsg(v));
    logInt("silent ms ", MilliSecs() - t);

    /* More than a datagram can carry: the send fails the stream. */
    for (i = 0; i < 70000; i++) WriteByte(u, 1);
    SendUDPMsg(u, LOOPBACK, port);
    logInt("too big: eof ", Eof(u));
    logInt("failed stream receives ", RecvUDPMsg(u));
    CloseUDPStream(v);
    CloseUDPStream(u);
    RuntimeStats();
#elif SCENARIO == 5 /* UDP echo for another program: answers NET_COUNT messages */
    int count = envInt("NET_COUNT");
    int u = CreateUDPStream(port);
    logInt("udp listening ", u != 0);
    UDPTimeouts(10000);
    int i;
    for (i = 0; i < count; i++) {
        if (!RecvUDPMsg(u)) break;
        kzStr* text = ReadString(u);
        WriteString(u, _kzStrConcat(str("echo "), text));
        WriteInt(u, UDPMsgPort(u));
        SendUDPMsg(u, UDPMsgIP(u), UDPMsgPort(u));
    }
    logInt("answered ", i);
#elif SCENARIO == 6 /* a client of scenario 5 */
    int u = CreateUDPStream(0);
    UDPTimeouts(100);
    int i, from = 0;
    for (i = 0; i < 100 && !from; i++) {
        WriteString(u, str("ping"));
        SendUDPMsg(u, LOOPBACK, port);
        from = RecvUDPMsg(u);
    }
    logInt("answer from ", from);
    logInt("answer port ", UDPMsgPort(u) == port);
    DebugLog(ReadString(u));
    logInt("server saw my port ", ReadInt(u) == UDPStreamPort(u));
#elif SCENARIO == 7 /* host names and dotted addresses */
    DebugLog(DottedIP(LOOPBACK));
    DebugLog(DottedIP(-1));
    DebugLog(DottedIP(0x0A000102));
    int n = CountHostIPs(str("localhost")), i, loop = 0;
    for (i = 1; i <= n; i++) loop = loop || HostIP(i) == LOOPBACK;
    logInt("localhost has 127.0.0.1 ", loop);
    logInt("dotted resolves ", CountHostIPs(str("127.0.0.1")));
    logInt("to itself ", HostIP(1));
    logInt("unknown ", CountHostIPs(str("no-such-host.invalid")));
    logInt("empty ", CountHostIPs(str("")));
#elif SCENARIO == 8 /* what leaves the process for WriteLine and WriteString */
    int srv = CreateTCPServer(port);
    int c = OpenTCPStream(str("127.0.0.1"), port, 0);
    int s = AcceptTCPStream(srv);
    WriteLine(c, str("hello"));
    WriteString(c, str("ab"));
    WriteLine(c, str(""));
    DebugLog(ReadLine(s));
    DebugLog(ReadString(s));
    logInt("empty line ", Len(ReadLine(s)));
#elif SCENARIO == 9 /* left open at the end: the module closes everything */
    int srv = CreateTCPServer(port);
    int c = OpenTCPStream(str("127.0.0.1"), port, 0);
    AcceptTCPStream(srv);
    CreateUDPStream(0);
    WriteInt(c, 1);
#endif
    logText("end");
}
