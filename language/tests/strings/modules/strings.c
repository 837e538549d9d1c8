/* Strings, numbers and math as compiled code uses them: literals through
   _kzStrConst, variables through _kzStrStore/_kzStrLoad, temporaries handed from
   call to call. Checks run on the program's side; every value made is released,
   so the run ends with no live string. */
#include "probe.h"

static int fails = 0;
/* Only failures are logged, by their message, and counted. The count is logged at the end of the
   run. */
static void check(int ok, const char* what) {
    if (!ok) {
        fails++;
        logText(what);
    }
}

/* Compares a string value with a literal; the value is consumed. */
static int eq(kzStr* s, const char* text) { return _kzStrCompare(s, str(text)) == 0; }

/* The variables start null. Each owns what is stored in it until it is overwritten, or set to 0 at
   the end. */
static kzStr* a = 0;
static kzStr* b = 0;
static kzStr* c = 0;

static void values(void) {
    /* A fresh variable holds null: it loads as "" and storing releases nothing. */
    check(eq(_kzStrLoad(&a), ""), "null variable loads as empty");
    _kzStrStore(&a, str("hello"));
    /* The load is a copy, so b owns its own "hello". Concatenating then appends to b's copy and
       consumes " world", and the store releases b's previous value. */
    _kzStrStore(&b, _kzStrLoad(&a));
    _kzStrStore(&b, _kzStrConcat(_kzStrLoad(&b), str(" world")));
    check(eq(_kzStrLoad(&a), "hello"), "a load is a copy");
    check(eq(_kzStrLoad(&b), "hello world"), "concat");
    check(_kzStrCompare(str("abc"), str("abd")) == -1, "abc < abd");
    check(_kzStrCompare(str("ab"), str("abc")) == -1, "ab < abc");
    /* Compared unsigned, byte 200 is above byte 65 ('A'). */
    check(_kzStrCompare(str("\xc8"), str("A")) == 1, "bytes compare unsigned");
    check(_kzStrCompare(Chr(0), str("")) == 1, "Chr(0) is not empty");
    check(Len(Chr(0)) == 1, "Chr(0) has one byte");

    check(_kzStrToInt(str(" -42xyz")) == -42, "text to int");
    /* 2147483648 is one past INT_MAX and wraps to INT_MIN in 32 bits. */
    check(_kzStrToInt(str("2147483648")) == (int)0x80000000u, "text to int wraps");
    check(_kzStrToFloat(str("2.5e1")) == 25.0f, "text to float");
    check(eq(_kzStrFromInt(-7), "-7"), "int to text");
    check(eq(_kzStrFromFloat(0.0001f), "1.e-004"), "small float text");
    check(eq(_kzStrFromFloat(123456789.0f), "1.23457e+008"), "large float text");
    /* Rounded to six significant digits, 999999.9 becomes 1000000, which still prints in fixed
       form. */
    check(eq(_kzStrFromFloat(999999.9f), "1000000.0"), "rounded float text");
    check(eq(_kzStrFromFloat(-2.5f), "-2.5"), "negative float text");
}

static void commands(void) {
    check(eq(Mid(str("hello"), 2, 3), "ell"), "Mid");
    /* Start 6 is one past the end of "hello" and gives "" rather than an error. A length of -1
       takes the rest of the text. */
    check(eq(Mid(str("hello"), 6, -1), ""), "Mid past the end");
    check(eq(Left(str("hello"), 2), "he"), "Left");
    check(eq(Right(str("hello"), 3), "llo"), "Right");
    check(eq(Replace(str("aaa"), str("a"), str("aa")), "aaaaaa"), "Replace");
    check(eq(Replace(str("abc"), str(""), str("x")), "abc"), "Replace of nothing");
    /* Positions count from 1: searching "abcabc" from 4 finds the second "c" at 6. */
    check(Instr(str("abcabc"), str("c"), 4) == 6, "Instr");
    /* An empty search text matches at the start position while that is at most the length plus
       one, so 4 in "abc" matches and 5 gives 0. */
    check(Instr(str("abc"), str(""), 4) == 4, "Instr of nothing");
    check(Instr(str("abc"), str(""), 5) == 0, "Instr of nothing past the end");
    check(eq(Upper(str("abc1")), "ABC1"), "Upper");
    check(eq(Lower(str("ABC1")), "abc1"), "Lower");
    check(eq(Trim(str("\t ab c\r\n")), "ab c"), "Trim");
    check(eq(LSet(str("ab"), 4), "ab  "), "LSet");
    check(eq(RSet(str("abcdef"), 3), "def"), "RSet");
    check(eq(String(str("ab"), 3), "ababab"), "String");
    /* Only the low byte is kept: 321 - 256 = 65, which is "A". */
    check(eq(Chr(321), "A"), "Chr");
    check(Asc(str("")) == -1, "Asc of empty");
    check(eq(Hex(-1), "FFFFFFFF"), "Hex");
    check(eq(Bin(5), "00000000000000000000000000000101"), "Bin");
    check(Len(CurrentDate()) == 11, "CurrentDate");
    check(Len(CurrentTime()) == 8, "CurrentTime");
}

