// The text and binary tokenisers of ".x" files.
#include "loaders/xfile_tokens.h"

#include <bit>
#include <charconv>
#include <cstring>

namespace vantor {

// The binary tokenizer copies float and double list elements byte for byte into native
// floating-point values. That matches the file's little-endian layout only on a little-endian
// host, so this assertion stops the build on any other host.
static_assert(std::endian::native == std::endian::little, "binary floats are copied as they are");

namespace {

// These read little-endian values one byte at a time, so they work at any alignment. Every caller
// first checks that 2 or 4 bytes remain.
uint16_t u16At(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t u32At(const uint8_t* p) {
    // The top byte is shifted as a uint32. An int shift of a byte of 0x80 or more by 24 would
    // overflow, while the lower three bytes together stay below 2^24 as ints.
    return static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16) | static_cast<uint32_t>(p[3]) << 24;
}

// ---- text ----

bool isSpace(uint8_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// Characters that end a word.
bool endsWord(uint8_t c) {
    switch (c) {
    case '{': case '}': case ';': case ',': case '"': case '<': case '>': case '[': case ']': case '(': case ')':
        return true;
    default:
        // Every byte up to and including space ends a word, control bytes included. A control byte
        // that skipBlanks leaves in place therefore starts an empty word, which word() rejects.
        return c <= ' ';
    }
}

// Returns -1 for any non-hex byte, so one sign check per digit rejects a bad pair.
int hexValue(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" as the binary form lays it out: the
// first three groups as little-endian numbers, the last eight bytes in order.
bool parseGuid(const uint8_t* p, size_t n, XGuid& out) {
    // Only the exact 36-character form is accepted: 32 hex digits and four dashes.
    if (n != 36) return false;
    uint8_t bytes[16];
    int k = 0;
    // The index moves by 1 at each dash and by 2 at each digit pair. All five groups have an even
    // length, so a pair never straddles a dash and p[i + 1] stays below 36.
    for (size_t i = 0; i < n;) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (p[i] != '-') return false;
            ++i;
            continue;
        }
        int hi = hexValue(p[i]), lo = hexValue(p[i + 1]);
        if (hi < 0 || lo < 0) return false;
        bytes[k++] = static_cast<uint8_t>(hi << 4 | lo);
        i += 2;
    }
    // Bytes 0-3, 4-5 and 6-7 are reversed and the last eight are kept in order. For example, text
    // starting "01020304-0506-0708" becomes 04 03 02 01 06 05 08 07.
    const int order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    for (int i = 0; i < 16; ++i) out[static_cast<size_t>(i)] = bytes[order[i]];
    return true;
}

class TextTokenizer : public XTokenizer {
public:
    TextTokenizer(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}

    // Leading blanks and comments are skipped first. Single-byte punctuation is consumed here;
    // strings, GUIDs and words go to their own readers.
    bool next(XToken& t) override {
        skipBlanks();
        if (p_ == end_) {
            t.kind = XToken::End;
            return true;
        }
        const uint8_t c = *p_;
        switch (c) {
        case '{': ++p_; t.kind = XToken::OpenBrace; return true;
        case '}': ++p_; t.kind = XToken::CloseBrace; return true;
        case ';': case ',': ++p_; t.kind = XToken::Separator; return true;
        // These characters appear only in templates. A '>' reached here has no '<' before it.
        case '[': case ']': case '(': case ')': case '>': ++p_; t.kind = XToken::Other; return true;
        case '"': return string(t);
        case '<': return guid(t);
        default: return word(t);
        }
    }

private:
    // A comment runs up to the newline, and the newline is then skipped as a blank. A lone '/'
    // stops the skipping and begins a word.
    void skipBlanks() {
        while (p_ != end_) {
            if (isSpace(*p_)) {
                ++p_;
            } else if (*p_ == '#' || (*p_ == '/' && end_ - p_ > 1 && p_[1] == '/')) {
                while (p_ != end_ && *p_ != '\n') ++p_;
            } else {
                return;
            }
        }
    }

