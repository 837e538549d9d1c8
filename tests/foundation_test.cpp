// The shared pieces every subsystem uses: the arena, handle sets and path
// translation.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <set>

#include "core/handles.h"
#include "core/path.h"
#include "cpu/arena.h"

using namespace vantor;

namespace {

// Allocations must fall below 0x7fff8000 and at or above 0x10000, and be 16-byte aligned. The
// arena claims ownership of its own blocks but not of address 0 or of its stack bottom.
TEST(Arena, AllocationsLiveInTheLowTwoGigabytes) {
    Arena& a = Arena::get();
    void* p = a.allocate(100);
    uintptr_t addr = reinterpret_cast<uintptr_t>(p);
    EXPECT_LT(addr, 0x7fff8000u);
    EXPECT_GE(addr, 0x10000u);
    EXPECT_EQ(addr % 16, 0u);
    EXPECT_TRUE(a.owns(Arena::addr(p)));
    EXPECT_FALSE(a.owns(0));
    EXPECT_FALSE(a.owns(a.stackBottom()));  // the program's stack is not heap
    // Writing all 100 bytes makes an undersized block overrun where a sanitizer or a neighbouring
    // block would notice.
    std::memset(p, 0xab, 100);
    a.free(p);
}

// One 40-byte block is freed, and none of the next 32 same-size allocations may return its
// address.
TEST(Arena, AFreedBlockIsNotReusedAtOnce) {
    Arena& a = Arena::get();
    std::set<void*> freed;
    void* first = a.allocate(40);
    a.free(first);
    // Many allocations of the same class pass before the freed address returns.
    for (int i = 0; i < 32; ++i) {
        void* p = a.allocate(40);
        EXPECT_NE(p, first);
        freed.insert(p);
    }
    // The blocks are released only after the loop, so each allocation above had to come from fresh
    // or other memory, not from a block of this loop.
    for (void* p : freed) a.free(p);
}

TEST(Arena, LargeBlocksAreAlignedAndCoalesce) {
    Arena& a = Arena::get();
    // The count taken here is compared after both frees, so the two 3 MiB blocks (3u << 20 =
    // 3145728 bytes) must be fully returned.
    size_t before = a.bytesInUse();
    void* x = a.allocate(3u << 20, 4096);
    void* y = a.allocate(3u << 20);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(x) % 4096, 0u);
    std::memset(x, 1, 3u << 20);
    std::memset(y, 2, 3u << 20);
    a.free(x);
    a.free(y);
    EXPECT_EQ(a.bytesInUse(), before);
    // Both ranges merged: a block larger than either fits where they were.
    void* z = a.allocate(5u << 20);
    // z starts no later than the end of y, so a 5 MiB block lands inside the space the two freed
    // ranges made together.
    EXPECT_LE(reinterpret_cast<uintptr_t>(z), reinterpret_cast<uintptr_t>(y) + (3u << 20));
    EXPECT_EQ(static_cast<unsigned char*>(z)[100], 0);  // released memory comes back zeroed
    a.free(z);
}

struct Thing {
    int value;
};

// A handle is the object's arena address, so the handle of t equals Arena::addr(t).
TEST(Handles, OnlyLiveObjectsAreFound) {
    HandleSet<Thing> set("Thing does not exist");
    Thing* t = Arena::get().create<Thing>(Thing{7});
    uint32_t h = set.toHandle(t);
    EXPECT_EQ(h, Arena::addr(t));
    EXPECT_EQ(set.fromHandle(h)->value, 7);
    // After removal, find gives nullptr, while fromHandle throws kzEx carrying the message passed
    // to the set's constructor.
    set.remove(t);
    EXPECT_EQ(set.find(h), nullptr);
    try {
        set.fromHandle(h);
        FAIL() << "a dead handle was accepted";
    } catch (const kzEx& e) {
        EXPECT_STREQ(e.message, "Thing does not exist");
    }
    // Handle 0 and an address that was never added are rejected the same way.
    EXPECT_THROW(set.fromHandle(0), kzEx);
    EXPECT_THROW(set.fromHandle(12345), kzEx);
    // remove only drops t from the set; its memory is released separately through the arena.
    Arena::get().destroy(t);
}

class PathTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps concurrent test processes from sharing a folder.
        root = ::testing::TempDir() + "pathtest_" + std::to_string(getpid());
        mkdir(root.c_str(), 0755);
        mkdir((root + "/content").c_str(), 0755);
        mkdir((root + "/content/Sub Dir").c_str(), 0755);
        std::ofstream(root + "/content/level.3DS") << "x";
        std::ofstream(root + "/content/Sub Dir/a.txt") << "x";
    }
    // Files go before their folders, because rmdir fails on a folder that is not empty.
    void TearDown() override {
        std::remove((root + "/content/Sub Dir/a.txt").c_str());
        std::remove((root + "/content/level.3DS").c_str());
        rmdir((root + "/content/Sub Dir").c_str());
        rmdir((root + "/content").c_str());
        rmdir(root.c_str());
    }
    std::string root;
};

TEST_F(PathTest, TranslatesSeparatorsDrivesAndCase) {
    // Each existing component is matched without regard to case and takes the on-disk spelling.
    // From a missing component on, for example "missing/Level.3ds", the input's spelling stays.
    // ".." and doubled slashes pass through, and drive letters map to "/" and "/tmp".
    const std::pair<std::string, std::string> cases[] = {
        {root + "\\Content\\Level.3ds", root + "/content/level.3DS"},
        {root + "/CONTENT/sub dir/A.TXT", root + "/content/Sub Dir/a.txt"},
        {root + "\\content\\", root + "/content/"},
        {root + "/Content/../CONTENT/level.3ds", root + "/content/../content/level.3DS"},
        {root + "/Content/missing/Level.3ds", root + "/content/missing/Level.3ds"},
        {root + "/content//level.3ds", root + "/content//level.3DS"},
        {"C:\\", "/"},
        {"c:\\Tmp", "/tmp"},
        {"", ""},
    };
    // Streaming the input names which case failed.
    for (auto& [in, out] : cases) EXPECT_EQ(translatePath(in), out) << in;
}

// A folder's names are kept between lookups while the folder is unchanged;
// a file added or removed since is seen at the next lookup, also when the
// folder had been read just before.
TEST_F(PathTest, FolderChangesAreSeen) {
    std::string dir = root + "/content/Sub Dir";
    // Giving the folder a fixed old time means only a later change to the folder can make its time
    // differ.
    timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, dir.c_str(), old, 0), 0);
    EXPECT_EQ(translatePath(root + "/content/sub dir/A.txt"), dir + "/a.txt");
    // With no match on disk, the name keeps its input spelling.
    EXPECT_EQ(translatePath(root + "/content/sub dir/New.TXT"), dir + "/New.TXT");  // not there yet
    std::ofstream(dir + "/new.txt") << "x";
    EXPECT_EQ(translatePath(root + "/content/sub dir/New.TXT"), dir + "/new.txt");
    std::remove((dir + "/new.txt").c_str());
    EXPECT_EQ(translatePath(root + "/content/sub dir/New.TXT"), dir + "/New.TXT");
    ASSERT_EQ(utimensat(AT_FDCWD, dir.c_str(), old, 0), 0);
    std::remove((dir + "/a.txt").c_str());
    // With a.txt gone, the input spelling "A.txt" comes back, so the kept listing was not used
    // after the removal.
    EXPECT_EQ(translatePath(root + "/content/sub dir/A.txt"), dir + "/A.txt");
}

}  // namespace
