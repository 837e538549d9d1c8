// The module image is read with bounds checks: a count, name or offset that runs
// past the image, a symbol outside the code block, or a fixup whose 32-bit field
// does not lie wholly inside the code block stops start-up, instead of reading or
// writing outside the image and the block. The program and user libraries go
// through the same loading core; only where the runtime symbols come from differs.
#include "core/linker.h"

#include <algorithm>
#include <cstring>

#include "core/registry.h"
#include "cpu/arena.h"

namespace vantor {

namespace {

constexpr const char* kUnable = "Unable to run Vantor Basic module";
constexpr int kUnableExit = 255;  // -1 as a process exit status

struct Reader {
    const uint8_t* p;
    const uint8_t* end;
    bool ok = true;

    int32_t i32() {
        if (end - p < 4) {
            ok = false;
            return 0;
        }
        int32_t v;
        std::memcpy(&v, p, 4);
        p += 4;
        return v;
    }
    std::string_view name() {
        const void* nul = std::memchr(p, 0, static_cast<size_t>(end - p));
        if (!nul) {
            ok = false;
            return {};
        }
        std::string_view s(reinterpret_cast<const char*>(p), static_cast<size_t>(static_cast<const uint8_t*>(nul) - p));
        p = static_cast<const uint8_t*>(nul) + 1;
        return s;
    }
};

LinkResult fail(std::string message, int code) {
    LinkResult r;
    r.message = std::move(message);
    r.exitCode = code;
    return r;
}

using ModuleSymbols = std::unordered_map<std::string_view, uint32_t>;

// Copies the code block into the arena, reads the symbol definitions into
// `moduleSymbols` (names view the image) and applies the fixups. On failure the
// code block is freed again.
LinkResult linkImage(const uint8_t* image, size_t size, const RuntimeSymbols& runtimeSymbols,
                     ModuleSymbols& moduleSymbols) {
    if (!image) return fail(kUnable, kUnableExit);

    // 2-3. The code block.
    Reader in{image, image + size};
    int32_t codeSize = in.i32();
    if (!in.ok || codeSize < 0 || static_cast<size_t>(codeSize) > static_cast<size_t>(in.end - in.p))
        return fail(kUnable, kUnableExit);
    size_t blockSize = static_cast<size_t>(codeSize) + 16;
    auto* code = static_cast<uint8_t*>(Arena::get().allocate(blockSize, 4096));
    std::memcpy(code, in.p, static_cast<size_t>(codeSize));
    std::memset(code + codeSize, 0xc3, 16);  // an empty block returns at once
    in.p += codeSize;
    uint32_t base = Arena::addr(code);
    auto failFreeing = [code](std::string message, int exitCode) {
        Arena::get().free(code);
        return fail(std::move(message), exitCode);
    };

    // 4. Module symbols: later definitions replace earlier ones.
    int32_t count = in.i32();
    if (!in.ok) return failFreeing(kUnable, kUnableExit);
    moduleSymbols.reserve(count > 0 ? std::min<size_t>(static_cast<size_t>(count), size) : 0);
    for (int32_t i = 0; i < count; ++i) {
        std::string_view name = in.name();
        int32_t offset = in.i32();
        if (!in.ok || offset < 0 || offset >= codeSize) return failFreeing(kUnable, kUnableExit);
        moduleSymbols[name] = base + static_cast<uint32_t>(offset);
    }

    // 5-6. Relative fixups strictly before absolute ones, each in file order.
    for (bool relative : {true, false}) {
        int32_t n = in.i32();
        if (!in.ok) return failFreeing(kUnable, kUnableExit);
        for (int32_t i = 0; i < n; ++i) {
            std::string_view name = in.name();
            int32_t offset = in.i32();
            if (!in.ok || offset < 0 || offset > codeSize - 4) return failFreeing(kUnable, kUnableExit);
            uint32_t target;
            if (auto m = moduleSymbols.find(name); m != moduleSymbols.end()) {
                target = m->second;
            } else if (const uint32_t* r = runtimeSymbols.find(name)) {
                target = *r;
            } else {
                return failFreeing("Can't find symbol: " + std::string(name), 0);
            }
            uint32_t field = base + static_cast<uint32_t>(offset);
            uint32_t value;
            std::memcpy(&value, code + offset, 4);
            value += relative ? target - field : target;
            std::memcpy(code + offset, &value, 4);
        }
    }

    LinkResult ok;
    ok.ok = true;
    ok.entry = base;
    return ok;
}

}  // namespace

LinkResult linkModule(const RuntimeSymbols& runtimeSymbols, const uint8_t* image, size_t size) {
    ModuleSymbols moduleSymbols;
    return linkImage(image, size, runtimeSymbols, moduleSymbols);
}

RuntimeSymbols registrySymbols() {
    Registry& registry = Registry::get();
    bool filled = registry.empty();
    if (filled) registry.refill();
    RuntimeSymbols symbols;
    for (const auto& [decl, address] : registry.entries()) symbols.add(symbolName(decl), address);
    if (filled) registry.clear();
    return symbols;
}

std::optional<LibraryModule> loadLibraryModule(const uint8_t* image, size_t size, const RuntimeSymbols& runtime) {
    ModuleSymbols defined;
    LinkResult r = linkImage(image, size, runtime, defined);
    if (!r.ok) return std::nullopt;
    LibraryModule library;
    library.base = r.entry;
    for (const auto& [name, address] : defined) library.exports.emplace(name, address);
    return library;
}

void unloadLibraryModule(LibraryModule& library) {
    if (library.base) Arena::get().free(Arena::ptr(library.base));
    library.base = 0;
    library.exports.clear();
}

}  // namespace vantor
