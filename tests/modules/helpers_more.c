/* The second file of helpers_first: reporting, and a helper that calls back
   into the first file. */
#include "probe.h"

int square(int x);

void report(const char* label, int value) { logInt(label, value); }

int sumOfSquares(int n) {
    int sum = 0;
    for (int i = 1; i <= n; i++) sum += square(i);
    return sum;
}
