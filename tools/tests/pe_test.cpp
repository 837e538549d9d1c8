// Tests for the module resource of Windows executables: the writer's file is
// read back, and broken files (cut headers, entries pointing outside, loops)
// give no module without reading outside the file.
#include <gtest/gtest.h>

#include <functional>

#include "startup/pe_resource.h"
#include "tools/bundle.h"
#include "tools/tests/test_util.h"

namespace vantor {
namespace {

using Bytes = std::vector<uint8_t>;

// Byte i is seed + 13*i, kept to its low 8 bits. With seed 5 that gives 5, 18, 31, and so on.
// Because 13 is odd, the sequence repeats only every 256 bytes, so a shifted or misplaced copy of
// the module does not compare equal.
Bytes pattern(size_t n, uint8_t seed) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i * 13);
    return b;
}

// Writes v little-endian at `at` with no bounds check, so the caller must keep at + 4 within the
// buffer.
void put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
// Writes only the low 16 bits of v, little-endian; any higher bits are dropped.
void put16(Bytes& b, size_t at, uint32_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// Where the writer puts things: headers at 0x40 (signature), 0x44 (file
// header), 0x58 (optional header), 0x138 (section); the resource directory at
// 0x200: type directory, name directory at +0x18, language directory at +0x30,
// data entry at +0x48, the module at +0x58.
constexpr size_t kOptional = 0x58, kSection = 0x138, kResources = 0x200;

// The sizes cover a single byte, the neighbouring pair 0x1A8 and 0x1A9, and a size above 65535.
// ASSERT_EQ stops at the first size that fails, and SCOPED_TRACE names that size.
TEST(PeModuleTest, WrittenExecutableCarriesTheModule) {
    for (size_t size : {1u, 100u, 0x1A8u, 0x1A9u, 70000u}) {
        SCOPED_TRACE(size);
        const Bytes module = pattern(size, 5);
        Bytes found;
        ASSERT_EQ(readPeModule(writePeModule(module), found), PeModule::Found);
        EXPECT_EQ(found, module);
    }
}

// Each case must report NotPe and also empty `found`, which starts out non-empty so that leftover
// output would show.
TEST(PeModuleTest, OtherFilesAreNotExecutables) {
    const Bytes exe = writePeModule(pattern(50, 1));
    struct Case {
        const char* name;
        Bytes bytes;
    };
    Bytes noSignature = exe;
    // 0x41 is the second byte of the signature that the writer places at 0x40.
    noSignature[0x41] = 'X';
    Bytes signatureOutside = exe;
    // The 32-bit field at 0x3C gives where the signature lies; pointing it near 4 GiB must not
    // lead to a read past the end.
    put32(signatureOutside, 0x3C, 0xFFFFFFF0u);
    const Case cases[] = {
        {"empty", {}},
        {"a module", pattern(300, 7)},
        {"MZ alone", {'M', 'Z'}},
        {"no PE signature", noSignature},
        {"signature offset past the end", signatureOutside},
        {"cut before the file header ends", Bytes(exe.begin(), exe.begin() + 0x50)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes found = {9};
        EXPECT_EQ(readPeModule(c.bytes, found), PeModule::NotPe);
        EXPECT_TRUE(found.empty());
    }
}

// The signature and file header stay intact here, so every damaged file must give Missing rather
// than NotPe, with `found` emptied.
TEST(PeModuleTest, BrokenResourceDirectoriesGiveNoModule) {
    const Bytes module = pattern(64, 3);
    const Bytes exe = writePeModule(module);
    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
    };
    // An entry offset with this high bit set names a subdirectory; without it, the entry names a
    // data entry.
    const uint32_t subdirectory = 0x80000000u;
    // The offsets follow the PE layout. kOptional+92 is the data-directory count, +112 and +116
    // are the resource directory address and size, 0x44+16 is the optional header size, and 0x46
    // is the section count. kSection+16 and +20 are the raw size and file offset. In each
    // directory, +12 and +14 are the named and id entry counts, and +16 and +20 are the first
    // entry's id and offset.
    const Case cases[] = {
        {"unknown optional header", [](Bytes& b) { put16(b, kOptional, 0x107); }},
        {"too few data directories", [](Bytes& b) { put32(b, kOptional + 92, 2); }},
        {"optional header past the file", [](Bytes& b) { put16(b, 0x44 + 16, 0xFFFF); }},
        {"no resource directory", [](Bytes& b) { put32(b, kOptional + 112, 0); }},
        {"resource address in no section", [](Bytes& b) { put32(b, kOptional + 112, 0x9000); }},
        {"section table past the file", [](Bytes& b) { put16(b, 0x46, 0xFFFF); }},
        {"section data past the file", [](Bytes& b) { put32(b, kSection + 20, 0xFFFFFF00u); }},
        {"section smaller than the directory", [](Bytes& b) { put32(b, kSection + 16, 0x20); }},
        {"directory size lies small", [](Bytes& b) { put32(b, kOptional + 116, 0x20); }},
        {"entry count past the directory", [](Bytes& b) { put16(b, kResources + 14, 0xFFFF); }},
        {"no raw-data type", [](Bytes& b) { put32(b, kResources + 16, 11); }},
        {"type found only by name", [](Bytes& b) { put16(b, kResources + 12, 1), put16(b, kResources + 14, 0); }},
        {"type is not a directory", [&](Bytes& b) { put32(b, kResources + 20, 0x18); }},
        {"type directory is the root again", [&](Bytes& b) { put32(b, kResources + 20, subdirectory | 0); }},
        {"type directory outside", [&](Bytes& b) { put32(b, kResources + 20, subdirectory | 0x7FFFFFF0u); }},
        {"no resource 1111", [](Bytes& b) { put32(b, kResources + 0x18 + 16, 1112); }},
        {"name points to itself", [&](Bytes& b) { put32(b, kResources + 0x18 + 20, subdirectory | 0x18); }},
        {"language is a directory", [&](Bytes& b) { put32(b, kResources + 0x30 + 20, subdirectory | 0x30); }},
        {"no languages", [](Bytes& b) { put16(b, kResources + 0x30 + 14, 0); }},
        {"data entry outside", [](Bytes& b) { put32(b, kResources + 0x30 + 20, 0x7FFFFFF0u); }},
        {"data outside the section", [](Bytes& b) { put32(b, kResources + 0x48, 0x0FF0); }},
        {"data size past the end", [](Bytes& b) { put32(b, kResources + 0x4C, 0xFFFFFFFFu); }},
        {"empty data", [](Bytes& b) { put32(b, kResources + 0x4C, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case damages a fresh copy, so no two damages combine.
        Bytes b = exe;
        c.damage(b);
        Bytes found = {9};
        EXPECT_EQ(readPeModule(b, found), PeModule::Missing);
        EXPECT_TRUE(found.empty());
    }
    // Cut anywhere after the file header, no module is found and nothing past
    // the cut is read (the sanitizer build checks the reads).
    for (size_t n = 0x58; n < exe.size(); ++n) {
        Bytes cut(exe.begin(), exe.begin() + static_cast<ptrdiff_t>(n));
        // Asks for capacity to equal size, so a read past the cut leaves the allocation and the
        // sanitizer can see it.
        cut.shrink_to_fit();
        Bytes found;
        const PeModule r = readPeModule(cut, found);
        // The module starts at kResources + 0x58. For 64 bytes, every cut below 0x298 must give
        // Missing, and longer cuts must still yield the whole module.
        if (n < kResources + 0x58 + module.size()) EXPECT_EQ(r, PeModule::Missing) << n;
        else EXPECT_EQ(found, module) << n;
    }
}

// Runs the bundler with --pe on a module file and reads back the executable it writes; TempDir
// deletes both files when it is destroyed.
TEST(PeModuleTest, BundlerWritesTheExecutable) {
    test::TempDir dir;
    const Bytes module = pattern(999, 4);
    writeFileBytes(dir.file("m.mod"), module);
    test::mustRun(test::quote(VANTOR_BUNDLE_EXE) + " --pe " + test::quote(dir.file("m.mod")) + " " +
                  test::quote(dir.file("m.exe")));
    Bytes found;
    ASSERT_EQ(readPeModule(readFileBytes(dir.file("m.exe")), found), PeModule::Found);
    EXPECT_EQ(found, module);
}

}  // namespace
}  // namespace vantor
