// Numbers as text for the whole runtime: decimal integers, the six-significant-
// digit float format (with its fixed and exponential forms), and the two reading
// grammars, which accept only what they describe whatever the C library would take.
#include "language/number_text.h"

#include <locale.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vantor {

namespace {

bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Six significant digits of |v| and the exponent e with |v| = 0.D x 10^e, halves
// rounded away from zero. The seventeen correctly rounded digits of the shortest
// scientific text decide every case except one: when they read as an exact half
// (digit seven is 5 and the rest are zeros) the true value may lie just below the
// half, so that case is settled on the exact expansion, which for a float never
// has more than about 110 significant digits.
void sixDigits(double v, char digits[6], int& e) {
    char buf[160];
    auto scientific = [&](int precision) {
        char* end = std::to_chars(buf, buf + sizeof buf - 1, v, std::chars_format::scientific, precision).ptr;
        *end = 0;
    };
    scientific(16);  // d.dddddddddddddddde[+-]xx
    char all[18];  // the seventeen digits without the point, NUL-terminated
    all[0] = buf[0];
    std::memcpy(all + 1, buf + 2, 16);
    all[17] = 0;
    int exp10 = std::atoi(buf + 19);
    bool up = all[6] >= '5';
    if (all[6] == '5' && std::strspn(all + 7, "0") == 10) {
        // A seven of 5 in the exact digits is a half or more (an exact half goes up
        // too); a 4 means the seventeen digits were rounded up to the half.
        scientific(120);
        up = buf[7] >= '5';
    }
    std::memcpy(digits, all, 6);
    if (up) {
        int i = 5;
        while (i >= 0 && digits[i] == '9') digits[i--] = '0';
        if (i >= 0) {
            ++digits[i];
        } else {
            // 999999.5 and up carries into a new leading digit.
            digits[0] = '1';
            ++exp10;
        }
    }
    e = exp10 + 1;
}

locale_t cLocale() {
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return loc;
}

}  // namespace

std::string intToText(int value) {
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

std::string floatToText(float value) {
    double v = value;
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    bool negative = v < 0;
    char d[6];
    int e = 0;
    if (v == 0) {
        std::memset(d, '0', 6);
    } else {
        sixDigits(std::fabs(v), d, e);
    }

    std::string out;
    if (negative) out += '-';
    if (e < -2 || e > 8) {
        // d.ddddde+xxx: the point stays even when every decimal was a zero.
        int last = 5;
        while (last >= 1 && d[last] == '0') --last;
        out += d[0];
        out += '.';
        out.append(d + 1, static_cast<size_t>(last));
        int x = e - 1;
        char exp[16];
        std::snprintf(exp, sizeof exp, "e%c%03d", x < 0 ? '-' : '+', x < 0 ? -x : x);
        out += exp;
        return out;
    }
    if (e >= 6) {
        out.append(d, 6);
        out.append(static_cast<size_t>(e - 6), '0');
        out += ".0";
        return out;
    }
    std::string body;
    if (e <= 0) {
        body = "0.";
        body.append(static_cast<size_t>(-e), '0');
        body.append(d, 6);
    } else {
        body.assign(d, static_cast<size_t>(e));
        body += '.';
        body.append(d + e, static_cast<size_t>(6 - e));
    }
    // Trailing zeros go, but one digit stays after the point.
    size_t keep = body.find_last_not_of('0');
    if (body[keep] == '.') ++keep;
    body.resize(keep + 1);
    return out + body;
}

int textToInt(std::string_view text) {
    size_t i = 0, n = text.size();
    while (i < n && isSpace(text[i])) ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Unsigned arithmetic wraps like the 32-bit registers the value lives in.
    uint32_t value = 0;
    for (; i < n && isDigit(text[i]); ++i) value = value * 10u + static_cast<uint32_t>(text[i] - '0');
    if (negative) value = 0u - value;
    return static_cast<int>(value);
}

float textToFloat(std::string_view text) {
    size_t i = 0, n = text.size();
    while (i < n && isSpace(text[i])) ++i;
    size_t start = i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    size_t digits = 0;
    for (; i < n && isDigit(text[i]); ++i) ++digits;
    if (i < n && text[i] == '.') {
        ++i;
        for (; i < n && isDigit(text[i]); ++i) ++digits;
    }
    if (digits == 0) return 0.0f;
    // The exponent counts only when at least one digit follows "e" and its sign.
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < n && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < n && isDigit(text[j])) {
            while (j < n && isDigit(text[j])) ++j;
            i = j;
        }
    }
    // Only the accepted characters reach the C library, so its own extensions
    // (hexadecimal, "inf", "nan") never apply. Read in double, then round once to
    // float; the "C" locale keeps the decimal point a point whatever the process set.
    std::string number(text.substr(start, i - start));
    double d = strtod_l(number.c_str(), nullptr, cLocale());
    return static_cast<float>(d);
}

}  // namespace vantor
