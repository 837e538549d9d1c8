// Unicorn binding: maps the arena into the emulator, runs module code, turns CPU
// faults into stop reasons, and dispatches command stubs. A stub is
//     mov eax, <index> ; cpuid ; [fld dword [floatSlot]] ; ret <argBytes>
// The CPUID hook runs the native command and skips the real instruction, which
// measured faster than an interrupt trap (no exception path in the emulator).
#include "cpu/cpu.h"

#include <setjmp.h>
#include <signal.h>
#include <unicorn/unicorn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "cpu/arena.h"
#include "cpu/kzex.h"

namespace vantor {

namespace {

// A stub's position in the stubs vector is the index its mov loads into EAX; cpuidAddress lets the
// hook tell a stub's CPUID from any other.
struct Stub {
    CommandThunk thunk;
    const void* fn;
    bool floatResult;
    uint32_t cpuidAddress;  // where this stub's CPUID instruction is
};

// Native-fault protection of the command being dispatched.
thread_local sigjmp_buf* t_faultJump = nullptr;
volatile sig_atomic_t t_faultSignal = 0;
// Previous actions, put back by removeNativeFaultHandler.
struct sigaction g_oldSegv, g_oldBus, g_oldFpe, g_oldIll;
Cpu::ErrorRaiser g_raiser = nullptr;
bool g_handlerInstalled = false;
std::vector<char> g_altStack;

// During a command, jumps back to the sigsetjmp in onCpuid. Otherwise the default action is
// restored, so the faulting instruction runs again and faults with the system's default handling.
void nativeFaultHandler(int sig, siginfo_t*, void*) {
    if (t_faultJump) {
        t_faultSignal = sig;
        siglongjmp(*t_faultJump, 1);
    }
    // A fault outside any command: restore the default action and let it recur.
    signal(sig, SIG_DFL);
}

CpuStop stopForSignal(int sig) {
    switch (sig) {
        case SIGSEGV:
        case SIGBUS: return CpuStop::AccessViolation;
        case SIGILL: return CpuStop::IllegalInstruction;
        case SIGFPE: return CpuStop::DivideByZero;
        default: return CpuStop::Unknown;
    }
}

}  // namespace

// Returned, Exception and any other stop give nullptr.
const char* cpuStopMessage(CpuStop stop) {
    switch (stop) {
        case CpuStop::AccessViolation: return "Memory access violation";
        case CpuStop::IllegalInstruction: return "Illegal instruction";
        case CpuStop::DivideByZero: return "Integer divide by zero";
        case CpuStop::StackOverflow: return "Stack overflow!";
        case CpuStop::Unknown: return "Unknown runtime exception";
        default: return nullptr;
    }
}

struct Cpu::Impl {
    Cpu* owner;
    uc_engine* uc = nullptr;
    // Saved in the constructor after the stub area exists; call restores it at every start.
    uc_context* fresh = nullptr;  // CPU state at creation: clears a pending exception
    std::vector<Stub> stubs;
    uint8_t* stubArea = nullptr;
    uint32_t stubUsed = 0, stubCap = 0;
    uint32_t floatSlot = 0;
    uint32_t returnTrap = 0;  // address module code returns to when a call ends
    // The x87 control word that FINIT sets: all exceptions masked, 64-bit precision, round to
    // nearest.
    uint16_t fpuControl = 0x037f;
    CpuStop stop = CpuStop::Returned;
    uint32_t faultAddress = 0;

