/* Logging helpers for the 3D test programs, beside probe.h's. */
#ifndef PROBE3D_H
#define PROBE3D_H
#include "probe.h"

/* A float as thousandths, rounded to nearest: "label 1500" for 1.5. */
static void logMilli(const char* label, float v) {
    float scaled = v * 1000.0f;
    logInt(label, (int)(scaled < 0 ? scaled - 0.5f : scaled + 0.5f));
}

/* A label followed by a string result (which the log command consumes). */
static void logStr(const char* label, kzStr* s) { DebugLog(_kzStrConcat(str(label), s)); }

#endif
