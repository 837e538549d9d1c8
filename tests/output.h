// Checks of what a program printed, as GoogleTest assertions.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/process.h"

namespace vantor::test {

// Whether every line stands as a whole line (or run of lines) in `text`; a
// failure names each missing line, then shows the whole text.
inline ::testing::AssertionResult hasLines(const std::string& text, const std::vector<std::string>& lines) {
    std::string missing;
    for (const std::string& line : lines)
        if (!hasLine(text, line)) missing += "missing: " + line + "\n";
    if (missing.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << missing << "in:\n" << text;
}

// Whether the program stopped with `message` on a line of its own before it
// logged "end".
inline ::testing::AssertionResult stoppedWith(const std::string& text, const std::string& message) {
    if (hasLine(text, message) && !hasLine(text, "end")) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "did not stop with: " << message << "\nin:\n" << text;
}

// A misuse program logs "before", makes the misused call, then logs "after".
// In debug mode the debugger shows `message` and the program ends before
// "after"; in normal mode the error box (printed headless) is all it says.
inline ::testing::AssertionResult endedByMisuse(const ProcessResult& r, bool debug, const std::string& message) {
    bool ok = r.exitCode == 0;
    if (debug)
        ok = ok && hasLine(r.err, "before") && !hasLine(r.err, "after") && hasLine(r.err, message);
    else
        ok = ok && r.err == "Error!: " + message + "\n";
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "exit " << r.exitCode << ", not ended by: " << message << "\nin:\n" << r.err;
}

// A misuse that the command is documented to ignore: the program logs
// "before", makes the call, logs "after" and returns as usual; in normal mode
// nothing at all is printed.
inline ::testing::AssertionResult ignoredMisuse(const ProcessResult& r, bool debug) {
    const std::string ended = "Program has ended\n";
    bool ok = r.exitCode == 0;
    if (debug)
        ok = ok && hasLine(r.err, "before") && hasLine(r.err, "after") && r.err.size() >= ended.size() &&
             r.err.compare(r.err.size() - ended.size(), ended.size(), ended) == 0;
    else
        ok = ok && r.err.empty();
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "exit " << r.exitCode << ", not ignored:\n" << r.err;
}

}  // namespace vantor::test
