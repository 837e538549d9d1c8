// Command calls per second from module code through the dispatcher (a loop
// calling MilliSecs), printed beside an interrupt-trap stub run in a bare
// emulator and a plain native call of the same command.
#include <sys/mman.h>
#include <unicorn/unicorn.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "core/linker.h"
#include "cpu/cpu.h"
#include "gx/gxruntime.h"
#include "startup/runtime.h"
#include "tools/raw_module.h"

using namespace vantor;
using clk = std::chrono::steady_clock;

namespace {

// Each of the three measurements makes this many calls.
constexpr uint32_t kCalls = 20000000;

double seconds(clk::time_point t0) { return std::chrono::duration<double>(clk::now() - t0).count(); }

// mov ecx, N; L: push ecx; call _fmillisecs; pop ecx; dec ecx; jnz L; ret
std::string loopModule() {
    char text[256];
    // The count goes into mov ecx as four little-endian bytes. "rel _fmillisecs 7" targets byte 7,
    // the call's displacement after e8 at offset 6. jnz's f6 jumps 10 back from offset 15 to the
    // push at offset 5.
    std::snprintf(text, sizeof text,
                  "code b9 %02x %02x %02x %02x 51 e8 fc ff ff ff 59 49 75 f6 c3\nrel _fmillisecs 7\n", kCalls & 0xff,
                  (kCalls >> 8) & 0xff, (kCalls >> 16) & 0xff, kCalls >> 24);
    return text;
}

double dispatcherRate() {
    auto bytes = buildRawModule(loopModule());
    RuntimeInterface* rt = runtimeGetRuntime();
    LinkResult link = linkModule(*rt, bytes.data(), bytes.size());
    // A failed link reports a rate of 0.
    if (!link.ok) return 0;
    gxRuntime* runtime = gxRuntime::openRuntime(nullptr, "", nullptr);
    auto t0 = clk::now();
    CpuStop stop = Cpu::get().call(link.entry);
    double s = seconds(t0);
    gxRuntime::closeRuntime(runtime);
    // A rate is given only when the CPU returns normally; any other stop reports 0.
    return stop == CpuStop::Returned ? kCalls / s : 0;
}

// The same loop against `int 0x80; ret` stubs caught by an interrupt hook.
uint64_t g_trapCalls = 0;
// Each trap counts one call and puts the millisecond value in eax, where the loop's caller expects
// a command's result.
void onTrap(uc_engine* uc, uint32_t, void*) {
    ++g_trapCalls;
    uint32_t eax = static_cast<uint32_t>(systemMillisecs());
    uc_reg_write(uc, UC_X86_REG_EAX, &eax);
}

double interruptRate() {
    // MAP_FIXED_NOREPLACE fails instead of replacing an existing mapping at that address; that
    // failure reports 0.
    const uint32_t base = 0x60000000, size = 1u << 20;
    auto* mem = static_cast<uint8_t*>(mmap(reinterpret_cast<void*>(base), size, PROT_READ | PROT_WRITE,
                                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0));
    if (mem == MAP_FAILED) return 0;
    uc_engine* uc;
    uc_open(UC_ARCH_X86, UC_MODE_32, &uc);
    // Guest memory is backed by `mem`, so the memcpy calls below write straight into emulated
    // memory.
    uc_mem_map_ptr(uc, base, size, UC_PROT_ALL, mem);
    uint8_t stub[] = {0xcd, 0x80, 0xc3};
    std::memcpy(mem, stub, sizeof stub);
    // This is the same loop as the module's but ends in hlt (f4) instead of ret, since nothing
    // here calls it.
    uint8_t loop[] = {0xb9, 0, 0, 0, 0, 0x51, 0xe8, 0, 0, 0, 0, 0x59, 0x49, 0x75, 0xf6, 0xf4};
    std::memcpy(loop + 1, &kCalls, 4);
    // The call ends at base + 0x10B, so the displacement to the stub at base is -267.
    int32_t rel = static_cast<int32_t>(base - (base + 0x100 + 11));
    std::memcpy(loop + 7, &rel, 4);
    std::memcpy(mem + 0x100, loop, sizeof loop);
    uc_hook h;
    // With begin 1 above end 0, the hook fires for interrupts at any address.
    uc_hook_add(uc, &h, UC_HOOK_INTR, reinterpret_cast<void*>(&onTrap), nullptr, 1, 0);
    uint32_t sp = base + size - 64;
    uc_reg_write(uc, UC_X86_REG_ESP, &sp);
    auto t0 = clk::now();
    // Emulation stops on reaching the loop's final hlt byte.
    uc_emu_start(uc, base + 0x100, base + 0x100 + sizeof loop - 1, 0, 0);
    double s = seconds(t0);
    uc_close(uc);
    munmap(mem, size);
    // The rate comes from the counted traps, so a loop that stops early shows as a lower rate.
    return g_trapCalls / s;
}

[[gnu::noinline]] int nativeMilliSecs() { return systemMillisecs(); }

double nativeRate() {
    // The volatile function pointer and noinline keep each iteration a real indirect call, so the
    // compiler cannot inline or fold the calls away.
    int (*volatile fn)() = &nativeMilliSecs;
    volatile int sink = 0;
    auto t0 = clk::now();
    for (uint32_t i = 0; i < kCalls; ++i) sink = fn();
    (void)sink;
    return kCalls / seconds(t0);
}

}  // namespace

int main() {
    std::printf("command calls per second (MilliSecs, %u calls each)\n", kCalls);
    std::printf("  dispatcher (CPUID stub):        %6.2f M/s   goal >= 5\n", dispatcherRate() / 1e6);
    std::printf("  interrupt-trap stub (reference): %6.2f M/s\n", interruptRate() / 1e6);
    std::printf("  native call:                     %6.2f M/s\n", nativeRate() / 1e6);
    return 0;
}