    // Backslash escapes a backslash or a quote; any other backslash stays.
    bool string(XToken& t) {
        t.kind = XToken::String;
        t.text.clear();
        for (++p_; p_ != end_; ++p_) {
            if (*p_ == '"') {
                ++p_;
                return true;
            }
            if (*p_ == '\\' && end_ - p_ > 1 && (p_[1] == '\\' || p_[1] == '"')) ++p_;
            t.text.push_back(static_cast<char>(*p_));
        }
        // At this point the data ended inside the string, and t.text holds only what was read so
        // far.
        return false;  // no closing quote
    }

    bool guid(XToken& t) {
        // Searches the rest of the data for the first '>'. When there is none, p_ does not move
        // and the call fails.
        const uint8_t* close = static_cast<const uint8_t*>(std::memchr(p_, '>', static_cast<size_t>(end_ - p_)));
        if (!close) return false;
        const uint8_t* a = p_ + 1;
        const uint8_t* b = close;
        while (a < b && isSpace(*a)) ++a;
        while (b > a && isSpace(b[-1])) --b;
        // Blanks just inside the brackets are trimmed first, so "< ... >" with spaces still
        // parses.
        if (!parseGuid(a, static_cast<size_t>(b - a), t.guid)) return false;
        p_ = close + 1;
        t.kind = XToken::Guid;
        return true;
    }

    bool word(XToken& t) {
        const uint8_t* start = p_;
        while (p_ != end_ && !endsWord(*p_) && !(*p_ == '/' && end_ - p_ > 1 && p_[1] == '/')) ++p_;
        const char* s = reinterpret_cast<const char*>(start);
        const size_t n = static_cast<size_t>(p_ - start);
        // A word is empty only when it starts at a control byte that skipBlanks did not treat as a
        // blank.
        if (n == 0) return false;  // a control byte
        t.text.assign(s, n);
        // A leading '.' counts like a sign, so ".5", "-.5" and "+3" are numeric. "-x" is not
        // numeric and becomes a name.
        const bool sign = *s == '-' || *s == '+' || *s == '.';
        const bool numeric = (*s >= '0' && *s <= '9') ||
                             (sign && n > 1 && ((s[1] >= '0' && s[1] <= '9') || s[1] == '.'));
        if (!numeric) {
            // The keyword must match "template" exactly, letter case included.
            t.kind = t.text == "template" ? XToken::Template : XToken::Name;
            return true;
        }
        // The value of the number the word starts with, so a spelling such as
        // "1.#QNAN0" still reads as far as it is a number.
        // A word that only looks like one at first ("..." in a template) is a
        // name.
        const char* from = *s == '+' ? s + 1 : s;
        // from_chars rejects a leading '+', so it is skipped first. Any characters after the
        // parsed prefix, stored in rest, are dropped.
        auto [rest, error] = std::from_chars(from, s + n, t.number);
        // For example, "..." passes the numeric test through its second '.', but no digits follow,
        // so it is a name.
        if (error == std::errc::invalid_argument) {
            t.kind = XToken::Name;
            return true;
        }
        // A value out of the double range is stored as 0, and the token still counts as a number.
        if (error != std::errc()) t.number = 0;  // out of range
        t.kind = XToken::Number;
        return true;
    }

    const uint8_t* p_;
    const uint8_t* end_;
};

// ---- binary ----

enum BinaryToken : uint16_t {
    kName = 1,
    kString = 2,
    kInteger = 3,
    kGuid = 5,
    kIntegerList = 6,
    kFloatList = 7,
    kOpenBrace = 0x0a,
    kCloseBrace = 0x0b,
    kOpenParen = 0x0c,
    kDot = 0x12,
    kComma = 0x13,
    kSemicolon = 0x14,
    kTemplate = 0x1f,
    kFirstKeyword = 0x28,  // WORD, DWORD, FLOAT, ... ARRAY
    kLastKeyword = 0x34,
};

class BinaryTokenizer : public XTokenizer {
public:
    BinaryTokenizer(const uint8_t* data, size_t size, int floatBytes)
        : data_(data), size_(size), floatBytes_(static_cast<size_t>(floatBytes)) {}

