// RuntimeInterface: the ten operations through which a host (the process entry
// or a development environment) drives the runtime.
#include "core/linker.h"
#include "core/registry.h"
#include "cpu/arena.h"
#include "cpu/cpu.h"
#include "gx/gxruntime.h"
#include "startup/modules.h"
#include "startup/runtime.h"

namespace vantor {

void executeProgram(uint32_t entry, const char* commandLine, Debugger* debugger);
void setRuntimeInstance(void* instance);

int RuntimeInterface::version() { return kVersion; }

// The first call fills the registry if it is empty. Each later call returns the next key in order
// after the last one returned. At the end it clears the registry, resets, and returns null, so a
// caller must go on until null for a new walk to start clean.
const char* RuntimeInterface::nextSymbol() {
    Registry& reg = Registry::get();
    if (!enumerating_) {
        if (reg.empty()) reg.fill(commandModules());
        enumerating_ = true;
        last_ = nullptr;
    }
    const auto& entries = reg.entries();
    // Searching from the last key returned, rather than keeping an iterator, lets the walk go on
    // between calls.
    auto it = last_ ? entries.upper_bound(last_) : entries.begin();
    if (it == entries.end()) {
        reg.clear();
        enumerating_ = false;
        last_ = nullptr;
        return nullptr;
    }
    last_ = it->first;
    return last_;
}

int RuntimeInterface::symbolValue(const char* declaration) { return Registry::get().value(declaration); }

void RuntimeInterface::startup(void* instance) { setRuntimeInstance(instance); }

// Drops every registered symbol; a later enumeration refills the registry.
void RuntimeInterface::shutdown() { Registry::get().clear(); }

// Each request is ignored when no runtime is open.
void RuntimeInterface::requestStop() {
    if (gxRuntime::current()) gxRuntime::postSuspendRequest();
}
void RuntimeInterface::requestResume() {
    if (gxRuntime::current()) gxRuntime::postResumeRequest();
}
void RuntimeInterface::requestEnd() {
    if (gxRuntime::current()) gxRuntime::postEndRequest();
}

void RuntimeInterface::memoryReport(std::ostream&) {}

void RuntimeInterface::execute(uint32_t entry, const char* commandLine, Debugger* debugger) {
    executeProgram(entry, commandLine, debugger);
}

LinkResult linkModule(RuntimeInterface& runtime, const uint8_t* image, size_t size) {
    // The runtime's symbols, through the interface a host would use.
    RuntimeSymbols runtimeSymbols;
    // Calling until null also clears the registry, as nextSymbol does at its end.
    while (const char* decl = runtime.nextSymbol())
        runtimeSymbols.add(symbolName(decl), static_cast<uint32_t>(runtime.symbolValue(decl)));
    return linkModule(runtimeSymbols, image, size);
}

RuntimeInterface* runtimeGetRuntime() {
    // Runs once, on the first call: the error hooks are installed, and the one interface is
    // created and never deleted.
    static RuntimeInterface* rt = [] {
        // Exhausting the program's arena ends the run like any other error.
        Arena::setExhaustedHandler([] { raiseError("Out of memory"); });
        Cpu::setErrorRaiser(&raiseError);
        return new RuntimeInterface;
    }();
    return rt;
}

}  // namespace vantor
