// _kzLoadLibs called natively with import lists built in the arena: slots get
// exports or the stand-by routines, which fail only when called; a library that
// cannot link is not loaded; lists and slots outside the arena do not crash.
#include "records_fixture.h"

#include <filesystem>
#include <fstream>

#include "core/path.h"
#include "core/registry.h"
#include "cpu/cpu.h"
#include "language/userlibs.h"
#include "startup/modules.h"
#include "tools/raw_module.h"

namespace vantor::test {
namespace {

class UserLibs : public RecordsTest {
protected:
    // As in a run: the registry knows the module table, so libraries that call
    // commands link against it even after the program's link emptied it.
    void SetUp() override {
        RecordsTest::SetUp();
        Registry::get().clear();
        Registry::get().fill(commandModules());
        Registry::get().clear();
    }
    void TearDown() override {
        userlibs_destroy();
        RecordsTest::TearDown();
        std::filesystem::remove_all(dir_);
    }
    std::string writeLibrary(const std::string& name, const std::string& text) {
        std::string path = dir_ + "/" + name;
        auto bytes = buildRawModule(text);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    // Builds an import list in the arena; a slot of 0 means "a new slot".
    struct Import {
        std::string file;
        std::vector<std::pair<std::string, uint32_t>> functions;
    };
    static uint32_t importList(const std::vector<Import>& libs) {
        std::string bytes;
        auto word = [&](uint32_t v) { bytes.append(reinterpret_cast<const char*>(&v), 4); };
        for (const Import& lib : libs) {
            bytes += lib.file + '\0';
            for (const auto& [name, slot] : lib.functions) {
                bytes += name + '\0';
                word(slot);
            }
            bytes += '\0';
        }
        bytes += '\0';
        uint32_t list = zeroed(bytes.size());
        std::memcpy(Arena::ptr(list), bytes.data(), bytes.size());
        return list;
    }
    // The end of the arena's handed-out memory.
    static uint32_t arenaTop() {
        uint32_t lo = Arena::get().stackTop(), hi = Arena::get().end();
        while (hi - lo > 1) {
            uint32_t mid = lo + (hi - lo) / 2;
            (Arena::get().owns(mid) ? lo : hi) = mid;
        }
        return hi;
    }
    const std::string dir_ = privateDir("userlibs");

    static std::string callFailure(uint32_t routine) {
        Cpu& cpu = Cpu::get();
        CpuStop stop = cpu.call(routine);
        if (stop != CpuStop::Exception) return "stopped otherwise";
        return cpu.pendingMessage() ? cpu.pendingMessage() : "(quiet)";
    }
};

TEST_F(UserLibs, EmptyListLoadsNothing) {
    loadUserLibs(importList({}));
    EXPECT_EQ(loadedUserLibCount(), 0u);
}

TEST_F(UserLibs, SlotsGetExportsOrStandByRoutines) {
    // answer: mov eax, 42; ret. The library also calls a command, linked from the registry.
    std::string good = writeLibrary("ul_good.mod",
                                    "code e8 fc ff ff ff b8 2a 00 00 00 c3\nsym answer 5\nrel _fmillisecs 1\n");
    std::string broken = writeLibrary("ul_broken.mod", "code e8 fc ff ff ff c3\nsym fn 5\nrel _fnosuchcommand 1\n");
    std::string damaged = writeLibrary("ul_damaged.mod", "code c3\ncodesize 100\n");
    uint32_t slots = zeroed(16);
    loadUserLibs(importList({
        {good, {{"answer", slots}, {"nothere", slots + 4}}},
        {dir_ + "/ul_absent.mod", {{"ghost", slots + 8}}},
        {broken, {{"fn", slots + 12}}},
        {damaged, {}},
    }));
    EXPECT_EQ(loadedUserLibCount(), 1u);
    EXPECT_TRUE(Arena::get().owns(at(slots)[0]));
    EXPECT_EQ(at(slots)[1], userLibFunctionNotFoundRoutine());
    EXPECT_EQ(at(slots)[2], userLibNotFoundRoutine());
    EXPECT_EQ(at(slots)[3], userLibNotFoundRoutine());

    uint32_t eax = 0;
    EXPECT_EQ(Cpu::get().call(at(slots)[0], nullptr, 0, &eax), CpuStop::Returned);
    EXPECT_EQ(eax, 42u);
    EXPECT_EQ(callFailure(at(slots)[1]), "User lib function not found");
    EXPECT_EQ(callFailure(at(slots)[2]), "User lib not found");

    userlibs_destroy();
    EXPECT_EQ(loadedUserLibCount(), 0u);
}

TEST_F(UserLibs, LibraryFoundOnlyUnderVantorPath) {
    std::filesystem::create_directories(dir_ + "/userlibs");
    writeLibrary("userlibs/ul_vp.mod", "code b8 07 00 00 00 c3\nsym seven 0\n");
    uint32_t slot = zeroed(4);
    uint32_t list = importList({{"ul_vp.mod", {{"seven", slot}}}});
    unsetenv("vantorpath");
    loadUserLibs(list);
    EXPECT_EQ(*at(slot), userLibNotFoundRoutine());
    setenv("vantorpath", dir_.c_str(), 1);
    loadUserLibs(list);
    unsetenv("vantorpath");
    EXPECT_EQ(loadedUserLibCount(), 1u);
    uint32_t eax = 0;
    EXPECT_EQ(Cpu::get().call(*at(slot), nullptr, 0, &eax), CpuStop::Returned);
    EXPECT_EQ(eax, 7u);
}

TEST_F(UserLibs, LibraryFoundBesideTheProgramFile) {
    writeLibrary("ul_beside.mod", "code b8 09 00 00 00 c3\nsym nine 0\n");
    uint32_t slot = zeroed(4);
    uint32_t list = importList({{"ul_beside.mod", {{"nine", slot}}}});
    unsetenv("vantorpath");
    loadUserLibs(list);
    EXPECT_EQ(*at(slot), userLibNotFoundRoutine());
    // A program run from an executable elsewhere finds the libraries shipped with it.
    setProgramFile(dir_ + "/program.exe");
    loadUserLibs(list);
    setProgramFile("");
    uint32_t eax = 0;
    EXPECT_EQ(Cpu::get().call(*at(slot), nullptr, 0, &eax), CpuStop::Returned);
    EXPECT_EQ(eax, 9u);
}

TEST_F(UserLibs, ListsAndSlotsOutsideTheArenaDoNotCrash) {
    EXPECT_EQ(failure([] { loadUserLibs(0); }), "Memory access violation");
    EXPECT_EQ(failure([] { loadUserLibs(0x1000); }), "Memory access violation");
    // A library name that runs up to the end of the arena without its NUL.
    zeroed(64);
    uint32_t top = arenaTop();
    std::memcpy(Arena::ptr(top - 3), "abc", 3);
    EXPECT_EQ(failure([&] { loadUserLibs(top - 3); }), "Memory access violation");
    // A slot address the list gives outside the arena is never written.
    uint32_t list = importList({{"ul_absent.mod", {{"fn", 0x2000}}}});
    EXPECT_EQ(failure([&] { loadUserLibs(list); }), "Memory access violation");
    // A list cut short after a slot address's first bytes.
    std::memcpy(Arena::ptr(top - 8), "x\0fn\0\x01\x02\x03", 8);
    EXPECT_EQ(failure([&] { loadUserLibs(top - 8); }), "Memory access violation");
}

}  // namespace
}  // namespace vantor::test
