// Helpers shared by the toolchain tests: scratch directories, running commands,
// compiling fixtures with the 32-bit compiler, and a loader that applies a
// module's fixups the way the runtime does.
#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/module_file.h"

namespace vantor::test {

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vantor-tools-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

inline std::string quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

struct CommandResult {
    bool exited = false;  // false when the command died from a signal
    int exitCode = -1;
    std::string output;   // stdout and stderr together
};

inline CommandResult runCommand(const std::string& command) {
    CommandResult result;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) throw std::runtime_error("popen failed");
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) result.output.append(buf, n);
    int status = pclose(pipe);
    result.exited = WIFEXITED(status);
    result.exitCode = result.exited ? WEXITSTATUS(status) : -1;
    return result;
}

inline void writeText(const std::string& path, const std::string& text) {
    writeFileBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// Runs a command that must succeed; throws with its output otherwise.
inline void mustRun(const std::string& command) {
    CommandResult r = runCommand(command);
    if (!r.exited || r.exitCode != 0) throw std::runtime_error("command failed: " + command + "\n" + r.output);
}

// The code block copied to `base` with every fixup applied. Names resolve to the
// module's own symbols first, then to `imports`; an unknown name fails the test.
struct LoadedModule {
    uint32_t base = 0;
    std::vector<uint8_t> memory;
    std::map<std::string, uint32_t> symbols;  // module symbol -> address

    bool contains(uint32_t address, uint32_t size = 1) const {
        return address >= base && address - base <= memory.size() && memory.size() - (address - base) >= size;
    }
    uint32_t word(uint32_t address) const {
        if (!contains(address, 4)) throw std::runtime_error("word outside the module");
        uint32_t v;
        std::memcpy(&v, memory.data() + (address - base), 4);
        return v;
    }
    std::string cString(uint32_t address) const {
        if (!contains(address)) throw std::runtime_error("string outside the module");
        const char* p = reinterpret_cast<const char*>(memory.data()) + (address - base);
        return std::string(p, strnlen(p, memory.size() - (address - base)));
    }
    // Where the rel32 call/jump whose displacement field is at `fieldAddress` goes.
    uint32_t branchTarget(uint32_t fieldAddress) const { return fieldAddress + 4 + word(fieldAddress); }
};

inline LoadedModule loadModule(const ModuleFile& module, uint32_t base,
                               const std::map<std::string, uint32_t>& imports) {
    LoadedModule loaded;
    loaded.base = base;
    loaded.memory = module.code;
    for (const ModuleEntry& s : module.symbols) loaded.symbols[s.name] = base + uint32_t(s.offset);
    auto resolve = [&](const std::string& name) -> uint32_t {
        if (auto it = loaded.symbols.find(name); it != loaded.symbols.end()) return it->second;
        if (auto it = imports.find(name); it != imports.end()) return it->second;
        throw std::runtime_error("unresolved name " + name);
    };
    auto patch = [&](const ModuleEntry& f, uint32_t delta) {
        if (f.offset < 0 || uint64_t(f.offset) + 4 > loaded.memory.size())
            throw std::runtime_error("fixup outside the code block: " + f.name);
        uint32_t v;
        std::memcpy(&v, loaded.memory.data() + f.offset, 4);
        v += delta;
        std::memcpy(loaded.memory.data() + f.offset, &v, 4);
    };
    for (const ModuleEntry& f : module.relativeFixups) patch(f, resolve(f.name) - (base + uint32_t(f.offset)));
    for (const ModuleEntry& f : module.absoluteFixups) patch(f, resolve(f.name));
    return loaded;
}

}  // namespace vantor::test
