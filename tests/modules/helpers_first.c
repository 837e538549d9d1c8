/* A program written top-down: its helpers stand above __MAIN, more are in
   helpers_more.c, and this file does without the header, whose declaration
   would give __MAIN a section of its own. */
void report(const char* label, int value); /* helpers_more.c */
int sumOfSquares(int n);                   /* helpers_more.c */

int square(int x) { return x * x; }

static int cube(int x) { return square(x) * x; }

void __MAIN(void) {
    report("square ", square(7));
    report("cube ", cube(3));
    report("sum of squares ", sumOfSquares(7));
}
