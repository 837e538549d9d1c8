// The game's save file (game/plinkwood/save.c). save.c is module code: it
// calls the runtime's file commands through the generated header. Here the
// same source is built natively against a stand-in header (save/globals.h)
// whose commands read the input as the runtime's ReadFloat and ReadInt read a
// file (readLittleEndian over a stream, short reads giving 0), so readwindow
// and readsave run their own reading and range checks on any bytes. What the
// game then relies on is checked: every setting lies in the range that
// indexes its tables.
#include <climits>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "cpu/arena.h"
#include "io/stream.h"
#include "bytes_stream.h"
#include "save/globals.h"
#include "fuzz_support.h"

namespace {

using vantor::fuzz::BytesStream;

const uint8_t* g_data;
size_t g_size;

}  // namespace

extern "C" {

char dir[512] = "/nowhere/";
int window, user, userlevel[7], usergfx[7], usercolor[7], gfx, levelnum;
float snd_volume, mus_volume;

kzStr* S(const char*) { return nullptr; }
kzStr* _kzStrConcat(kzStr* a, kzStr*) { return a; }
int FileType(kzStr*) { return 1; }
int ReadFile(kzStr*) { return static_cast<int>(vantor::Arena::get().create<BytesStream>(g_data, g_size)->handle()); }
int WriteFile(kzStr*) { return 0; }  // the settings stay in memory, as when the folder cannot be written
void CloseFile(int stream) { vantor::Arena::get().destroy(vantor::streamFromHandle(stream)); }
float ReadFloat(int stream) {
    const uint32_t bits = vantor::readLittleEndian(vantor::streamFromHandle(stream), 4);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}
int ReadInt(int stream) { return static_cast<int>(vantor::readLittleEndian(vantor::streamFromHandle(stream), 4)); }
void WriteFloat(int, float) {}
void WriteInt(int, int) {}

// The game's vint is one x87 fistp: nearest, halves to even, and the integer
// indefinite (INT_MIN) for what does not fit.
int vint(float f) {
    if (!(f >= -2147483648.0f && f < 2147483648.0f)) return INT_MIN;
    return static_cast<int>(std::nearbyint(f));
}

}  // extern "C"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vantor::fuzz::ArenaScan scan;
    g_data = data;
    g_size = size;
    readwindow();
    if (window != 0 && window != 1) std::abort();
    readsave();
    bool ok = (window == 0 || window == 1) && user >= 1 && user <= 6;
    for (int n = 1; n <= 6; ++n) {
        ok = ok && userlevel[n] >= 101 && userlevel[n] <= 200 && usergfx[n] >= 1 && usergfx[n] <= 4;
        ok = ok && usercolor[n] >= 0 && usercolor[n] <= 99;
    }
    ok = ok && snd_volume >= 0 && snd_volume <= 1 && mus_volume >= 0 && mus_volume <= 1;
    if (!ok) std::abort();
    return 0;
}
