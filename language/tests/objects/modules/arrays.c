/* Dimensioned arrays through their headers (Dim, element addressing, re-Dim of
   string and object arrays) and vectors, alone and as object fields.
   SCENARIO 1 and 2 fail an index check. */
#include "probe.h"

static kzArray one = {0, KZ_INT, 1, {10}};
static kzArray two = {0, KZ_INT, 2, {24, 17}};
static kzArray words = {0, KZ_STRING, 1, {4}};
static kzArray nodes = {0, KZ_OBJECT, 1, {2}};

static kzType Node = {KZ_OBJECT, {0, &Node.used, &Node.used, 0, 0}, {0, &Node.free, &Node.free, 0, 0},
                      1, {&_kzIntType}};
static const kzVecType ThreeWords = {KZ_VECTOR, 3, &_kzStrType};
static const kzVecType FiveInts = {KZ_VECTOR, 5, &_kzIntType};
static kzType Holder = {KZ_OBJECT, {0, &Holder.used, &Holder.used, 0, 0}, {0, &Holder.free, &Holder.free, 0, 0},
                        2, {&_kzIntType, &ThreeWords}};

static int allZero(const kzArray* a) {
    const int* d = (const int*)a->data;
    for (int i = 0; i < a->extents[a->dimensionCount - 1]; i++)
        if (d[i]) return 0;
    return 1;
}

void __MAIN(void) {
    _kzDimArray(&one);
    logInt("one extent ", one.extents[0]);
    logInt("one zeroed ", allZero(&one));
    ((int*)one.data)[10] = 5;

    _kzDimArray(&two);
    logInt("two extent 0 ", two.extents[0]);
    logInt("two extent 1 ", two.extents[1]);
    logInt("two zeroed ", allZero(&two));
    int slot = 3 + 2 * two.extents[0];
    ((int*)two.data)[slot] = 99;
    logInt("element (3,2) is slot ", slot);

    /* Re-dimensioning a string array releases its strings. */
    _kzDimArray(&words);
    for (int i = 0; i <= 4; i++) ((kzStr**)words.data)[i] = str("word");
    RuntimeStats();
    _kzUndimArray(&words);
    logInt("words data after undim ", (int)words.data);
    words.extents[0] = 9;
    _kzDimArray(&words);
    logInt("words extent ", words.extents[0]);
    logInt("words zeroed ", allZero(&words));
    RuntimeStats();

    /* Object elements are counted references. */
    _kzDimArray(&nodes);
    kzObj** slots = (kzObj**)nodes.data;
    _kzObjStore(&slots[0], _kzObjNew(&Node));
    _kzObjStore(&slots[1], slots[0]);
    _kzObjDelete(slots[0]);
    RuntimeStats();
    _kzUndimArray(&nodes);
    _kzUndimArray(&nodes); /* no storage: nothing */
    RuntimeStats();

    /* Vectors: a local one, and one per object as a field. */
    int* v = (int*)_kzVecAlloc(&FiveInts);
    logInt("vector zeroed ", !v[0] && !v[4]);
    _kzVecFree(v, &FiveInts);
    kzObj* h = _kzObjNew(&Holder);
    kzStr** held = (kzStr**)KZ_FIELD(h, 1);
    logInt("vector field set ", held != 0 && !held[0] && !held[2]);
    held[0] = str("a");
    held[2] = str("c");
    DebugLog(_kzObjToStr(h));
    RuntimeStats();
    _kzObjDelete(h);
    RuntimeStats();

#if SCENARIO == 1
    logText("before");
    _kzArrayBoundsEx();
    logText("after");
#elif SCENARIO == 2
    logText("before");
    _kzVecBoundsEx();
    logText("after");
#endif
}
