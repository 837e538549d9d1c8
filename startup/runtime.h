// The run frame: RuntimeInterface (what a host drives), execute and run, and the
// process-wide state of a run.
#pragma once
#include <cstdint>
#include <ostream>
#include <string>

#include "core/errors.h"
#include "core/linker.h"
#include "startup/debugger.h"

namespace vantor {

class gxRuntime;

class RuntimeInterface {
public:
    // The interface revision a host checks before it drives the runtime.
    static constexpr int kVersion = 0x100C7;

    virtual ~RuntimeInterface() = default;
    virtual int version();
    virtual const char* nextSymbol();
    virtual int symbolValue(const char* declaration);
    virtual void startup(void* instance);
    virtual void shutdown();
    virtual void requestStop();
    virtual void requestResume();
    virtual void requestEnd();
    virtual void memoryReport(std::ostream& out);
    virtual void execute(uint32_t entry, const char* commandLine, Debugger* debugger);

private:
    bool enumerating_ = false;
    const char* last_ = nullptr;
};

RuntimeInterface* runtimeGetRuntime();

// Links the program module against the symbols `runtime` enumerates.
LinkResult linkModule(RuntimeInterface& runtime, const uint8_t* image, size_t size);

// Runs the program at `entry` inside the run frame: creates the command modules,
// calls the program, destroys the modules. Returns the ending message or null.
const char* run(gxRuntime* runtime, uint32_t entry, bool debug);

// The entry address left by the linker, and the instance stored by startup.
uint32_t programEntry();
void setProgramEntry(uint32_t entry);
void* runtimeInstance();

// The command line's argument text: the process command line split as the
// start-up rule says (the program path part dropped).
std::string splitCommandLine(const std::string& commandLine);
// Joins process arguments into a command line: single blanks between them, an
// argument that contains a blank wrapped in double quotes.
std::string joinArguments(int argc, const char* const* argv);

// The message of the last RuntimeError (256-byte buffer, cut after 255 bytes).
const char* errorTextBuffer();
void setErrorText(const std::string& text);

}  // namespace vantor
