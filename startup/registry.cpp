// Declaration parsing, the symbol rule, and the registry's storage.
#include "startup/registry.h"

#include <cctype>

#include "startup/modules.h"

namespace vantor {

namespace {
bool isSigil(char c) { return c == '%' || c == '#' || c == '$'; }
bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isWord(char c) { return isAlpha(c) || isDigit(c) || c == '_'; }
// Every check below reports through this, so the first rule a declaration breaks throws
// std::invalid_argument naming the whole declaration, and parsing stops there.
[[noreturn]] void bad(const char* decl, const char* why) {
    throw std::invalid_argument(std::string("bad declaration \"") + decl + "\": " + why);
}
}  // namespace

// A worked case: "%Foo#x$s=\"\"" gives result '%' and params "#$"; the command name and parameter
// names are skipped, and only sigils are kept.
DeclSignature parseDeclaration(const char* decl) {
    DeclSignature sig;
    const char* p = decl;
    // A leading underscore marks a helper. The rest must be one or more letters and digits, and no
    // result or parameters are recorded.
    if (*p == '_') {
        ++p;
        if (!*p) bad(decl, "empty helper name");
        for (; *p; ++p)
            if (!isAlpha(*p) && !isDigit(*p)) bad(decl, "helper names are letters and digits");
        sig.helper = true;
        return sig;
    }
    // A leading '!' is accepted and skipped; nothing in the signature records it.
    if (*p == '!') ++p;
    if (isSigil(*p)) sig.result = *p++;
    if (!isAlpha(*p)) bad(decl, "a command name begins with a letter");
    while (isWord(*p)) ++p;
    // Once one parameter has a default, every later one must have one too.
    bool defaults = false;
    while (*p) {
        if (!isSigil(*p)) bad(decl, "parameter without a type sigil");
        char type = *p++;
        if (!isWord(*p)) bad(decl, "parameter without a name");
        while (isWord(*p)) ++p;
        if (*p == '=') {
            ++p;
            defaults = true;
            if (p[0] == '"' && p[1] == '"') {
                if (type != '$') bad(decl, "an empty-string default on a number");
                p += 2;
            } else {
                // A numeric default is an optional minus sign and then at least one digit, such as
                // "#n=-1". Anything after the digits must start the next parameter with a sigil.
                if (*p == '-') ++p;
                if (!isDigit(*p)) bad(decl, "defaults are integers or \"\"");
                while (isDigit(*p)) ++p;
            }
        } else if (defaults) {
            bad(decl, "a parameter without a default follows one with a default");
        }
        sig.params.push_back(type);
    }
    return sig;
}

// Helpers get one more underscore ("_x" becomes "__x"). Otherwise '!' and one leading
// non-alphanumeric character are skipped and the name is lowercased, so "!$Str$x" becomes "_fstr",
// stopping at the next '$'.
std::string symbolName(const char* decl) {
    if (decl[0] == '_') return std::string("_") + decl;
    const char* p = decl;
    if (*p == '!') ++p;
    unsigned char c0 = static_cast<unsigned char>(*p);
    if (*p && !std::isalnum(c0)) ++p;
    std::string name = "_f";
    for (; *p && isWord(*p); ++p) name.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(*p))));
    return name;
}

// Fails unless the parsed result sigil (0 when none) and parameter sigils equal exactly what the
// C++ function was registered with.
void checkSignature(const char* decl, char result, const std::string& params) {
    DeclSignature sig = parseDeclaration(decl);
    if (sig.helper) bad(decl, "helpers register through registerRaw");
    auto show = [](char c) { return c ? std::string(1, c) : std::string("none"); };
    if (sig.result != result)
        bad(decl, ("result " + show(sig.result) + " declared, C++ function gives " + show(result)).c_str());
    if (sig.params != params)
        bad(decl, ("parameters \"" + sig.params + "\" declared, C++ function takes \"" + params + "\"").c_str());
}

Registry& Registry::get() {
    static Registry r;
    return r;
}

// Repeated requests with the same declaration and function return the first stub's address.
// Arguments are sized at four bytes each.
uint32_t Registry::stubFor(const char* decl, CommandThunk thunk, const void* fn, int argc, bool floatResult) {
    auto key = std::make_pair(decl, fn);
    auto it = stubs_.find(key);
    if (it != stubs_.end()) return it->second;
    uint32_t address = Cpu::get().addStub(thunk, fn, static_cast<uint32_t>(argc) * 4u, floatResult);
    stubs_[key] = address;
    return address;
}

// Runs each module's link in list order, skipping null links, and then any extra links.
void Registry::fill() {
    for (const CommandModule& m : commandModules()) {
        if (m.link) m.link();
    }
    for (auto link : extraLinks_) link();
}

// Unknown declarations give -1.
int32_t Registry::value(const char* decl) const {
    auto it = entries_.find(decl);
    return it == entries_.end() ? -1 : static_cast<int32_t>(it->second);
}

}  // namespace vantor
