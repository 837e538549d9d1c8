/* Stream throughput from program code: 64 MB of ints written and read back with
   WriteInt/ReadInt, and 64 MB of 100-byte and of 4000-byte lines with
   WriteLine/ReadLine. Logs
   the milliseconds of each phase. */
#include "probe.h"

#define MB64 (64 * 1024 * 1024)

void __MAIN(void) {
    int t, f, i;
    kzStr* line = str("0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789");

    t = MilliSecs();
    f = WriteFile(str("ints.bin"));
    for (i = 0; i < MB64 / 4; i++) WriteInt(f, i);
    CloseFile(f);
    logInt("writeint ms ", MilliSecs() - t);

    t = MilliSecs();
    f = ReadFile(str("ints.bin"));
    int sum = 0;
    for (i = 0; i < MB64 / 4; i++) sum += ReadInt(f);
    CloseFile(f);
    logInt("readint ms ", MilliSecs() - t);

    /* Each WriteLine consumes its argument, so the literal is made each time, as
       compiled code does. 102 bytes a line with CR LF. */
    t = MilliSecs();
    f = WriteFile(str("lines.txt"));
    for (i = 0; i < MB64 / 102; i++) WriteLine(f, _kzStrConst("0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789"));
    CloseFile(f);
    logInt("writeline ms ", MilliSecs() - t);

    t = MilliSecs();
    f = ReadFile(str("lines.txt"));
    while (!Eof(f)) _kzStrRelease(ReadLine(f));
    CloseFile(f);
    logInt("readline ms ", MilliSecs() - t);
    /* The same with 4000-byte lines: the per-call cost is spread over more bytes. */
    static char longText[4001];
    for (i = 0; i < 4000; i++) longText[i] = (char)('a' + i % 26);
    t = MilliSecs();
    f = WriteFile(str("long.txt"));
    for (i = 0; i < MB64 / 4002; i++) WriteLine(f, _kzStrConst(longText));
    CloseFile(f);
    logInt("writelong ms ", MilliSecs() - t);

    t = MilliSecs();
    f = ReadFile(str("long.txt"));
    while (!Eof(f)) _kzStrRelease(ReadLine(f));
    CloseFile(f);
    logInt("readlong ms ", MilliSecs() - t);
    _kzStrRelease(line);
    logInt("checksum ", sum);
}