static void numbers(void) {
    check(RndSeed() == 4660, "the generator starts at 4660");
    SeedRnd(0);
    /* A seed of 0 sets the state to 1. */
    check(RndSeed() == 1, "SeedRnd 0");
    check(Rand(1, 65536) == 48272, "Rand from state 1");
    SeedRnd(1);
    check(Rnd(1.0f, 0.0f) == 1.0f - 96543.0f / 131072.0f, "Rnd from state 1");
    check(Sin(90.0f) == 1.0f, "Sin 90");
    check(ATan2(1.0f, 0.0f) == 90.0f, "ATan2 1 0");
    check(ATan2(0.0f, -1.0f) == 180.0f, "ATan2 0 -1");
    check(Sqr(16.0f) == 4.0f, "Sqr");
    /* The result takes the dividend's sign, so -7 mod 3 is -1, not 2. */
    check(_kzMod(-7, 3) == -1, "mod follows the dividend");
    /* INT_MIN mod -1 gives 0, and the abs of INT_MIN stays INT_MIN, since 2^31 does not fit in an
       int. */
    check(_kzMod((int)0x80000000u, -1) == 0, "mod of the most negative by -1");
    check(_kzAbs((int)0x80000000u) == (int)0x80000000u, "abs of the most negative");
    check(_kzSgn(-5) == -1, "sgn");
    check(_kzFAbs(-2.5f) == 2.5f, "float abs");
    check(_kzFSgn(-0.5f) == -1.0f, "float sgn");
    check(_kzFMod(-7.5f, 2.0f) == -1.5f, "float mod");
    check(_kzFPow(2.0f, 10.0f) == 1024.0f, "pow");
}

/* Many operations of every kind, each value handed on or released. */
static void loop(void) {
    int bad = 0;
    /* For i = 42, b is "hello42". Mid from 6 reads back 42, and c is "HELLO42" with "HELLO"
       replaced by "42.0", giving "42.042". The text before its first "." reads as 42. Since i
       stays below 100000, the float text is in fixed form and has a ".". */
    for (int i = 0; i < 100000; i++) {
        _kzStrStore(&b, _kzStrConcat(_kzStrLoad(&a), _kzStrFromInt(i)));
        if (_kzStrToInt(Mid(_kzStrLoad(&b), 6, -1)) != i) bad++;
        if (_kzStrCompare(Left(_kzStrLoad(&b), 5), _kzStrLoad(&a)) != 0) bad++;
        _kzStrStore(&c, Replace(Upper(_kzStrLoad(&b)), str("HELLO"), _kzStrFromFloat((float)i)));
        if (_kzStrToFloat(Left(_kzStrLoad(&c), Instr(_kzStrLoad(&c), str("."), 1) - 1)) != (float)i) bad++;
        /* The padded, trimmed result is released unread, so the run only tests that it is freed. */
        _kzStrRelease(Trim(LSet(_kzStrLoad(&c), 30)));
        if (Len(Hex(i)) != 8) bad++;
    }
    check(bad == 0, "loop results");
}

void __MAIN(void) {
#if SCENARIO == 0
    numbers();
    values();
    commands();
    loop();
    /* Storing 0 releases the three variables, so RuntimeStats can report no live string. */
    _kzStrStore(&a, 0);
    _kzStrStore(&b, 0);
    _kzStrStore(&c, 0);
    logInt("fails ", fails);
    RuntimeStats();
#else
    /* The volatile zero keeps the divisor unknown until run time, so the division reaches _kzMod. */
    volatile int zero = 0;
    logText("before");
#if SCENARIO == 1
    /* Each scenario passes one bad argument that ends the run with its error, so "after" is never
       logged. */
    _kzStrRelease(Left(str("x"), -1));
#elif SCENARIO == 2
    _kzStrRelease(Right(str("x"), -1));
#elif SCENARIO == 3
    _kzStrRelease(LSet(str("x"), -1));
#elif SCENARIO == 4
    _kzStrRelease(RSet(str("x"), -1));
#elif SCENARIO == 5
    _kzStrRelease(Mid(str("x"), 0, -1));
#elif SCENARIO == 6
    logInt("result ", Instr(str("x"), str("x"), 0));
#elif SCENARIO == 7
    logInt("result ", _kzMod(5, zero));
#elif SCENARIO == 8
    /* Four bytes repeated 0x7fffffff times is past the string length limit. */
    _kzStrRelease(String(str("abcd"), 0x7fffffff));
#endif
    logText("after");
#endif
}
