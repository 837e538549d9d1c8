// Tests for the bundler: a bundled module is found again byte for byte, and a
// file without a sound trailer yields no module.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tools/bundle.h"
#include "tools/tests/test_util.h"

namespace vantor {
namespace {

using Bytes = std::vector<uint8_t>;

// Byte i is seed + 7i modulo 256. The contents differ from a plain fill, so misplaced or shifted
// bytes show up in comparisons.
Bytes pattern(size_t n, uint8_t seed) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i * 7);
    return b;
}

// Builds 12 bytes: the size little-endian, then the 8 magic bytes. A non-default magic lets a test
// give a look-alike trailer.
Bytes trailer(uint32_t size, const char* magic = "VNTRMOD1") {
    Bytes t = {uint8_t(size), uint8_t(size >> 8), uint8_t(size >> 16), uint8_t(size >> 24)};
    t.insert(t.end(), magic, magic + 8);
    return t;
}

TEST(BundleTest, ModuleIsFoundAfterBundling) {
    test::TempDir dir;
    std::string runtime = dir.file("runtime"), module = dir.file("m.mod"), out = dir.file("program");
    Bytes runtimeBytes = pattern(5000, 1), moduleBytes = pattern(777, 50);
    writeFileBytes(runtime, runtimeBytes);
    writeFileBytes(module, moduleBytes);

    // The bundler runs as a separate program, so the test exercises its command line and its file
    // output.
    test::mustRun(test::quote(VANTOR_BUNDLE_EXE) + " " + test::quote(runtime) + " " + test::quote(module) + " " +
                  test::quote(out));

    Bytes all = readFileBytes(out);
    // The output must be exactly the runtime, then the module, then one trailer, with nothing
    // added elsewhere.
    ASSERT_EQ(all.size(), runtimeBytes.size() + moduleBytes.size() + kBundleTrailerSize);
    EXPECT_TRUE(std::equal(runtimeBytes.begin(), runtimeBytes.end(), all.begin()));
    Bytes found;
    ASSERT_TRUE(readAppendedModule(out, found));
    EXPECT_EQ(found, moduleBytes);

    struct stat st {};
    ASSERT_EQ(stat(out.c_str(), &st), 0);
    // The bundled program must come out executable, with permission bits 0755.
    EXPECT_EQ(st.st_mode & 0777, 0755u);
}

TEST(BundleTest, FilesWithoutASoundTrailerHaveNoModule) {
    struct Case {
        const char* name;
        Bytes contents;
    };
    const Bytes body = pattern(64, 3);
    auto with = [&](const Bytes& tail) {
        Bytes b = body;
        b.insert(b.end(), tail.begin(), tail.end());
        return b;
    };
    // The body is 64 bytes. A trailer size of 65 is one byte more than precedes the trailer, and
    // 0xffffffff checks that a huge size is rejected rather than wrapped.
    const Case cases[] = {
        {"plain executable", body},
        {"shorter than a trailer", Bytes{'V', 'N', 'T', 'R', 'M', 'O', 'D', '1'}},
        {"wrong magic", with(trailer(16, "VNTRMOD2"))},
        {"size beyond the file", with(trailer(65))},
        {"size far beyond the file", with(trailer(0xffffffffu))},
        {"zero size", with(trailer(0))},
        {"trailer alone", trailer(1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        std::string path = dir.file("exe");
        writeFileBytes(path, c.contents);
        // `found` starts non-empty, so the check below proves a failed read clears it.
        Bytes found = {1, 2, 3};
        EXPECT_FALSE(readAppendedModule(path, found));
        EXPECT_TRUE(found.empty());
    }
    Bytes found;
    EXPECT_FALSE(readAppendedModule("/nonexistent/vantor/exe", found));
}

// A size of 64 with a 64-byte body is the exact boundary next to the rejected 65 case: the module
// may begin at byte 0.
TEST(BundleTest, SizeCoveringTheWholeFileIsAccepted) {
    test::TempDir dir;
    std::string path = dir.file("exe");
    Bytes module = pattern(64, 9);
    Bytes contents = module;
    Bytes t = trailer(64);
    contents.insert(contents.end(), t.begin(), t.end());
    writeFileBytes(path, contents);
    Bytes found;
    ASSERT_TRUE(readAppendedModule(path, found));
    EXPECT_EQ(found, module);
}

}  // namespace
}  // namespace vantor
