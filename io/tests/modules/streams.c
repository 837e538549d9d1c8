/* Stream, file and directory commands from the program's side. SCENARIO picks
   one program; each logs what it sees for the test to compare. Files are made
   in the working folder the test gives. */
#include "probe.h"

void __MAIN(void) {
#if SCENARIO == 1 /* every write command, then every read command */
    int f = WriteFile(str("out.bin"));
    WriteByte(f, -1);
    WriteShort(f, 70000);
    WriteInt(f, -1);
    WriteFloat(f, 1.5f);
    WriteString(f, str(""));
    WriteString(f, str("hi"));
    WriteLine(f, str("line"));
    logInt("pos ", FilePos(f));
    logInt("eof on a written file ", Eof(f));
    logInt("avail on a written file ", ReadAvail(f));
    CloseFile(f);

    f = ReadFile(str("out.bin"));
    logInt("avail before reading ", ReadAvail(f));
    logInt("byte ", ReadByte(f));
    logInt("avail after a byte ", ReadAvail(f));
    logInt("short ", ReadShort(f));
    logInt("int ", ReadInt(f));
    logInt("float x 2 ", (int)(ReadFloat(f) * 2.0f));
    logText("empty string:");
    DebugLog(ReadString(f));
    DebugLog(ReadString(f));
    DebugLog(ReadLine(f));
    logInt("eof at the end ", Eof(f));
    logInt("byte past the end ", ReadByte(f));
    logInt("int past the end ", ReadInt(f));
    logText("line past the end:");
    DebugLog(ReadLine(f));
    logInt("seek ", SeekFile(f, 1));
    logInt("short again ", ReadShort(f));
    CloseFile(f);
    RuntimeStats();
#elif SCENARIO == 2 /* lines with stray carriage returns, and a short int */
    int f = ReadFile(str("lines.txt"));
    DebugLog(ReadLine(f));
    DebugLog(ReadLine(f));
    logInt("eof ", Eof(f));
    CloseFile(f);
    f = ReadFile(str("two.bin"));
    logInt("short int ", ReadInt(f));
    CloseFile(f);
#elif SCENARIO == 3 /* a length prefix that promises far more than the file holds */
    int f = ReadFile(str("lying.bin"));
    DebugLog(ReadString(f));
    logInt("eof ", Eof(f));
    CloseFile(f);
    f = ReadFile(str("negative.bin"));
    logText("negative:");
    DebugLog(ReadString(f));
    CloseFile(f);
    RuntimeStats();
#elif SCENARIO == 4 /* CopyStream into a write-only file copies nothing; into an update file it copies */
    int src = ReadFile(str("src.bin"));
    int dst = WriteFile(str("dst.bin"));
    CopyStream(src, dst, 16384);
    CloseFile(dst);
    CloseFile(src);
    src = ReadFile(str("src.bin"));
    dst = OpenFile(str("upd.bin"));
    CopyStream(src, dst, 1048576);
    CloseFile(dst);
    CloseFile(src);
    logInt("copied size ", FileSize(str("upd.bin")));
    logInt("write-only size ", FileSize(str("dst.bin")));
#elif SCENARIO == 5 /* files and folders */
    logInt("read missing ", ReadFile(str("missing.txt")));
    logInt("open missing ", OpenFile(str("missing.txt")));
    logInt("type missing ", FileType(str("missing.txt")));
    int f = WriteFile(str("Made.txt"));
    logInt("write made a file ", f != 0);
    WriteLine(f, str("abc"));
    CloseFile(f);
    logInt("size ", FileSize(str("made.TXT")));
    logInt("type file ", FileType(str("MADE.txt")));
    logInt("type empty ", FileType(str("")));
    CreateDir(str("Sub"));
    logInt("type folder ", FileType(str("sub")));
    logInt("size folder ", FileSize(str("sub")));
    CopyFile(str("made.txt"), str("sub\\copy.txt"));
    logInt("copy size ", FileSize(str("SUB\\Copy.TXT")));
    DeleteDir(str("sub"));
    logInt("non-empty folder stays ", FileType(str("sub")));
    DeleteFile(str("sub/copy.txt"));
    DeleteDir(str("sub"));
    logInt("folder deleted ", FileType(str("sub")));
    DeleteFile(str("made.txt"));
    logInt("file deleted ", FileType(str("made.txt")));
    ChangeDir(str("deeper"));
    DebugLog(CurrentDir());
    ChangeDir(str("no such folder"));
    DebugLog(CurrentDir());
#elif SCENARIO == 6 /* a listing of a folder with many files */
    logInt("missing folder ", ReadDir(str("missing")));
    int d = ReadDir(str("Many\\"));
    for (int i = 0; i < 520; i++) DebugLog(NextFile(d));
    CloseDir(d);
    CloseDir(d); /* closing twice does nothing */
    CloseDir(12345);
    logText("done");
#elif SCENARIO == 7 /* banks */
    int b = CreateBank(10);
    logInt("size ", BankSize(b));
    PokeShort(b, 0, 70000);
    logInt("short ", PeekShort(b, 0));
    PokeInt(b, 2, -2);
    logInt("byte of -2 ", PeekByte(b, 2));
    logInt("int at size-4 ", PeekInt(b, 6));
    PokeFloat(b, 6, 2.5f);
    logInt("float x 2 ", (int)(PeekFloat(b, 6) * 2.0f));
    ResizeBank(b, 16);
    logInt("grown byte ", PeekByte(b, 15));
    ResizeBank(b, 17);
    logInt("regrown byte ", PeekByte(b, 16));
    logInt("kept short ", PeekShort(b, 0));
    ResizeBank(b, 4);
    ResizeBank(b, 8);
    logInt("shrunk and grown int ", PeekInt(b, 4));
    int c = CreateBank(8);
    for (int i = 0; i < 8; i++) PokeByte(c, i, i + 1);
    CopyBank(c, 0, c, 2, 6); /* overlapping, forward */
    logInt("forward ", PeekInt(c, 0) == 0x02010201 && PeekInt(c, 4) == 0x06050403);
    for (int i = 0; i < 8; i++) PokeByte(c, i, i + 1);
    CopyBank(c, 2, c, 0, 6); /* overlapping, backward */
    logInt("backward ", PeekInt(c, 0) == 0x06050403 && PeekInt(c, 4) == 0x08070807);
    int f = WriteFile(str("bank.bin"));
    logInt("written ", WriteBytes(c, f, 2, 4));
    CloseFile(f);
    f = ReadFile(str("bank.bin"));
    int e = CreateBank(4);
    logInt("read ", ReadBytes(e, f, 0, 4));
    logInt("read back ", PeekInt(e, 0) == 0x08070605);
    CloseFile(f);
    int z = CreateBank(0);
    logInt("empty bank ", BankSize(z));
    FreeBank(z);
    FreeBank(z); /* a dead bank: nothing */
    FreeBank(0);
#elif SCENARIO == 8 /* CallDLL into a native library */
    int in = CreateBank(4);
    int out = CreateBank(8);
    PokeInt(in, 0, 0x01020304);
    logInt("sum ", CallDLL(str("calldll_probe.so"), str("sum_bytes"), in, out));
    logInt("out ", PeekInt(out, 0));
    logInt("out size seen ", PeekInt(out, 4));
    logInt("no banks ", CallDLL(str("calldll_probe.so"), str("sum_bytes"), 0, 0));
    logInt("missing library ", CallDLL(str("no_such_library.so"), str("sum_bytes"), in, out));
    logInt("missing function ", CallDLL(str("calldll_probe.so"), str("no_such_function"), in, out));
    RuntimeStats();
#elif SCENARIO == 9 /* left open at the end: the module closes (and flushes) it */
    int f = WriteFile(str("..\\Left\\open.TXT"));
    WriteLine(f, str("kept"));
    ReadDir(str("."));
    CreateBank(100);
#endif
    logText("end");
}
