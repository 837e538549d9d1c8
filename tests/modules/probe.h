/* Small helpers for test modules: log a text or a number through DebugLog. */
#ifndef PROBE_H
#define PROBE_H
#include "vantor.h"

static void logText(const char* text) { DebugLog(_kzStrConst(text)); }

static void logInt(const char* label, int v) {
    char buf[64];
    int n = 0;
    while (label[n]) { buf[n] = label[n]; n++; }
    unsigned int u = v < 0 ? 0u - (unsigned int)v : (unsigned int)v;
    char digits[12];
    int d = 0;
    do { digits[d++] = (char)('0' + u % 10); u /= 10; } while (u);
    if (v < 0) buf[n++] = '-';
    while (d) buf[n++] = digits[--d];
    buf[n] = 0;
    logText(buf);
}

/* A label followed by the value as eight upper-case hexadecimal digits. */
static void logHex(const char* label, int v) {
    char buf[64];
    int n = 0;
    while (label[n]) { buf[n] = label[n]; n++; }
    for (int i = 7; i >= 0; i--) buf[n++] = "0123456789ABCDEF"[(v >> (i * 4)) & 15];
    buf[n] = 0;
    logText(buf);
}

static kzStr* str(const char* text) { return _kzStrConst(text); }

#endif
