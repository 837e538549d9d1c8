/* Timed loops of string helpers and Rnd from module code, for bench/string_bench:
   each loop logs "bench NAME ITERATIONS MILLISECONDS". */
#include "probe.h"

#define N 1000000

/* The text before the counts is "bench ", the name and a space. With its terminator that needs 8
   bytes of line[64], so a name may be at most 56 characters. */
static void report(const char* name, int start) {
    int ms = MilliSecs() - start;
    char line[64];
    int n = 0;
    for (const char* p = "bench "; *p; p++) line[n++] = *p;
    for (const char* p = name; *p; p++) line[n++] = *p;
    line[n++] = ' ';
    line[n] = 0;
    logInt(line, N);
    logInt("ms ", ms);
}

static kzStr* v = 0;

void __MAIN(void) {
    int t = MilliSecs();
    /* Each pass makes a string from a literal and releases it at once. */
    for (int i = 0; i < N; i++) _kzStrRelease(str("x"));
    report("const+release", t);

    _kzStrStore(&v, str("some text"));
    t = MilliSecs();
    /* A load hands back a copy of the stored value, so each copy is released while the variable
       keeps its own. */
    for (int i = 0; i < N; i++) _kzStrRelease(_kzStrLoad(&v));
    report("load+release", t);

    t = MilliSecs();
    /* The outer loop steps by 100 and the inner loop concatenates 100 times, so there are still N
       concatenations: 10,000 strings, each grown to 200 bytes. */
    for (int i = 0; i < N; i += 100) {
        kzStr* s = str("");
        for (int j = 0; j < 100; j++) s = _kzStrConcat(s, str("ab"));
        _kzStrRelease(s);
    }
    report("const+concat", t);

    t = MilliSecs();
    for (int i = 0; i < N; i++) _kzStrCompare(str("abcdef"), str("abcdeg"));
    report("const+const+compare", t);

    t = MilliSecs();
    for (int i = 0; i < N; i++) _kzStrRelease(Mid(str("hello world"), 3, 4));
    report("const+Mid+release", t);

    t = MilliSecs();
    for (int i = 0; i < N; i++) _kzStrRelease(_kzStrFromFloat((float)i));
    report("FromFloat+release", t);

    /* The volatile store makes every Rnd result be written, so the calls are not dropped as
       unused. */
    volatile float sink = 0;
    t = MilliSecs();
    for (int i = 0; i < N; i++) sink = Rnd(0.0f, 1.0f);
    report("Rnd", t);
    (void)sink;

    /* Storing null releases "some text", so RuntimeStats counts no value left by the benchmarks. */
    _kzStrStore(&v, 0);
    RuntimeStats();
}
