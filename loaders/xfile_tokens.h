// The tokens of an ".x" file's body, from either of its two forms behind one
// interface: the text form (words, numbers, quoted strings, <GUID>s and the
// separators ; , { }, with // and # comments) and the binary form (records of
// a 16-bit token id and its payload: names, strings, integers, GUIDs, lists
// of integers or of 32- or 64-bit floats, punctuation and template keywords).
// A list record comes out as one number token per element.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace vantor {

using XGuid = std::array<uint8_t, 16>;

struct XToken {
    enum Kind : uint8_t {
        End,        // no more data
        Name,       // text: a word that is not a number
        String,     // text: the string's contents
        Number,     // number; text: the word as spelled (text form only)
        Guid,       // guid
        OpenBrace,
        CloseBrace,
        Separator,  // ; or ,
        Template,   // the keyword that starts a template
        Other,      // punctuation and keywords only templates use
    };
    Kind kind = End;
    std::string text;
    double number = 0;
    XGuid guid{};
};

class XTokenizer {
public:
    virtual ~XTokenizer() = default;
    // The next token (End once the data is used up); false at bytes that make
    // no token or a record cut short.
    virtual bool next(XToken& token) = 0;
};

// Over the body of a text file (what follows the 16-byte header).
std::unique_ptr<XTokenizer> makeXTextTokenizer(const uint8_t* data, size_t size);
// Over the body of a binary file whose floats have `floatBytes` bytes (4 or 8).
std::unique_ptr<XTokenizer> makeXBinaryTokenizer(const uint8_t* data, size_t size, int floatBytes);

}  // namespace vantor
