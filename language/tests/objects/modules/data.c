/* Data statements: a __DATA list of typed entries with a label inside, read as
   integers, floats and strings. SCENARIO 1 reads past the end; SCENARIO 2 reads
   an entry of an unknown type. */
#include "probe.h"

kzDataEntry __DATA[] = {
    {KZ_DATA_INT, {.i = 42}},
    {KZ_DATA_FLOAT, {.f = 2.9f}},
    {KZ_DATA_FLOAT, {.f = -2.9f}},
    {KZ_DATA_TEXT, {.text = "  -17xyz"}},
    {KZ_DATA_TEXT, {.text = "2.75"}},
    {KZ_DATA_INT, {.i = -8}},  /* label "second" */
    {KZ_DATA_TEXT, {.text = "word"}},
    {KZ_DATA_END, {0}},
};
static const kzDataEntry badData[] = {{3, {.i = 1}}, {KZ_DATA_END, {0}}};

static void logFloat100(const char* label, float f) { logInt(label, (int)(f * 100.0f)); }

void __MAIN(void) {
    _kzRestore(__DATA);
    logInt("int ", _kzReadInt());
    logInt("float as int ", _kzReadInt());
    logInt("negative float as int ", _kzReadInt());
    logInt("text as int ", _kzReadInt());
    logFloat100("text as float x100 ", _kzReadFloat());
    logFloat100("int as float x100 ", _kzReadFloat());

    _kzRestore(__DATA);
    DebugLog(_kzReadStr());
    DebugLog(_kzReadStr());
    logFloat100("float x100 ", _kzReadFloat());
    DebugLog(_kzReadStr());

    _kzRestore(&__DATA[5]);
    DebugLog(_kzReadStr());
    logFloat100("word as float ", _kzReadFloat());
    RuntimeStats();
#if SCENARIO == 1
    logText("before");
    _kzReadInt();
    logText("after");
#elif SCENARIO == 2
    _kzRestore(badData);
    logText("before");
    _kzReadStr();
    logText("after");
#endif
}
