// The string module: the string functions (byte-wise, positions 1-based) and the
// current date and time. Argument checks come first, before any work, so a bad
// count fails the same way whatever the string holds.
#include <cstdint>
#include <cstdio>
#include <ctime>

#include "core/errors.h"
#include "core/kzstr.h"
#include "core/registry.h"
#include "language/modules.h"
#include "language/string_commands.h"

namespace vantor {

namespace {

// Zero passes; only a negative value raises the error, so Left(s, 0) returns an empty string.
void requirePositive(int n) {
    if (n < 0) raiseError("parameter must be positive");
}
// Rejects zero as well, for 1-based positions.
void requireAboveZero(int n) {
    if (n <= 0) raiseError("parameter must be greater than 0");
}

// Printing bytes are 33 to 126; blanks, control bytes, 127 and every byte above
// are trimmed.
bool printing(char c) {
    auto u = static_cast<unsigned char>(c);
    return u >= 33 && u <= 126;
}

// localtime_r fills a local tm rather than the buffer shared by localtime.
std::tm localNow() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

}  // namespace

namespace strings {

// A zero or negative repeat, or an empty string, gives an empty result without error; the length
// is checked in 64 bits before reserving, so "ab" repeated 3 times is checked as 6 bytes.
std::string String(const std::string& s, int repeat) {
    if (repeat <= 0 || s.empty()) return {};
    checkStringLength(static_cast<uint64_t>(s.size()) * static_cast<uint64_t>(repeat));
    std::string out;
    out.reserve(s.size() * static_cast<size_t>(repeat));
    for (int i = 0; i < repeat; ++i) out += s;
    return out;
}

std::string Left(const std::string& s, int count) {
    requirePositive(count);
    return s.substr(0, static_cast<size_t>(count));
}

// A count past the length returns the whole string; Right("abc", 2) is "bc".
std::string Right(const std::string& s, int count) {
    requirePositive(count);
    size_t n = static_cast<size_t>(count);
    return n >= s.size() ? s : s.substr(s.size() - n);
}

// Left to right, and text just inserted is never searched again, so the output is
// built in one pass over the original. An empty `from` would match everywhere
// without advancing; such a call returns the string unchanged.
std::string Replace(const std::string& s, const std::string& from, const std::string& to) {
    if (from.empty()) return s;
    std::string out;
    size_t p = 0;
    while (p < s.size()) {
        size_t found = s.find(from, p);
        if (found == std::string::npos) break;
        // Output so far plus the gap, the replacement and the rest of s bounds the final size at
        // this step, so the check fires before the string grows.
        checkStringLength(static_cast<uint64_t>(out.size()) + (found - p) + to.size() + (s.size() - found));
        out.append(s, p, found - p);
        out += to;
        p = found + from.size();
    }
    // Copies whatever follows the last match.
    if (p < s.size()) out.append(s, p, std::string::npos);
    return out;
}

// Positions are 1-based and 0 means not found. An empty find matches at from while from is at most
// one past the end: Instr("abc", "", 4) is 4, with 5 it is 0.
int Instr(const std::string& s, const std::string& find, int from) {
    requireAboveZero(from);
    size_t b = static_cast<size_t>(from) - 1;
    if (find.empty()) return b <= s.size() ? from : 0;
    if (b >= s.size()) return 0;
    size_t at = s.find(find, b);
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

// A negative count, the default -1, takes the rest; a start past the end gives an empty string.
// Mid("hello", 2, 3) is "ell".
std::string Mid(const std::string& s, int start, int count) {
    requireAboveZero(start);
    size_t b = static_cast<size_t>(start) - 1;
    if (b >= s.size()) return {};
    return s.substr(b, count < 0 ? std::string::npos : static_cast<size_t>(count));
}

// Only ASCII letters change; every other byte is copied as it is.
std::string Upper(const std::string& s) {
    std::string out = s;
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string Lower(const std::string& s) {
    std::string out = s;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string Trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && !printing(s[a])) ++a;
    while (b > a && !printing(s[b - 1])) --b;
    return s.substr(a, b - a);
}

// Longer strings are cut to their first size bytes, shorter ones padded on the right: LSet("ab",
// 4) is "ab  ".
std::string LSet(const std::string& s, int size) {
    requirePositive(size);
    size_t n = static_cast<size_t>(size);
    if (s.size() >= n) return s.substr(0, n);
    checkStringLength(n);
    std::string out = s;
    out.resize(n, ' ');
    return out;
}

// Longer strings keep their last size bytes, shorter ones are padded on the left: RSet("abcdef",
// 3) is "def".
std::string RSet(const std::string& s, int size) {
    requirePositive(size);
    size_t n = static_cast<size_t>(size);
    if (s.size() >= n) return s.substr(s.size() - n);
    checkStringLength(n);
    return std::string(n - s.size(), ' ') + s;
}

// Only the low 8 bits count, so Chr(321) equals Chr(65), "A".
std::string Chr(int ascii) { return std::string(1, static_cast<char>(ascii & 0xff)); }

// An empty string gives -1; bytes are read unsigned, so results run 0 to 255.
int Asc(const std::string& s) { return s.empty() ? -1 : static_cast<unsigned char>(s[0]); }

int Len(const std::string& s) { return static_cast<int>(s.size()); }

// Always eight digits of the 32-bit pattern: Hex(255) is "000000FF", Hex(-1) is "FFFFFFFF".
std::string Hex(int value) {
    static const char digits[] = "0123456789ABCDEF";
    auto v = static_cast<uint32_t>(value);
    std::string out(8, '0');
    for (int i = 7; i >= 0; --i, v >>= 4) out[static_cast<size_t>(i)] = digits[v & 15];
    return out;
}

// Always 32 digits, most significant first, two's complement for negatives.
std::string Bin(int value) {
    auto v = static_cast<uint32_t>(value);
    std::string out(32, '0');
    for (int i = 31; i >= 0; --i, v >>= 1) out[static_cast<size_t>(i)] = static_cast<char>('0' + (v & 1));
    return out;
}

// Day, English month abbreviation and year, as the "C" locale writes "%d %b %Y",
// whatever locale the process runs in.
std::string CurrentDate() {
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm tm = localNow();
    char buf[32];
    // The % 12 keeps the month index inside the table.
    std::snprintf(buf, sizeof buf, "%02d %s %04d", tm.tm_mday, months[tm.tm_mon % 12], tm.tm_year + 1900);
    return buf;
}

std::string CurrentTime() {
    std::tm tm = localNow();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

}  // namespace strings

// Each spec starts with the return type ($ string, % int), then the name, then each parameter
// prefixed by its type; "=value" gives a default.
void string_link() {
    using namespace strings;
    registerCommand("$String$string%repeat", &String);
    registerCommand("$Left$string%count", &Left);
    registerCommand("$Right$string%count", &Right);
    registerCommand("$Replace$string$from$to", &Replace);
    registerCommand("%Instr$string$find%from=1", &Instr);
    registerCommand("$Mid$string%start%count=-1", &Mid);
    registerCommand("$Upper$string", &Upper);
    registerCommand("$Lower$string", &Lower);
    registerCommand("$Trim$string", &Trim);
    registerCommand("$LSet$string%size", &LSet);
    registerCommand("$RSet$string%size", &RSet);
    registerCommand("$Chr%ascii", &Chr);
    registerCommand("%Asc$string", &Asc);
    registerCommand("%Len$string", &Len);
    registerCommand("$Hex%value", &Hex);
    registerCommand("$Bin%value", &Bin);
    registerCommand("$CurrentDate", &CurrentDate);
    registerCommand("$CurrentTime", &CurrentTime);
}

// The module has nothing to set up or tear down.
bool string_create() { return true; }
void string_destroy() {}

}  // namespace vantor
