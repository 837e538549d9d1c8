// The shipped models, loaded by a program in the game's data folder with the
// commands the game uses: the program logs every fault it finds.
#include <gtest/gtest.h>

#include "tests/output.h"
#include "tests/program.h"

using namespace vantor::test;

TEST(ContentModels, EveryModelLoadsWithThePartsTheGameFinds) {
    ProcessResult r = runModule("content_models", {.cwd = PLINKWOOD_DATA, .timeoutMs = 60000});
    // Every part of the level frame, the loading scene, the weather, the
    // message box, 126 map points and the effects.
    EXPECT_TRUE(hasLines(r.err, {"checked parts 198"}));
    for (const char* fault : {"missing ", "not facing up ", "no animation ", "failed ", "exit animation length"})
        EXPECT_EQ(r.err.find(fault), std::string::npos) << r.err;
}
