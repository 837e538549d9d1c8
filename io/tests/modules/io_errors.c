/* Misused stream, file, folder and bank commands: each ends the program with
   its message, or does nothing where the command is documented to, and never
   touches memory outside a bank or stream. */
#include "probe.h"

void __MAIN(void) {
    int b = CreateBank(10);
    logText("before");
#if SCENARIO == 1
    Eof(12345);
#elif SCENARIO == 2
    int f = WriteFile(str("x.bin"));
    CopyStream(f, f, 0);
#elif SCENARIO == 3
    int f = WriteFile(str("x.bin"));
    CopyStream(f, f, 1048577);
#elif SCENARIO == 4
    int f = WriteFile(str("x.bin"));
    CloseFile(f);
    CloseFile(f);
#elif SCENARIO == 5
    int d = ReadDir(str("."));
    CloseDir(d);
    NextFile(d);
#elif SCENARIO == 6
    PeekByte(CreateBank(0), 0);
#elif SCENARIO == 7
    PeekInt(b, 7);
#elif SCENARIO == 8
    FreeBank(b);
    BankSize(b);
#elif SCENARIO == 9
    PokeInt(b, -1, 0);
#elif SCENARIO == 10
    CopyBank(b, 1, b, 0, 0x7fffffff);
#elif SCENARIO == 11
    ReadBytes(b, 999, 0, 4);
#elif SCENARIO == 12
    ReadBytes(b, 999, 8, 4); /* the range is checked before the stream */
#elif SCENARIO == 13
    WriteInt(b, 1); /* a bank is not a stream */
#elif SCENARIO == 14
    logInt("pos ", FilePos(12345));
    logInt("seek ", SeekFile(12345, 0));
    PeekByte(b, 10);
#elif SCENARIO == 15
    FreeBank(b);
    FreeBank(b); /* freeing a freed bank does nothing */
#elif SCENARIO == 16
    BankSize(WriteFile(str("x.bin"))); /* a file is not a bank */
#elif SCENARIO == 17
    int f = WriteFile(str("x.bin"));
    CloseFile(f);
    WriteByte(f, 1);
#elif SCENARIO == 18
    int d = ReadDir(str("."));
    CloseDir(d);
    CloseDir(d); /* closing a closed folder listing does nothing */
#elif SCENARIO == 19
    NextFile(b); /* a bank is not a folder listing */
#elif SCENARIO == 20
    CloseFile(b); /* nor a file */
#elif SCENARIO == 21
    CloseDir(WriteFile(str("x.bin"))); /* nor is a file: nothing to close */
#endif
    logText("after");
}
