// The same boards played by the rules unit built natively (SSE) and built
// into a module run in the emulator (x87 at 24-bit precision) give the same
// event trace, line for line.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/program.h"

extern "C" {
#include "game/tests/trace.h"
#include "trace_boards.h"
}

namespace {

void collect(void* ctx, const char* line) { static_cast<std::vector<std::string>*>(ctx)->push_back(line); }

std::vector<std::string> nativeTrace() {
    std::vector<std::string> lines;
    for (int k = 0; k < trace_count; k++) trace_run(&trace_boards[k], collect, &lines);
    return lines;
}

TEST(Trace, BoardsCoverEveryCellKind) {
    std::set<int> kinds;
    for (int k = 0; k < trace_count; k++) {
        BoardLevel level;
        ASSERT_TRUE(board_parse_level(trace_boards[k].bytes, LEVEL_FILE_SIZE, &level));
        for (int c : level.cells) kinds.insert(c);
    }
    for (int kind : {-1, 0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 50, 51, 52, 70, 71, 72, 73, 74, 100})
        EXPECT_TRUE(kinds.count(kind)) << kind;
}

TEST(Trace, NativeAndModuleBuildsAgree) {
    std::vector<std::string> native = nativeTrace();
    ASSERT_GT(native.size(), 100u);
    auto r = vantor::test::runModule("board_trace", {.timeoutMs = 120000});
    ASSERT_EQ(r.exitCode, 0) << r.err.substr(0, 2000);
    std::vector<std::string> module;
    std::istringstream in(r.err);
    for (std::string line; std::getline(in, line);) {
        size_t p = line.find("T| ");
        if (p != std::string::npos) module.push_back(line.substr(p));
    }
    ASSERT_EQ(module.size(), native.size());
    for (size_t k = 0; k < native.size(); k++) ASSERT_EQ(module[k], native[k]) << "line " << k;
    // The boards do what they are there for: wins, losses, teleports, timers.
    std::string all;
    for (auto& l : native) all += l + "\n";
    for (int ev : {EV_WIN, EV_LOSS, EV_TELEPORT, EV_TIMER, EV_MYSTERY, EV_OPENHOLE, EV_CRASH_ANIM, EV_KILL_ANIM})
        EXPECT_NE(all.find("ev " + std::to_string(ev) + " "), std::string::npos) << "event " << ev;
}

}  // namespace
