// Programs run by the runtime: strings built and released the way compiled code
// does it, checked on the program's side, and the errors bad counts end a run with.
#include <gtest/gtest.h>

#include <string>

#include "tests/output.h"
#include "tests/program.h"

using namespace vantor::test;

namespace {

TEST(StringPrograms, ResultsAndOwnershipOverAHundredThousandOperations) {
    ProcessResult r = runModule("strings");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(hasLines(r.err, {"fails 0", "Active strings :0", "Program has ended"}));
}

TEST(StringPrograms, BadArgumentsEndTheRunWithTheirMessage) {
    const struct {
        const char* module;
        const char* message;
    } cases[] = {
        {"strings_left_negative", "parameter must be positive"},
        {"strings_right_negative", "parameter must be positive"},
        {"strings_lset_negative", "parameter must be positive"},
        {"strings_rset_negative", "parameter must be positive"},
        {"strings_mid_zero", "parameter must be greater than 0"},
        {"strings_instr_zero", "parameter must be greater than 0"},
        {"strings_mod_zero", "Integer divide by zero"},
        {"strings_too_long", "Out of memory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.module);
        ProcessResult r = runModule(c.module);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_TRUE(hasLines(r.err, {"before", c.message}));
        EXPECT_FALSE(hasLine(r.err, "after")) << r.err;
        EXPECT_FALSE(hasLine(r.err, "Program has ended")) << r.err;
    }
}

}  // namespace
