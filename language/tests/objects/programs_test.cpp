// C programs and libraries built by the module toolchain lay out type records,
// object lists, array headers, data lists and import lists as compiled code
// does, and log what they see; each test compares the whole transcript.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "records_fixture.h"
#include "tests/program.h"

namespace vantor::test {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Splits at each newline, which getline drops. A last line with no newline is still kept, a
// trailing newline adds no empty entry, and empty text gives an empty list.
Lines lines(const std::string& text) {
    Lines out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Exit code and timeout failures are only recorded, so the transcript is still returned and
// compared. The transcript is the program's standard error, not its standard output.
Lines run(const std::string& module, const std::vector<std::string>& env = {}) {
    ProcessResult r = runModule(module, {.env = env});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(r.timedOut);
    return lines(r.err);
}

// The three counter lines the runtime prints. For example, stats(1, 3, 4) gives "Active strings
// :1", "Active objects :3" and "Unreleased objs:4", with no space after the colon.
Lines stats(int strings, int objects, int unreleased) {
    return {"Active strings :" + std::to_string(strings), "Active objects :" + std::to_string(objects),
            "Unreleased objs:" + std::to_string(unreleased)};
}

// The left side is taken by value, so chains like Lines{...} + stats(...) + Lines{...} build a
// fresh list without changing the constants they start from.
Lines operator+(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Lines both object programs log in the same order; they differ only in what follows.
const Lines kObjects = Lines{
    "fields at +20",
    "type is Point 1",
    "refs 2",
    "zeroed 1",
    "[7,2.5,\"hi\"]",
    "list links 1",
    "next of A 3",
    "prev of C 1",
    "deleted B equals null 1",
} + stats(1, 3, 4) + stats(1, 3, 3) + Lines{
    "each 1", "each 3", "each 4", "each 5", "each 6", "each 7", "each 8",
    "loop variable after 0",
    "left 1 3 5 7",
    "last first 7 1 3 5",
    "first last 1 3 5 7",
    "handle 1",
    "same handle 1",
    "next handle 2",
    "back 1",
    "other type 0",
    "deleted 0",
    "deleted to handle 0",
    "[5,[ROOT]]",
    "[11,[12,[ROOT]]]",
    "[6,[5,[5,[5,[5,[5,[5,[5,....]]]]]]]]",
    "[NULL]",
    "nodes left 0",
} + stats(1, 1, 1);

TEST(ObjectPrograms, ListsReferencesHandlesAndText) {
    EXPECT_EQ(run("objects_objects"), (kObjects + Lines{"Program has ended"}));
}

// After "before" the program uses a null object, and the runtime's message is the last line in
// place of "Program has ended".
TEST(ObjectPrograms, NullObjectEndsTheProgram) {
    EXPECT_EQ(run("objects_nullobject"), (kObjects + Lines{"before", "Object does not exist"}));
}

// VANTOR_END_STATS: the counters once more after the program's end, however
// it ended, with what it still held (a string and an object here); on
// standard error, with or without the debugger.
TEST(ObjectPrograms, CountersReportedAtTheEndWhenAsked) {
    const std::vector<std::string> asked{"VANTOR_END_STATS=1"};
    // With the variable set, each ending, normal or through the runtime's message, is followed by
    // one more block of counters.
    EXPECT_EQ(run("objects_objects", asked), (kObjects + Lines{"Program has ended"} + stats(1, 1, 1)));
    EXPECT_EQ(run("objects_nullobject", asked), (kObjects + Lines{"before", "Object does not exist"} + stats(1, 1, 1)));
    // A value of 0 does not turn the extra counters on.
    EXPECT_EQ(run("objects_objects", {"VANTOR_END_STATS=0"}), (kObjects + Lines{"Program has ended"}));
    // Without the debugger only the end counters appear on standard error, none of the program's
    // own logged lines.
    ProcessResult r = runModule("objects_objects", {.debug = false, .env = asked});
    EXPECT_EQ(lines(r.err), stats(1, 1, 1));
}

// Array transcript shared by the three array programs. Each stats call marks a point where the
// program prints its counters.
const Lines kArrays = Lines{
    "one extent 11",
    "one zeroed 1",
    "two extent 0 25",
    "two extent 1 450",
    "two zeroed 1",
    "element (3,2) is slot 53",
} + stats(5, 0, 0) + Lines{
    "words data after undim 0",
    "words extent 10",
    "words zeroed 1",
} + stats(0, 0, 0) + stats(0, 0, 1) + stats(0, 0, 0) + Lines{
    "vector zeroed 1",
    "vector field set 1",
    "[0,???]",
} + stats(2, 1, 1) + stats(0, 0, 0);

TEST(ArrayPrograms, DimRedimAndVectors) {
    EXPECT_EQ(run("objects_arrays"), (kArrays + Lines{"Program has ended"}));
}

TEST(ArrayPrograms, IndexChecksEndTheProgram) {
    // Dimmed arrays and vectors fail with different messages, so each bounds program is checked
    // against its own text.
    EXPECT_EQ(run("objects_arraybounds"), (kArrays + Lines{"before", "Array index out of bounds"}));
    EXPECT_EQ(run("objects_vectorbounds"), (kArrays + Lines{"before", "Vantor array index out of bounds"}));
}

const Lines kData = Lines{
    "int 42",
    "float as int 2",
    "negative float as int -2",
    "text as int -17",
    "text as float x100 275",
    "int as float x100 -800",
    "42",
    "2.9",
    "float x100 -290",
    "  -17xyz",
    "-8",
    "word as float 0",
} + stats(0, 0, 0);

// All three programs read the same entries; the short data list and the wrongly typed entry then
// fail right after "before".
TEST(DataPrograms, ReadsConvertEachEntry) {
    EXPECT_EQ(run("objects_data"), (kData + Lines{"Program has ended"}));
    EXPECT_EQ(run("objects_outofdata"), (kData + Lines{"before", "Out of data"}));
    EXPECT_EQ(run("objects_baddata"), (kData + Lines{"before", "Bad data type"}));
}

// User-library programs run in a folder holding the libraries under the names
// their import list gives; "vplib.mod" is only under <folder>/vp/userlibs/.
class UserLibPrograms : public ::testing::Test {
protected:
    // The libraries sit in the new folder under the file names the import lists use. The working
    // directory moves there so they are found relative to it, except vplib.mod, which can only be
    // found through vantorpath.
    void SetUp() override {
        dir_ = privateDir("objects_userlibs");
        fs::create_directories(dir_ / "vp" / "userlibs");
        fs::copy_file(modulePath("objects_libmath"), dir_ / "libmath.mod");
        fs::copy_file(modulePath("objects_libtext"), dir_ / "libtext.mod");
        fs::copy_file(modulePath("objects_libbroken"), dir_ / "libbroken.mod");
        fs::copy_file(modulePath("objects_vplib"), dir_ / "vp" / "userlibs" / "vplib.mod");
        old_ = fs::current_path();
        fs::current_path(dir_);
    }
    // The old directory is restored before the folder is removed, so the process is never left
    // inside a deleted folder.
    void TearDown() override {
        fs::current_path(old_);
        fs::remove_all(dir_);
    }
    // Points at <folder>/vp, whose userlibs subfolder holds vplib.mod.
    std::string vantorPath() const { return "vantorpath=" + (dir_ / "vp").string(); }

    fs::path dir_, old_;
};

// Lines every user-library program logs up to "before"; the tests differ only in what comes after.
const Lines kUserLibs = {
    "loaded",
    "add3 123",
    "half x100 250",
    "count 2",
    "logged by the library",
    "hello, world",
    "before",
};

TEST_F(UserLibPrograms, FunctionsOfLoadedLibrariesWork) {
    // An empty vantorpath keeps any value from the test's environment out of the lookup.
    EXPECT_EQ(run("objects_userlibs", {"vantorpath="}), (kUserLibs + Lines{"after", "Program has ended"}));
}

TEST_F(UserLibPrograms, LibraryUnderVantorPath) {
    EXPECT_EQ(run("objects_userlibs_vp", {vantorPath()}), (kUserLibs + Lines{"answer 42", "after", "Program has ended"}));
    // Not found without vantorpath, with a trailing separator the path still works.
    EXPECT_EQ(run("objects_userlibs_vp", {"vantorpath="}), (kUserLibs + Lines{"User lib not found"}));
    EXPECT_EQ(run("objects_userlibs_vp", {vantorPath() + "/"}), (kUserLibs + Lines{"answer 42", "after", "Program has ended"}));
}

// Each program loads and runs up to "before"; the failure comes only when the missing function or
// library is called. A library that is present but broken reports the same message as an absent
// one.
TEST_F(UserLibPrograms, MissingPiecesFailOnlyWhenCalled) {
    EXPECT_EQ(run("objects_userlibs_missingfn", {vantorPath()}), (kUserLibs + Lines{"User lib function not found"}));
    EXPECT_EQ(run("objects_userlibs_nolib", {vantorPath()}), (kUserLibs + Lines{"User lib not found"}));
    EXPECT_EQ(run("objects_userlibs_broken", {vantorPath()}), (kUserLibs + Lines{"User lib not found"}));
}

// Plain TEST, not the fixture: an empty list needs no library files or folder.
TEST(UserLibProgram, EmptyImportList) {
    EXPECT_EQ(run("objects_userlibs_empty"), (Lines{"list starts with 0", "loaded nothing", "Program has ended"}));
}

}  // namespace
}  // namespace vantor::test
