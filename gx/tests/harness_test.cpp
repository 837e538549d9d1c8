// The input script's reader: what a good script gives, in frame order, and
// every kind of malformed line reported with its line number, the harness
// then running without the script.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "gx/harness.h"

using namespace vantor;

namespace {

// The script mixes a comment line, a blank line, a CRLF ending, leading spaces and a trailing
// comment, all of which must parse; its events are listed in frame order 9, 2, 2, 0, 2 and must
// come out ordered by frame, keeping file order within a frame.
TEST(HarnessScript, GoodScriptInFrameOrder) {
    std::vector<gxHarness::Event> events;
    std::string error;
    ASSERT_TRUE(gxHarness::parseScript("# a comment\n\n9 end\r\n  2 key 57 down  # space\n2 mouse 799 0\n"
                                       "0 button 3 up\n2 key 208 up\n",
                                       events, error))
        << error;
    ASSERT_EQ(events.size(), 5u);
    using E = gxHarness::Event;
    // The button line was fourth in the file, but frame 0 is the lowest, so it comes first.
    EXPECT_EQ(events[0].frame, 0);
    EXPECT_EQ(events[0].kind, E::Button);
    EXPECT_EQ(events[0].a, 3);
    EXPECT_FALSE(events[0].down);
    // Within a frame, file order.
    EXPECT_EQ(events[1].kind, E::Key);
    EXPECT_EQ(events[1].a, 57);
    EXPECT_TRUE(events[1].down);
    EXPECT_EQ(events[2].kind, E::Mouse);
    EXPECT_EQ(events[2].a, 799);
    EXPECT_EQ(events[2].b, 0);
    EXPECT_EQ(events[3].a, 208);  // an extended key (cursor down)
    // End was the first event in the file, yet it comes last because frame 9 is the highest.
    EXPECT_EQ(events[4].frame, 9);
    EXPECT_EQ(events[4].kind, E::End);
}

TEST(HarnessScript, MalformedLinesAreReportedAndTheScriptLeftOut) {
    struct Case {
        const char* line;
        const char* error;
    };
    // Negative and overflowing frames give the same message as letters, and scan codes 0 and 250
    // are both out of the key table.
    const Case cases[] = {
        {"x key 57 down", "the frame is not a number"},
        {"-1 key 57 down", "the frame is not a number"},
        {"99999999999 end", "the frame is not a number"},
        {"3", "no event after the frame"},
        {"3 press 57", "the event is not key, mouse, button or end"},
        {"3 key 57", "expected: FRAME key SCANCODE down|up"},
        {"3 key 57 down now", "expected: FRAME key SCANCODE down|up"},
        {"3 key 57 pressed", "expected down or up"},
        {"3 key 0 down", "no key has this scan code"},
        {"3 key 250 down", "no key has this scan code"},
        {"3 key space down", "no key has this scan code"},
        {"3 mouse 10", "expected: FRAME mouse X Y"},
        {"3 mouse ten 20", "the position is not two numbers"},
        {"3 mouse 10 -20", "the position is not two numbers"},
        {"3 button 4 down", "the button is not 1, 2 or 3"},
        {"3 button 0 up", "the button is not 1, 2 or 3"},
        {"3 button 1 click", "expected down or up"},
        {"3 end now", "nothing may follow end"},
    };
    // The harness constructor takes its script path from VANTOR_INPUT, as the expected message
    // shows; the variable is set once and the file is rewritten for each case.
    std::string file = ::testing::TempDir() + "/harness_script.txt";
    setenv("VANTOR_INPUT", file.c_str(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string text = std::string("# first\n1 key 57 down\n") + c.line + "\n4 end\n";
        std::vector<gxHarness::Event> events;
        std::string error;
        EXPECT_FALSE(gxHarness::parseScript(text, events, error));
        EXPECT_EQ(error, std::string("line 3: ") + c.error);
        EXPECT_TRUE(events.empty());
        // A harness given the file says so in one line and hears no script.
        std::ofstream(file) << text;
        ::testing::internal::CaptureStderr();
        // Constructed while stderr is captured, so the single warning line can be compared whole.
        gxHarness harness;
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, "VANTOR_INPUT: " + file + ": line 3: " + c.error + "; running without the script\n");
        EXPECT_FALSE(harness.scripted());
        gxHarness::Event e;
        // With the script refused, no event ever becomes due.
        EXPECT_FALSE(harness.nextDue(e));
    }
    // Later tests in the process must not pick up the script file.
    unsetenv("VANTOR_INPUT");
}

}  // namespace