    static bool onCpuid(uc_engine* uc, void* user);
    // The message is copied into the Cpu, and the stop makes call report Exception.
    void holdException(uc_engine* uc, const kzEx& ex) {
        owner->pendingHasMessage_ = ex.message != nullptr;
        owner->pendingMessage_ = ex.message ? ex.message : "";
        stop = CpuStop::Exception;
        uc_emu_stop(uc);
    }
    static void onInterrupt(uc_engine* uc, uint32_t intno, void* user);
    static bool onUnmapped(uc_engine* uc, uc_mem_type type, uint64_t address, int size, int64_t value, void* user);
    void emitStubArea();
};

// Returning true skips the real CPUID. A stub is recognised only when both the index in EAX is in
// range and EIP is that stub's own CPUID.
bool Cpu::Impl::onCpuid(uc_engine* uc, void* user) {
    Impl* self = static_cast<Impl*>(user);
    uint32_t index, esp, eip;
    uc_reg_read(uc, UC_X86_REG_EAX, &index);
    uc_reg_read(uc, UC_X86_REG_EIP, &eip);
    // A CPUID anywhere but in a stub is the program's own: let it run.
    if (index >= self->stubs.size() || self->stubs[index].cpuidAddress != eip) return false;
    uc_reg_read(uc, UC_X86_REG_ESP, &esp);
    const Stub& s = self->stubs[index];
    // ESP points at the return address the call into the stub pushed; the stdcall arguments follow
    // it.
    CallFrame frame{static_cast<const uint32_t*>(Arena::ptr(esp + 4))};

    sigjmp_buf jump;
    // The enclosing jump target is restored on every way out, so a dispatch already in progress
    // keeps its own protection.
    sigjmp_buf* outer = t_faultJump;
    // savemask 0 leaves the signal mask alone; SA_NODEFER keeps the fault signal unblocked in the
    // handler, so later faults are still delivered after the jump.
    if (sigsetjmp(jump, 0) == 0) {
        t_faultJump = &jump;
        // No C++ exception may cross the emulator's frames: kzEx stops the run,
        // and anything else is raised as a runtime error first.
        const char* failure = nullptr;
        try {
            s.thunk(s.fn, frame);
        } catch (const kzEx& ex) {
            t_faultJump = outer;
            self->holdException(uc, ex);
            return true;
        } catch (const std::bad_alloc&) {
            failure = "Out of memory";
        } catch (...) {
            failure = "Unknown runtime exception";
        }
        // The error raiser gets the first chance and may throw its own kzEx. If it returns, a kzEx
        // carrying the failure text is thrown; either way it is held and the run stops.
        if (failure) {
            t_faultJump = outer;
            try {
                if (g_raiser) g_raiser(failure);
                throw kzEx{failure};
            } catch (const kzEx& ex) {
                self->holdException(uc, ex);
            }
            return true;
        }
        t_faultJump = outer;
    } else {
        // Reached through siglongjmp after a native fault; the signal decides the stop reason.
        t_faultJump = outer;
        self->stop = stopForSignal(t_faultSignal);
        uc_emu_stop(uc);
        return true;
    }
    // A float goes through floatSlot, where the stub's fld puts it on the x87 stack; any other
    // result goes in EAX.
    if (s.floatResult) {
        std::memcpy(Arena::ptr(self->floatSlot), &frame.st0, 4);
    } else {
        uc_reg_write(uc, UC_X86_REG_EAX, &frame.eax);
    }
    return true;
}

// The x86 vectors: 0 is divide error, 6 invalid opcode, 13 general protection, 14 page fault.
void Cpu::Impl::onInterrupt(uc_engine* uc, uint32_t intno, void* user) {
    Impl* self = static_cast<Impl*>(user);
    switch (intno) {
        case 0: self->stop = CpuStop::DivideByZero; break;
        case 6: self->stop = CpuStop::IllegalInstruction; break;
        case 13:
        case 14: self->stop = CpuStop::AccessViolation; break;
        default: self->stop = CpuStop::Unknown; break;
    }
    uc_emu_stop(uc);
}

// A fault up to 1 MiB below the stack bottom, or with ESP at or below it, counts as stack
// overflow. With bottom 0x10000000, an access at 0x0fff0000 qualifies. Returning false leaves the
// access unhandled, so emulation ends with an error while the stop set here is kept.
bool Cpu::Impl::onUnmapped(uc_engine* uc, uc_mem_type, uint64_t address, int, int64_t, void* user) {
    Impl* self = static_cast<Impl*>(user);
    Arena& arena = Arena::get();
    uint32_t esp;
    uc_reg_read(uc, UC_X86_REG_ESP, &esp);
    uint32_t bottom = arena.stackBottom();
    bool nearStack = address < bottom && address + (1u << 20) >= bottom;
    if (nearStack || esp <= bottom) {
        self->stop = CpuStop::StackOverflow;
    } else {
        self->stop = CpuStop::AccessViolation;
    }
    self->faultAddress = static_cast<uint32_t>(address);
    return false;
}

void Cpu::setErrorRaiser(ErrorRaiser raiser) { g_raiser = raiser; }

Cpu& Cpu::get() {
    static Cpu cpu;
    return cpu;
}

Cpu::Cpu() : impl_(new Impl) {
    impl_->owner = this;
    Arena& arena = Arena::get();
    if (uc_open(UC_ARCH_X86, UC_MODE_32, &impl_->uc) != UC_ERR_OK) {
        std::fprintf(stderr, "Unable to start the CPU emulator\n");
        std::abort();
    }
    uc_engine* uc = impl_->uc;
    // The emulator uses the arena's host memory directly, so program addresses and host pointers
    // name the same bytes.
    if (uc_mem_map_ptr(uc, arena.base(), Arena::kSize, UC_PROT_ALL, Arena::ptr(arena.base())) != UC_ERR_OK) {
        std::fprintf(stderr, "Unable to map the program arena\n");
        std::abort();
    }
    uc_hook h;
    // Begin 1 with end 0 makes the hook cover every address.
    uc_hook_add(uc, &h, UC_HOOK_INSN, reinterpret_cast<void*>(&Impl::onCpuid), impl_, 1, 0, UC_X86_INS_CPUID);
    uc_hook_add(uc, &h, UC_HOOK_INTR, reinterpret_cast<void*>(&Impl::onInterrupt), impl_, 1, 0);
    uc_hook_add(uc, &h, UC_HOOK_MEM_UNMAPPED, reinterpret_cast<void*>(&Impl::onUnmapped), impl_, 1, 0);
    impl_->emitStubArea();
    uc_context_alloc(uc, &impl_->fresh);
    uc_context_save(uc, impl_->fresh);
}

// Layout: the float slot at offset 0, a hlt return trap at 16, stubs from 32. The rest is filled
// with int3 (0xcc), so a jump into unused space traps.
void Cpu::Impl::emitStubArea() {
    stubCap = 64u << 10;
    stubArea = static_cast<uint8_t*>(Arena::get().allocate(stubCap, 16));
    std::memset(stubArea, 0xcc, stubCap);
    floatSlot = Arena::addr(stubArea);
    returnTrap = floatSlot + 16;
    stubArea[16] = 0xf4;  // hlt; emulation stops before it runs
    stubUsed = 32;
}

// Each stub gets a 32-byte slot; a full area is replaced by a fresh 64 KiB one. CPUID sits 5 bytes
// in, after mov eax, imm32. A float command with 8 argument bytes takes 5+2+6+3=16 bytes.
uint32_t Cpu::addStub(CommandThunk thunk, const void* fn, uint32_t argBytes, bool floatResult) {
    Impl& m = *impl_;
    if (m.stubUsed + 32 > m.stubCap) {
        m.stubCap = 64u << 10;
        m.stubArea = static_cast<uint8_t*>(Arena::get().allocate(m.stubCap, 16));
        std::memset(m.stubArea, 0xcc, m.stubCap);
        m.stubUsed = 0;
    }
    uint32_t index = static_cast<uint32_t>(m.stubs.size());
    uint8_t* p = m.stubArea + m.stubUsed;
    uint32_t address = Arena::addr(p);
    m.stubs.push_back({thunk, fn, floatResult, address + 5});
    *p++ = 0xb8;  // mov eax, imm32
    std::memcpy(p, &index, 4);
    p += 4;
    *p++ = 0x0f;  // cpuid
    *p++ = 0xa2;
    if (floatResult) {
        *p++ = 0xd9;  // fld dword [floatSlot]
        *p++ = 0x05;
        std::memcpy(p, &m.floatSlot, 4);
        p += 4;
    }
    // ret imm16 pops the arguments after the return address, as stdcall requires; with no
    // arguments a plain ret is emitted.
    if (argBytes) {
        *p++ = 0xc2;  // ret imm16
        *p++ = static_cast<uint8_t>(argBytes);
        *p++ = static_cast<uint8_t>(argBytes >> 8);
    } else {
        *p++ = 0xc3;
    }
    m.stubUsed += 32;
    return address;
}

int Cpu::stubCount() const { return static_cast<int>(impl_->stubs.size()); }

void Cpu::setFpuControl(uint16_t cw) { impl_->fpuControl = cw; }

uint32_t Cpu::readReg(int ucReg) const {
    uint32_t v = 0;
    uc_reg_read(impl_->uc, ucReg, &v);
    return v;
}

CpuStop Cpu::call(uint32_t entry) { return call(entry, nullptr, 0, nullptr); }

CpuStop Cpu::call(uint32_t entry, const uint32_t* args, int count, uint32_t* eaxOut) {
    Impl& m = *impl_;
    uc_engine* uc = m.uc;
    Arena& arena = Arena::get();
    // Start from the pristine CPU state: clears the emulator's record of a previous
    // exception, which would otherwise turn the next one into a double fault.
    uc_context_restore(uc, m.fresh);
    // 64 bytes are left free at the top of the stack. args[0] lands at the lowest address, where a
    // stdcall callee finds its first argument, and just below the arguments sits returnTrap as the
    // return address.
    uint32_t esp = arena.stackTop() - 64;
    esp -= 4u * static_cast<uint32_t>(count);
    if (count) std::memcpy(Arena::ptr(esp), args, 4u * static_cast<uint32_t>(count));
    esp -= 4;
    std::memcpy(Arena::ptr(esp), &m.returnTrap, 4);
    uc_reg_write(uc, UC_X86_REG_ESP, &esp);
    uint32_t zero = 0;
    uc_reg_write(uc, UC_X86_REG_EBP, &zero);
    uc_reg_write(uc, UC_X86_REG_FPCW, &m.fpuControl);
    m.stop = CpuStop::Returned;
    pendingHasMessage_ = false;
    // Emulation stops when execution reaches returnTrap, before its hlt runs.
    uc_err err = uc_emu_start(uc, entry, m.returnTrap, 0, 0);
    // Emulator errors are translated only when no hook has already set a stop reason.
    if (m.stop == CpuStop::Returned && err != UC_ERR_OK) {
        switch (err) {
            case UC_ERR_INSN_INVALID: m.stop = CpuStop::IllegalInstruction; break;
            case UC_ERR_READ_UNMAPPED:
            case UC_ERR_WRITE_UNMAPPED:
            case UC_ERR_FETCH_UNMAPPED:
            case UC_ERR_READ_PROT:
            case UC_ERR_WRITE_PROT:
            case UC_ERR_FETCH_PROT:
            case UC_ERR_READ_UNALIGNED:
            case UC_ERR_WRITE_UNALIGNED:
            case UC_ERR_FETCH_UNALIGNED: m.stop = CpuStop::AccessViolation; break;
            default: m.stop = CpuStop::Unknown; break;
        }
    }
    // EAX is read only after a normal return.
    if (m.stop == CpuStop::Returned && eaxOut) uc_reg_read(uc, UC_X86_REG_EAX, eaxOut);
    return m.stop;
}

// Does nothing when already installed. A 256 KiB alternate stack lets the handler run even when
// the host stack itself has overflowed.
void Cpu::installNativeFaultHandler() {
    if (g_handlerInstalled) return;
    if (g_altStack.empty()) g_altStack.resize(256u << 10);
    stack_t ss{};
    ss.ss_sp = g_altStack.data();
    ss.ss_size = g_altStack.size();
    sigaltstack(&ss, nullptr);
    struct sigaction sa{};
    sa.sa_sigaction = nativeFaultHandler;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGSEGV, &sa, &g_oldSegv);
    sigaction(SIGBUS, &sa, &g_oldBus);
    sigaction(SIGFPE, &sa, &g_oldFpe);
    sigaction(SIGILL, &sa, &g_oldIll);
    g_handlerInstalled = true;
}

void Cpu::removeNativeFaultHandler() {
    if (!g_handlerInstalled) return;
    sigaction(SIGSEGV, &g_oldSegv, nullptr);
    sigaction(SIGBUS, &g_oldBus, nullptr);
    sigaction(SIGFPE, &g_oldFpe, nullptr);
    sigaction(SIGILL, &g_oldIll, nullptr);
    g_handlerInstalled = false;
}

}  // namespace vantor
