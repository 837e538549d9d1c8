/* Session message round trips between two programs on the loopback interface.
   SCENARIO 1 hosts a session and sends every message back to its sender until
   one of type 99 comes; 2 joins it and times NET_COUNT round trips, reliable
   then unreliable, logging the milliseconds of each run. */
#include "probe.h"

/* The next player message (type below 100), waiting as long as it takes. */
static int nextMessage(void) {
    for (;;) {
        if (RecvNetMsg() && NetMsgType() < 100) return NetMsgType();
    }
}

void __MAIN(void) {
    int port = _kzStrToInt(GetEnv(str("NET_PORT")));
    int count = _kzStrToInt(GetEnv(str("NET_COUNT")));
    int i, t;
#if SCENARIO == 1
    HostNetGame(str("bench"));
    int me = CreateNetPlayer(str("echo"));
    int type;
    while ((type = nextMessage()) != 99) SendNetMsg(type, NetMsgData(), me, NetMsgFrom(), type == 1);
    logInt("echoed ", 1);
#else
    int joined = 0;
    for (i = 0; i < 400 && !joined; i++) {
        joined = JoinNetGame(str("bench"), _kzStrConcat(str("127.0.0.1:"), _kzStrFromInt(port)));
        if (!joined) Delay(25);
    }
    int me = CreateNetPlayer(str("client"));
    /* The echo player, announced at joining; then a round trip that proves the
       host knows this player before datagrams are sent to it. */
    while (!RecvNetMsg() || NetMsgType() != 100) {
    }
    int echo = NetMsgFrom();
    SendNetMsg(1, str("warm up"), me, echo, 1);
    nextMessage();
    t = MilliSecs();
    for (i = 0; i < count; i++) {
        SendNetMsg(1, str("0123456789012345678901234567890123456789"), me, echo, 1);
        nextMessage();
    }
    logInt("reliable ms ", MilliSecs() - t);
    int lost = 0, got;
    t = MilliSecs();
    for (i = 0; i < count; i++) {
        SendNetMsg(2, str("0123456789012345678901234567890123456789"), me, echo, 0);
        /* A datagram lost on the way would stall the loop: give up on it after 1 s. */
        int until = MilliSecs() + 1000;
        got = 0;
        while (!got && MilliSecs() < until) got = RecvNetMsg() && NetMsgType() == 2;
        if (!got) lost++;
    }
    logInt("unreliable ms ", MilliSecs() - t);
    logInt("lost ", lost);
    SendNetMsg(99, str("stop"), me, echo, 1);
    Delay(100);
#endif
}
