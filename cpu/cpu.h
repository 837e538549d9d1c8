// The embedded x86-32 CPU that runs module code, and the command stubs through
// which module code calls native commands. Native code and the emulated CPU share
// the arena's address space (a program address is a host address).
#pragma once
#include <cstdint>
#include <string>

namespace vantor {

// How a native command is invoked: `args` points at the first 32-bit argument
// slot on the program's stack; an integer, handle or string result goes to
// `eax`, a float result to `st0`.
struct CallFrame {
    const uint32_t* args;
    uint32_t eax = 0;
    float st0 = 0.0f;
};
using CommandThunk = void (*)(const void* fn, CallFrame& frame);

// Why a call into module code came back.
enum class CpuStop {
    Returned,        // the called code returned normally
    Exception,       // a command threw kzEx; it is held by the CPU (takePending)
    AccessViolation,
    IllegalInstruction,
    DivideByZero,
    StackOverflow,
    Unknown,
};

// The fixed message for a fault, or null for Returned/Exception.
const char* cpuStopMessage(CpuStop stop);

class Cpu {
public:
    static Cpu& get();

    // Creates a stub for a native command: module code calls the returned address
    // with the stdcall convention (argBytes popped by the stub).
    uint32_t addStub(CommandThunk thunk, const void* fn, uint32_t argBytes, bool floatResult);
    int stubCount() const;

    // Sets the x87 control word used for module code (24-bit precision during a run).
    void setFpuControl(uint16_t cw);

    // Calls module code at `entry` with no arguments on the program's stack and
    // runs it until it returns, a command throws kzEx or the CPU faults.
    CpuStop call(uint32_t entry);

    // Same, pushing 32-bit arguments (first argument at the lowest address).
    CpuStop call(uint32_t entry, const uint32_t* args, int count, uint32_t* eaxOut = nullptr);

    // The kzEx message captured by the last Exception stop (null for a quiet end).
    const char* pendingMessage() const { return pendingHasMessage_ ? pendingMessage_.c_str() : nullptr; }

    // Faults in native commands: the dispatcher protects each command call, and a
    // SIGSEGV/SIGFPE/SIGILL/SIGBUS there stops the program with the fault's message.
    static void installNativeFaultHandler();
    static void removeNativeFaultHandler();

    // How a failure that is not kzEx (out of memory, a stray C++ exception in a
    // command) is raised as a runtime error: a function that reports the text
    // and throws kzEx.
    using ErrorRaiser = void (*)(const char* message);
    static void setErrorRaiser(ErrorRaiser raiser);

    // Registers read for tests of the call boundary.
    uint32_t readReg(int ucReg) const;

    struct Impl;

private:
    Cpu();
    Impl* impl_;
    std::string pendingMessage_;
    bool pendingHasMessage_ = false;
    friend struct Impl;
};

}  // namespace vantor
