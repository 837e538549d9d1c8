// Parses the raw module description and writes the image exactly as described,
// including any deliberately wrong sizes and counts.
#include "tools/raw_module.h"

#include <optional>
#include <sstream>
#include <stdexcept>

namespace vantor {

namespace {

// The offset is kept as a raw 32-bit pattern, so negative inputs and out-of-range offsets are
// written exactly as given.
struct RawEntry {
    std::string name;
    uint32_t offset;
};

// Each optional override, when unset, makes the writer emit the real size or count. When set, its
// value is written even if it disagrees with the data that follows.
struct RawModule {
    std::vector<uint8_t> code;
    std::vector<RawEntry> symbols, relatives, absolutes;
    std::vector<uint8_t> appended;
    std::optional<uint32_t> codeSize, symCount, relCount, absCount;
    std::optional<uint32_t> truncateTo;
};

// A separate type marks mistakes in one line, so buildRawModule can prefix the line number. Other
// exceptions pass through without one.
class LineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Returns -1 for any character that is not a hex digit. Callers treat that as an error.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Hex bytes from the rest of the line; blanks may separate pairs but not split one.
void parseHex(std::istringstream& in, std::vector<uint8_t>& out) {
    std::string word;
    bool any = false;
    while (in >> word) {
        if (word.size() % 2 != 0) throw LineError("odd number of hex digits in '" + word + "'");
        for (size_t i = 0; i < word.size(); i += 2) {
            int hi = hexDigit(word[i]), lo = hexDigit(word[i + 1]);
            if (hi < 0 || lo < 0) throw LineError("not a hex byte: '" + word.substr(i, 2) + "'");
            out.push_back(static_cast<uint8_t>(hi * 16 + lo));
        }
        any = true;
    }
    if (!any) throw LineError("expected hex bytes");
}

// A decimal or 0x hex number, optionally negative, as a 32-bit pattern.
uint32_t parseNumber(const std::string& word) {
    size_t pos = 0;
    bool negative = false;
    if (pos < word.size() && (word[pos] == '-' || word[pos] == '+')) negative = word[pos++] == '-';
    int base = 10;
    // The prefix needs at least one digit after it. "0x" alone stays base 10 and then fails on the
    // 'x'.
    if (word.size() - pos > 2 && word[pos] == '0' && (word[pos + 1] == 'x' || word[pos + 1] == 'X')) {
        base = 16;
        pos += 2;
    }
    if (pos == word.size()) throw LineError("not a number: '" + word + "'");
    uint64_t value = 0;
    for (; pos < word.size(); ++pos) {
        int d = base == 16 ? hexDigit(word[pos]) : (word[pos] >= '0' && word[pos] <= '9' ? word[pos] - '0' : -1);
        if (d < 0) throw LineError("not a number: '" + word + "'");
        value = value * base + d;
        if (value > 0xffffffffull) throw LineError("number out of 32-bit range: '" + word + "'");
    }
    if (negative) {
        // The smallest allowed negative is -0x80000000, which becomes 0x80000000; "-0x80000001" is
        // rejected.
        if (value > 0x80000000ull) throw LineError("number out of 32-bit range: '" + word + "'");
        value = (~value + 1) & 0xffffffffull;
    }
    return static_cast<uint32_t>(value);
}

std::string nextWord(std::istringstream& in, const char* what) {
    std::string word;
    if (!(in >> word)) throw LineError(std::string("missing ") + what);
    return word;
}

void expectEnd(std::istringstream& in) {
    std::string extra;
    if (in >> extra) throw LineError("unexpected '" + extra + "'");
}

RawEntry parseEntry(std::istringstream& in) {
    RawEntry e;
    e.name = nextWord(in, "name");
    // The word made of two quote characters stands for the empty name, since an empty word cannot
    // be read from the stream.
    if (e.name == "\"\"") e.name.clear();
    e.offset = parseNumber(nextWord(in, "offset"));
    expectEnd(in);
    return e;
}

// Refuses a second occurrence, so an override cannot be silently replaced by a later line.
void setOnce(std::optional<uint32_t>& slot, std::istringstream& in, const std::string& directive) {
    if (slot) throw LineError(directive + " given twice");
    slot = parseNumber(nextWord(in, "number"));
    expectEnd(in);
}

void parseLine(const std::string& line, RawModule& m) {
    // Everything from the first '#' is dropped, even when it falls inside a word. Blank and
    // comment-only lines return without effect.
    std::istringstream in(line.substr(0, line.find('#')));
    std::string directive;
    if (!(in >> directive)) return;
    if (directive == "code") parseHex(in, m.code);
    else if (directive == "append") parseHex(in, m.appended);
    else if (directive == "sym") m.symbols.push_back(parseEntry(in));
    else if (directive == "rel") m.relatives.push_back(parseEntry(in));
    else if (directive == "abs") m.absolutes.push_back(parseEntry(in));
    else if (directive == "codesize") setOnce(m.codeSize, in, directive);
    else if (directive == "symcount") setOnce(m.symCount, in, directive);
    else if (directive == "relcount") setOnce(m.relCount, in, directive);
    else if (directive == "abscount") setOnce(m.absCount, in, directive);
    else if (directive == "truncate") setOnce(m.truncateTo, in, directive);
    else throw LineError("unknown directive '" + directive + "'");
}

void putWord(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// All collected entries are written whatever the count says. That is how a test gets a count that
// disagrees with the data.
void putEntries(std::vector<uint8_t>& out, const std::vector<RawEntry>& entries, std::optional<uint32_t> count) {
    putWord(out, count.value_or(static_cast<uint32_t>(entries.size())));
    for (const RawEntry& e : entries) {
        out.insert(out.end(), e.name.begin(), e.name.end());
        out.push_back(0);
        putWord(out, e.offset);
    }
}

}  // namespace

// Lines are numbered from 1 for error messages. The image is laid out in the same order as
// encodeModule, then the appended bytes, and truncation happens last so it can cut any of them.
std::vector<uint8_t> buildRawModule(const std::string& text) {
    RawModule m;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        try {
            parseLine(line, m);
        } catch (const LineError& e) {
            throw std::runtime_error("line " + std::to_string(number) + ": " + e.what());
        }
    }

    std::vector<uint8_t> out;
    putWord(out, m.codeSize.value_or(static_cast<uint32_t>(m.code.size())));
    out.insert(out.end(), m.code.begin(), m.code.end());
    putEntries(out, m.symbols, m.symCount);
    putEntries(out, m.relatives, m.relCount);
    putEntries(out, m.absolutes, m.absCount);
    out.insert(out.end(), m.appended.begin(), m.appended.end());
    // Truncating to exactly the image size leaves the image unchanged. A larger value throws
    // without a line number, because it is checked after parsing ends.
    if (m.truncateTo) {
        if (*m.truncateTo > out.size())
            throw std::runtime_error("truncate " + std::to_string(*m.truncateTo) + " is beyond the image size " +
                                     std::to_string(out.size()));
        out.resize(*m.truncateTo);
    }
    return out;
}

}  // namespace vantor
