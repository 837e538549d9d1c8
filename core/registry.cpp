// The registry's storage and the signature check of registration.
#include "core/registry.h"

namespace vantor {

// The C++ side's sigils come from the adapter: int f(int, const std::string&) gives result '%' and
// parameters "%$", and both must equal exactly what parseDeclaration reports for the text; a void
// result is sigil 0, shown as "none".
void checkSignature(const char* decl, char result, const std::string& params) {
    DeclSignature sig = parseDeclaration(decl);
    auto bad = [decl](const std::string& why) {
        throw std::invalid_argument(std::string("bad declaration \"") + decl + "\": " + why);
    };
    if (sig.helper) bad("helpers register through registerRaw");
    auto show = [](char c) { return c ? std::string(1, c) : std::string("none"); };
    if (sig.result != result)
        bad("result " + show(sig.result) + " declared, C++ function gives " + show(result));
    if (sig.params != params)
        bad("parameters \"" + sig.params + "\" declared, C++ function takes \"" + params + "\"");
}

Registry& Registry::get() {
    static Registry r;
    return r;
}

// The key pairs the interned text pointer with the function, so equal texts always meet the same
// key. Re-registering the same function under the same text returns the existing stub; another
// function under that text gets a new one, and stubs are never removed. The stub's ret pops argc*4
// bytes.
uint32_t Registry::stubFor(const char* decl, CommandThunk thunk, const void* fn, int argc, bool floatResult) {
    auto key = std::make_pair(intern(decl), fn);
    auto it = stubs_.find(key);
    if (it != stubs_.end()) return it->second;
    uint32_t address = Cpu::get().addStub(thunk, fn, static_cast<uint32_t>(argc) * 4u, floatResult);
    stubs_[key] = address;
    return address;
}

void Registry::fill(const std::vector<CommandModule>& modules) {
    modules_ = modules;
    refill();
}

// Modules run in table order, and a module without a link operation is skipped; the extra links
// always run after all modules.
void Registry::refill() {
    for (const CommandModule& m : modules_) {
        if (m.link) m.link();
    }
    for (auto link : extraLinks_) link();
}

// A registered address above 0x7fffffff comes back negative, like the missing-entry result.
int32_t Registry::value(const char* decl) const {
    auto it = entries_.find(decl);
    return it == entries_.end() ? -1 : static_cast<int32_t>(it->second);
}

}  // namespace vantor
