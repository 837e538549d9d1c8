/* Object throughput from program code: New, an Each walk and Delete inside
   Each over 100000 objects, ten rounds, timed with MilliSecs. */
#include "probe.h"

#define COUNT 100000
#define ROUNDS 10

static kzType Item = {KZ_OBJECT, {0, &Item.used, &Item.used, 0, 0}, {0, &Item.free, &Item.free, 0, 0},
                      2, {&_kzIntType, &_kzFltType}};
static kzObj* it;

void __MAIN(void) {
    int newMs = 0, eachMs = 0, deleteMs = 0;
    unsigned int sum = 0;
    for (int r = 0; r < ROUNDS; r++) {
        int t0 = MilliSecs();
        for (int i = 0; i < COUNT; i++) KZ_FIELD(_kzObjNew(&Item), 0) = i;
        int t1 = MilliSecs();
        for (int more = _kzObjEachFirst(&it, &Item); more; more = _kzObjEachNext(&it)) sum += (unsigned int)KZ_FIELD(it, 0);
        int t2 = MilliSecs();
        for (int more = _kzObjEachFirst(&it, &Item); more; more = _kzObjEachNext(&it)) _kzObjDelete(it);
        int t3 = MilliSecs();
        newMs += t1 - t0;
        eachMs += t2 - t1;
        deleteMs += t3 - t2;
    }
    /* ns per object = total ms * 1e6 / (COUNT * ROUNDS) */
    logInt("module New ns/object ", newMs);
    logInt("module Each ns/object ", eachMs);
    logInt("module Each+Delete ns/object ", deleteMs);
    logInt("checksum ", (int)(sum & 0xffff));
    RuntimeStats();
}
