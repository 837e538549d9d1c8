/* Multiplayer sessions on the loopback interface. SCENARIO picks one program:
   a host and two joiners that play one session together (the host leaves, the
   first joiner takes over, then leaves too), a host and a joiner that carry on
   while the test throws garbage at the host, and one program on its own. The
   test passes the session port in VANTOR_SESSION_PORT and NET_PORT. */
#include "probe.h"

static int envInt(const char* name) { return _kzStrToInt(GetEnv(str(name))); }

static kzStr* address(void) { return _kzStrConcat(str("127.0.0.1:"), _kzStrFromInt(envInt("NET_PORT"))); }

static int same(kzStr* a, const char* b) { return _kzStrCompare(a, str(b)) == 0; }

/* The next message within `ms` milliseconds: 1, or 0 when none came. */
static int waitMsg(int ms) {
    int until = MilliSecs() + ms;
    while (MilliSecs() < until) {
        if (RecvNetMsg()) return 1;
        Delay(2);
    }
    return 0;
}

/* One line for a message: "<type> <from's name> <to's name> <text>", with
   every byte of a text below 32 or above 126 written as [n]. */
static void logMsg(void) {
    int type = NetMsgType();
    kzStr* line = _kzStrConcat(_kzStrFromInt(type), str(" "));
    if (type >= 101) { /* a player that left is known no more: its id */
        DebugLog(_kzStrConcat(line, _kzStrFromInt(NetMsgFrom())));
        return;
    }
    line = _kzStrConcat(line, NetPlayerName(NetMsgFrom()));
    line = _kzStrConcat(line, str(" "));
    line = _kzStrConcat(line, NetPlayerName(NetMsgTo()));
    kzStr* data = 0;
    _kzStrStore(&data, NetMsgData());
    int n = Len(_kzStrLoad(&data)), i;
    if (n) line = _kzStrConcat(line, str(" "));
    for (i = 1; i <= n; i++) {
        int c = Asc(Mid(_kzStrLoad(&data), i, 1));
        if (c < 32 || c > 126)
            line = _kzStrConcat(line, _kzStrConcat(_kzStrConcat(str("["), _kzStrFromInt(c)), str("]")));
        else
            line = _kzStrConcat(line, Chr(c));
    }
    _kzStrStore(&data, 0);
    DebugLog(line);
}

/* Logs messages until one of `type` has come (or 10 s have passed). */
static void logUntil(int type) {
    while (waitMsg(10000)) {
        logMsg();
        if (NetMsgType() == type) return;
    }
    logText("timed out");
}

/* Logs messages until the text of one is `text`. */
static void logUntilText(const char* text) {
    while (waitMsg(10000)) {
        logMsg();
        if (same(NetMsgData(), text)) return;
    }
    logText("timed out");
}

/* Logs messages until texts `a` and `b` have both come, in either order: they
   come from two machines, and neither waits for the other's. */
static void logUntilBothTexts(const char* a, const char* b) {
    int seenA = 0, seenB = 0;
    while (!(seenA && seenB) && waitMsg(10000)) {
        logMsg();
        seenA = seenA || same(NetMsgData(), a);
        seenB = seenB || same(NetMsgData(), b);
    }
    if (!(seenA && seenB)) logText("timed out");
}