    bool next(XToken& t) override {
        // While a list is open, each call returns its next element without reading a record id.
        // End therefore never comes before a list is exhausted.
        if (listLeft_ > 0) {
            --listLeft_;
            t.kind = XToken::Number;
            t.text.clear();  // a binary number has no spelling to stand as a name
            t.number = listElement();
            return true;
        }
        if (pos_ == size_) {
            t.kind = XToken::End;
            return true;
        }
        // A single byte left over at the end is an error, not End.
        if (size_ - pos_ < 2) return false;
        const uint16_t id = u16At(data_ + pos_);
        pos_ += 2;
        switch (id) {
        case kName:
        case kString: {
            uint32_t n;
            // The length is checked against the bytes that remain, so the assign never reads past
            // the data.
            if (!u32(n) || n > size_ - pos_) return false;
            t.kind = id == kName ? XToken::Name : XToken::String;
            t.text.assign(reinterpret_cast<const char*>(data_ + pos_), n);
            pos_ += n;
            return true;
        }
        case kInteger: {
            uint32_t v;
            if (!u32(v)) return false;
            t.kind = XToken::Number;
            t.text.clear();
            // Every uint32 value is exact as a double, so ids at or above 2^31 stay positive.
            t.number = v;
            return true;
        }
        case kGuid:
            if (size_ - pos_ < 16) return false;
            // The 16 bytes are kept as stored, which is the order parseGuid builds from text.
            std::memcpy(t.guid.data(), data_ + pos_, 16);
            pos_ += 16;
            t.kind = XToken::Guid;
            return true;
        case kIntegerList:
        case kFloatList: {
            uint32_t n;
            if (!u32(n)) return false;
            listFloat_ = id == kFloatList;
            const size_t element = listFloat_ ? floatBytes_ : 4;
            // Division checks the room without multiplying. For example, with 10 bytes left and
            // 4-byte elements, 10 / 4 = 2, so a list of 3 elements fails.
            if (n > (size_ - pos_) / element) return false;
            listLeft_ = n;
            // The elements follow one per call; an empty list is a separator.
            if (listLeft_ == 0) {
                t.kind = XToken::Separator;
                return true;
            }
            // The recursive call returns the first element immediately and counts it off
            // listLeft_.
            return next(t);
        }
        case kOpenBrace: t.kind = XToken::OpenBrace; return true;
        case kCloseBrace: t.kind = XToken::CloseBrace; return true;
        case kComma:
        case kSemicolon: t.kind = XToken::Separator; return true;
        case kTemplate: t.kind = XToken::Template; return true;
        default:
            // Ids in these two ranges carry no payload and only mark template syntax. Any other
            // id, such as 4, fails.
            if ((id >= kOpenParen && id <= kDot) || (id >= kFirstKeyword && id <= kLastKeyword)) {
                t.kind = XToken::Other;
                return true;
            }
            return false;
        }
    }

private:
    // pos_ advances only when all four bytes are present.
    bool u32(uint32_t& v) {
        if (size_ - pos_ < 4) return false;
        v = u32At(data_ + pos_);
        pos_ += 4;
        return true;
    }

    // The next element of the current list, whose room was checked when the
    // list began.
    double listElement() {
        const uint8_t* p = data_ + pos_;
        if (!listFloat_) {
            pos_ += 4;
            return u32At(p);
        }
        pos_ += floatBytes_;
        // A width of 8 reads a double; any other width reads a 4-byte float.
        if (floatBytes_ == 8) {
            double d;
            std::memcpy(&d, p, 8);
            return d;
        }
        float f;
        std::memcpy(&f, p, 4);
        return f;
    }

    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    size_t floatBytes_;
    // The number of elements still to return from the current list; it is 0 when no list is open.
    uint32_t listLeft_ = 0;
    bool listFloat_ = false;
};

}  // namespace

std::unique_ptr<XTokenizer> makeXTextTokenizer(const uint8_t* data, size_t size) {
    return std::make_unique<TextTokenizer>(data, size);
}

std::unique_ptr<XTokenizer> makeXBinaryTokenizer(const uint8_t* data, size_t size, int floatBytes) {
    return std::make_unique<BinaryTokenizer>(data, size, floatBytes);
}

}  // namespace vantor
