// Declaration parsing and the symbol rule.
#include "core/declaration.h"

#include <cctype>
#include <stdexcept>

namespace vantor {

namespace {
bool isSigil(char c) { return c == '%' || c == '#' || c == '$'; }
bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isWord(char c) { return isAlpha(c) || isDigit(c) || c == '_'; }
[[noreturn]] void bad(std::string_view decl, const char* why) {
    throw std::invalid_argument("bad declaration \"" + std::string(decl) + "\": " + why);
}
}  // namespace

DeclSignature parseDeclaration(std::string_view decl) {
    DeclSignature sig;
    size_t i = 0, n = decl.size();
    // Reads past the end yield '\0', which fails every character test, so look-ahead like at(i +
    // 1) never indexes out of range.
    auto at = [&](size_t k) { return k < n ? decl[k] : '\0'; };
    auto word = [&]() {
        size_t start = i;
        while (isWord(at(i))) ++i;
        return std::string(decl.substr(start, i - start));
    };
    // A helper is "_" plus letters and digits only, with no result or parameters; a lone "_" or
    // "_a_b" is rejected.
    if (at(0) == '_') {
        if (n == 1) bad(decl, "empty helper name");
        for (i = 1; i < n; ++i)
            if (!isAlpha(decl[i]) && !isDigit(decl[i])) bad(decl, "helper names are letters and digits");
        sig.helper = true;
        sig.name = std::string(decl);
        return sig;
    }
    // A leading '!' is accepted and skipped; nothing in the signature records it.
    if (at(i) == '!') ++i;
    if (isSigil(at(i))) sig.result = decl[i++];
    if (!isAlpha(at(i))) bad(decl, "a command name begins with a letter");
    sig.name = word();
    // Once any parameter has a default, every later one must have one too.
    bool defaults = false;
    while (i < n) {
        if (!isSigil(decl[i])) bad(decl, "parameter without a type sigil");
        char type = decl[i++];
        if (!isWord(at(i))) bad(decl, "parameter without a name");
        sig.paramNames.push_back(word());
        std::string value;
        if (at(i) == '=') {
            ++i;
            defaults = true;
            size_t start = i;
            // The only non-integer default is the two-character text "" and only on a '$'
            // parameter.
            if (at(i) == '"' && at(i + 1) == '"') {
                if (type != '$') bad(decl, "an empty-string default on a number");
                i += 2;
            } else {
                // An optional minus must be followed by at least one digit, so "=-" alone is
                // rejected.
                if (at(i) == '-') ++i;
                if (!isDigit(at(i))) bad(decl, "defaults are integers or \"\"");
                while (isDigit(at(i))) ++i;
            }
            // The default is kept as written: "#x=-5" stores "-5", and "$s=""" stores the quotes.
            value = std::string(decl.substr(start, i - start));
        } else if (defaults) {
            bad(decl, "a parameter without a default follows one with a default");
        }
        sig.defaults.push_back(std::move(value));
        sig.params.push_back(type);
    }
    return sig;
}

// Validates nothing; it only derives the name, e.g. "!#Foo%x" skips '!' and '#', lowercases "Foo"
// and stops at '%', giving "_ffoo".
std::string symbolName(std::string_view decl) {
    if (!decl.empty() && decl[0] == '_') return "_" + std::string(decl);
    size_t i = 0;
    if (i < decl.size() && decl[i] == '!') ++i;
    if (i < decl.size() && !std::isalnum(static_cast<unsigned char>(decl[i]))) ++i;
    std::string name = "_f";
    for (; i < decl.size() && isWord(decl[i]); ++i)
        name.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(decl[i]))));
    return name;
}

}  // namespace vantor
