// The user-library module: _kzLoadLibs reads the program's import list, loads
// each library (as named, then under "vantorpath"/userlibs/), fills the slots,
// and unloads the libraries in reverse order when the run ends.
#include "language/userlibs.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/linker.h"
#include "core/path.h"
#include "core/registry.h"
#include "cpu/arena.h"
#include "cpu/cpu.h"
#include "language/basic.h"
#include "language/modules.h"
#include "language/records.h"

namespace vantor {

namespace {

struct UserLibsModule {
    std::vector<LibraryModule> loaded;  // in load order
};

UserLibsModule& userLibsModule() {
    static UserLibsModule module;
    return module;
}

// The stand-by routines are command stubs whose native side only raises the
// error; the program's arguments are left on its stack, as nothing returns.
void standBy(const void* message, CallFrame&) { raiseError(static_cast<const char*>(message)); }

uint32_t standByStub(const char* message) { return Cpu::get().addStub(&standBy, message, 0, false); }

std::optional<LibraryModule> loadFile(const std::string& path, std::optional<RuntimeSymbols>& runtime) {
    std::ifstream in(translatePath(path), std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (image.empty()) return std::nullopt;  // also a folder of that name
    if (!runtime) runtime = registrySymbols();
    return loadLibraryModule(image.data(), image.size(), *runtime);
}

[[noreturn]] void accessViolation() { raiseError("Memory access violation"); }

// Reads the import list strictly inside the arena: a list that runs off it
// ends the program with the fault it would cause, before anything is read there.
struct ListReader {
    uint32_t at;
    std::string name() {
        std::optional<std::string_view> text = arenaText(at);
        if (!text) accessViolation();
        at += static_cast<uint32_t>(text->size()) + 1;
        return std::string(*text);
    }
    uint32_t word() {
        if (!arenaRange(at, 4)) accessViolation();
        uint32_t v;
        std::memcpy(&v, Arena::ptr(at), 4);
        at += 4;
        return v;
    }
};

}  // namespace

uint32_t userLibNotFoundRoutine() {
    static const uint32_t stub = standByStub("User lib not found");
    return stub;
}

uint32_t userLibFunctionNotFoundRoutine() {
    static const uint32_t stub = standByStub("User lib function not found");
    return stub;
}

void loadUserLibs(uint32_t list) {
    const char* env = std::getenv("vantorpath");
    std::string vantorPath = env ? env : "";
    std::optional<RuntimeSymbols> runtime;  // built once, at the first library file found
    ListReader in{list};
    while (true) {
        std::string file = in.name();
        if (file.empty()) break;
        std::optional<LibraryModule> lib = loadFile(file, runtime);
        // Beside the program, as a library shipped with it would be.
        if (!lib && file[0] != '/' && file[0] != '\\' && file.find(':') == std::string::npos)
            lib = loadFile(programFolder() + file, runtime);
        if (!lib && !vantorPath.empty()) lib = loadFile(vantorPath + "/userlibs/" + file, runtime);
        const LibraryModule* library = nullptr;
        if (lib) {
            userLibsModule().loaded.push_back(std::move(*lib));
            library = &userLibsModule().loaded.back();
        }
        while (true) {
            std::string function = in.name();
            if (function.empty()) break;
            uint32_t slot = in.word();
            uint32_t value = userLibNotFoundRoutine();
            if (library) {
                auto it = library->exports.find(function);
                value = it != library->exports.end() ? it->second : userLibFunctionNotFoundRoutine();
            }
            if (!arenaRange(slot, 4)) accessViolation();
            std::memcpy(Arena::ptr(slot), &value, 4);
        }
    }
}

size_t loadedUserLibCount() { return userLibsModule().loaded.size(); }

void userlibs_link() {
    registerRaw("_kzLoadLibs", &loadUserLibs, {"void", "const void*"});
    registerRaw("_kzStrToCStr", &kzStrToCStr, {"const char*", "kzStr*"});
    registerRaw("_kzCStrToStr", &kzCStrToStr, {"kzStr*", "const char*"});
    // Made now rather than at the first missing function, so a run never adds stubs.
    userLibNotFoundRoutine();
    userLibFunctionNotFoundRoutine();
}

bool userlibs_create() { return true; }

// Unloading frees each library's code block. Slots of the program that still
// point into one are never called again: the run is over.
void userlibs_destroy() {
    auto& list = userLibsModule().loaded;
    while (!list.empty()) {
        unloadLibraryModule(list.back());
        list.pop_back();
    }
}

}  // namespace vantor
