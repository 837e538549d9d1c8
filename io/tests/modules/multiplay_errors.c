/* Multiplay commands used out of turn: each ends the program with its message. */
#include "probe.h"

void __MAIN(void) {
    logText("before");
#if SCENARIO == 1
    CreateNetPlayer(str("nobody"));
#elif SCENARIO == 2
    HostNetGame(str("one"));
    StopNetGame();
    RecvNetMsg();
#elif SCENARIO == 3
    HostNetGame(str("one"));
    JoinNetGame(str("two"), str("127.0.0.1"));
#elif SCENARIO == 4
    HostNetGame(str("one"));
    StartNetGame();
#endif
    logText("after");
}