void __MAIN(void) {
#if SCENARIO == 1 /* the host */
    logInt("hosted ", HostNetGame(str("arena")));
    int hana = CreateNetPlayer(str("Hana"));
    logInt("hana local ", NetPlayerLocal(hana));
    logUntil(100); /* Jim */
    int jim = NetMsgFrom();
    logInt("jim local ", NetPlayerLocal(jim));
    logUntil(100); /* Kim */
    int kim = NetMsgFrom();
    logUntilText("kim ready");
    /* The datagram leaves at once, ahead of what the service thread sends. */
    SendNetMsg(9, str("datagram to kim"), hana, kim, 0);
    SendNetMsg(7, str("to all"), hana, 0, 1);
    SendNetMsg(300, str("to jim"), hana, jim, 1);
    logInt("to nobody ", SendNetMsg(1, str("x"), hana, 999, 1));
    logInt("from a remote player ", SendNetMsg(1, str("x"), jim, 0, 1));
    logUntilBothTexts("jim done", "kim done");
    logText("host leaves");
#elif SCENARIO == 2 /* the first joiner, later the host */
    int i, joined = 0;
    for (i = 0; i < 200 && !joined; i++) {
        joined = JoinNetGame(str("arena"), address());
        if (!joined) Delay(25);
    }
    logInt("joined ", joined);
    CloseFile(WriteFile(GetEnv(str("READY_FILE")))); /* the second joiner may join now */
    logUntil(100); /* Hana */
    int jim = CreateNetPlayer(str("Jim"));
    logUntil(100); /* Kim */
    logUntilText("kim ready");
    logUntilText("to all");
    logUntilText("to jim");
    /* A text with a zero byte and a byte 255 in it. */
    SendNetMsg(5, _kzStrConcat(_kzStrConcat(str("a"), Chr(0)), _kzStrConcat(Chr(255), str("z"))), jim, 0, 1);
    SendNetMsg(6, str("jim done"), jim, 0, 1);
    logUntil(101);  /* Hana leaves with the host */
    logUntil(102);  /* this machine hosts now */
    logUntilText("after the host left");
    SendNetMsg(6, str("new host answers"), jim, 0, 1);
    Delay(300);
    logText("second host leaves");
#elif SCENARIO == 3 /* the second joiner */
    int i, joined = 0;
    for (i = 0; i < 1000 && FileType(GetEnv(str("READY_FILE"))) != 1; i++) Delay(10);
    for (i = 0; i < 200 && !joined; i++) {
        joined = JoinNetGame(str("arena"), address());
        if (!joined) Delay(25);
    }
    logInt("joined ", joined);
    /* Wait for Jim before creating Kim, so that everyone sees them in that order. */
    int seen = 0;
    while (seen < 2 && waitMsg(10000)) {
        logMsg();
        if (NetMsgType() == 100) seen++;
    }
    int kim = CreateNetPlayer(str("Kim"));
    int temp = CreateNetPlayer(str("Temp"));
    DeleteNetPlayer(temp);
    logInt("deleted temp local ", NetPlayerLocal(temp));
    SendNetMsg(2, str("kim ready"), kim, 0, 1);
    logUntilText("datagram to kim");
    logUntilText("to all");
    logUntil(5); /* from Jim, with a zero byte */
    SendNetMsg(6, str("kim done"), kim, 0, 1);
    logUntil(101); /* Hana */
    SendNetMsg(3, str("after the host left"), kim, 0, 1);
    logUntilText("new host answers");
    logUntil(101); /* Jim */
    logUntil(200);
    logInt("send after the loss ", SendNetMsg(3, str("x"), kim, 0, 1));
#elif SCENARIO == 4 /* a host that the test throws garbage at */
    logInt("hosted ", HostNetGame(str("sturdy")));
    int h = CreateNetPlayer(str("Host"));
    logUntil(100);
    SendNetMsg(4, str("welcome"), h, NetMsgFrom(), 1);
    logUntilText("stop");
    SendNetMsg(4, str("bye"), h, 0, 1);
    Delay(200);
#elif SCENARIO == 5 /* its peer, started once the host listens */
    logInt("wrong name ", JoinNetGame(str("sturdy2"), address()));
    int i, joined = 0;
    for (i = 0; i < 200 && !joined; i++) {
        joined = JoinNetGame(str("sturdy"), address());
        if (!joined) Delay(25);
    }
    logInt("joined ", joined);
    int p = CreateNetPlayer(str("Peer"));
    logUntil(100);
    /* A datagram from a player the host does not know yet is dropped. */
    logUntilText("welcome");
    SendNetMsg(4, str("unreliable"), p, 0, 0);
    SendNetMsg(4, str("stop"), p, 0, 1);
    logUntilText("bye");
#elif SCENARIO == 6 /* on its own */
    logInt("dialog headless ", StartNetGame());
    logInt("nobody at the address ", JoinNetGame(str("arena"), address()));
    logInt("bad port ", JoinNetGame(str("arena"), str("127.0.0.1:99999")));
    logInt("no host ", JoinNetGame(str("arena"), str(":5")));
    logInt("hosted ", HostNetGame(str("alone")));
    DebugLog(NetPlayerName(0));
    DebugLog(NetPlayerName(12345));
    int a = CreateNetPlayer(str("Ann"));
    int b = CreateNetPlayer(str("Bob"));
    logInt("two ids ", a != 0 && b != 0 && a != b);
    DebugLog(NetPlayerName(b));
    logInt("sent to own player ", SendNetMsg(1, str("x"), a, b, 1));
    logInt("sent to all ", SendNetMsg(1, str("x"), a, 0, 1));
    logInt("own messages skipped ", waitMsg(300));
    logInt("no message: type ", NetMsgType());
    logInt("no message: from ", NetMsgFrom());
    DeleteNetPlayer(b);
    DeleteNetPlayer(b);
    DebugLog(NetPlayerName(b));
    logInt("deleted player local ", NetPlayerLocal(b));
    logInt("sent from a deleted player ", SendNetMsg(1, str("x"), b, a, 1));
    StopNetGame();
    StopNetGame();
    logInt("hosted again ", HostNetGame(str("again")));
    DebugLog(_kzStrConcat(str("player of the closed session "), NetPlayerName(a)));
    logInt("local there ", NetPlayerLocal(a));
    DeleteNetPlayer(a);
#endif
    logText("end");
}
