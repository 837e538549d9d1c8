// linkModule: loads a program module image into the arena and resolves its
// symbols against its own definitions and the runtime's registry. User
// libraries are module images too, linked by the same code.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vantor {

struct LinkResult {
    bool ok = false;
    uint32_t entry = 0;     // code base: the program's entry point
    std::string message;    // failure message for the start-up box
    int exitCode = 0;       // process exit code on failure
};

// The runtime's symbols by linker symbol name; a later entry of the same name
// replaces an earlier one.
class RuntimeSymbols {
public:
    RuntimeSymbols() { table_.reserve(1024); }
    void add(std::string name, uint32_t address) { table_[names_.emplace_back(std::move(name))] = address; }
    const uint32_t* find(std::string_view name) const {
        auto it = table_.find(name);
        return it == table_.end() ? nullptr : &it->second;
    }

private:
    std::deque<std::string> names_;
    std::unordered_map<std::string_view, uint32_t> table_;
};

// Loads the program module and links it against the runtime's symbols.
LinkResult linkModule(const RuntimeSymbols& runtimeSymbols, const uint8_t* image, size_t size);

// The registry's entries as runtime symbols. An empty registry (the program
// was linked and the enumeration emptied it) is filled for the look-up and
// emptied again.
RuntimeSymbols registrySymbols();

// A user library loaded into the arena: its code block and its symbol
// definitions, which are its exports.
struct LibraryModule {
    uint32_t base = 0;
    std::unordered_map<std::string, uint32_t> exports;
};

// Loads and links a library image. Nothing when the image is damaged or names a
// symbol that neither it nor the runtime defines; its code block is then freed.
std::optional<LibraryModule> loadLibraryModule(const uint8_t* image, size_t size, const RuntimeSymbols& runtime);
// Frees the library's code block.
void unloadLibraryModule(LibraryModule& library);

}  // namespace vantor
