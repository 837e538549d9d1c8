/* Typed objects as compiled code uses them: static type records with
   self-pointing sentinels, fields read through the fields pointer, counted
   variables, Each loops that delete, order, handles, text. SCENARIO 1: null. */
#include "probe.h"

static kzType Point = {KZ_OBJECT, {0, &Point.used, &Point.used, 0, 0}, {0, &Point.free, &Point.free, 0, 0},
                       3, {&_kzIntType, &_kzFltType, &_kzStrType}};
static kzType Node = {KZ_OBJECT, {0, &Node.used, &Node.used, 0, 0}, {0, &Node.free, &Node.free, 0, 0},
                      2, {&_kzIntType, &Node}};

static kzObj *a, *b, *c, *n, *p;

static kzObj* newNode(int value) {
    kzObj* o = _kzObjNew(&Node);
    KZ_FIELD(o, 0) = value;
    return o;
}

static void logList(const char* label) {
    char line[64];
    int len = 0;
    while (label[len]) { line[len] = label[len]; len++; }
    for (kzObj* o = _kzObjFirst(&Node); o; o = _kzObjNext(o)) {
        int v = KZ_FIELD(o, 0);
        line[len++] = ' ';
        if (v >= 10) line[len++] = (char)('0' + v / 10);
        line[len++] = (char)('0' + v % 10);
    }
    line[len] = 0;
    logText(line);
}

void __MAIN(void) {
    /* The record: fields at +20, the type, one reference (the list's). */
    _kzObjStore(&p, _kzObjNew(&Point));
    logInt("fields at +", (int)((char*)p->fields - (char*)p));
    logInt("type is Point ", p->type == &Point);
    logInt("refs ", p->refCount);
    logInt("zeroed ", KZ_FIELD(p, 0) == 0 && KZ_FIELD(p, 1) == 0 && KZ_FIELD(p, 2) == 0);
    KZ_FIELD(p, 0) = 7;
    KZ_FFIELD(p, 1) = 2.5f;
    KZ_FIELD(p, 2) = (int)str("hi");
    DebugLog(_kzObjToStr(p));
    logInt("list links ", Point.used.next == p && Point.used.prev == p && p->next == &Point.used);

    /* A, B, C; B deleted while a variable still holds it. */
    _kzObjStore(&a, newNode(1));
    _kzObjStore(&b, newNode(2));
    _kzObjStore(&c, newNode(3));
    _kzObjDelete(b);
    logInt("next of A ", KZ_FIELD(_kzObjNext(a), 0));
    logInt("prev of C ", KZ_FIELD(_kzObjPrev(c), 0));
    logInt("deleted B equals null ", _kzObjCompare(b, 0) == 0);
    RuntimeStats();
    _kzObjStore(&b, 0);
    RuntimeStats();

    /* Each, deleting the even values as the loop stands on them. */
    for (int v = 4; v <= 8; v++) newNode(v);
    for (int more = _kzObjEachFirst(&n, &Node); more; more = _kzObjEachNext(&n)) {
        logInt("each ", KZ_FIELD(n, 0));
        if (KZ_FIELD(n, 0) % 2 == 0) _kzObjDelete(n);
    }
    logInt("loop variable after ", (int)n);
    logList("left");

    /* Reordering. */
    _kzObjInsBefore(a, a);
    _kzObjInsBefore(_kzObjLast(&Node), _kzObjFirst(&Node));
    logList("last first");
    _kzObjInsAfter(_kzObjFirst(&Node), _kzObjLast(&Node));
    logList("first last");

    /* Handles. */
    int h = _kzObjToHandle(a);
    logInt("handle ", h);
    logInt("same handle ", _kzObjToHandle(a));
    logInt("next handle ", _kzObjToHandle(c));
    logInt("back ", _kzObjFromHandle(h, &Node) == a);
    logInt("other type ", (int)_kzObjFromHandle(h, &Point));
    _kzObjDelete(a);
    logInt("deleted ", (int)_kzObjFromHandle(h, &Node));
    logInt("deleted to handle ", _kzObjToHandle(a));

    /* A node referring to itself; two referring to each other; a node whose
       link leads into a loop that never meets it again, cut off at depth 8. */
    kzObj* self = newNode(5);
    _kzObjStore((kzObj**)&self->fields[1], self);
    DebugLog(_kzObjToStr(self));
    kzObj* x = newNode(11);
    kzObj* y = newNode(12);
    _kzObjStore((kzObj**)&x->fields[1], y);
    _kzObjStore((kzObj**)&y->fields[1], x);
    DebugLog(_kzObjToStr(x));
    kzObj* into = newNode(6);
    _kzObjStore((kzObj**)&into->fields[1], self);
    DebugLog(_kzObjToStr(into));
    DebugLog(_kzObjToStr(0));

    _kzObjDeleteEach(&Node);
    logInt("nodes left ", (int)_kzObjFirst(&Node));
    _kzObjStore(&a, 0);
    _kzObjStore(&c, 0);
    RuntimeStats();
#if SCENARIO == 1
    logText("before");
    kzObj* gone = _kzObjFirst(&Node);
    if (!gone || !gone->fields) _kzNullObjEx();
    logText("after");
#endif
}
