// Runs a program for end-to-end tests and collects its exit code and output.
#pragma once
#include <string>
#include <vector>

namespace vantor::test {

struct ProcessResult {
    int exitCode = -1;  // -1: killed by a signal or timed out
    std::string out, err;
    bool timedOut = false;
    // Milliseconds from the start to the first line of standard error that
    // reads `mark` (-1 when none did): when the program reached a point.
    double markMs = -1;
};

// Runs argv[0] with the given arguments; `env` entries ("NAME=value") are added
// to this process's environment, and an entry "NAME" alone removes NAME.
// Kills the program after `timeoutMs`. `cwd`, when not empty, is the
// program's working folder. A `mark` line on standard error is timed as it
// arrives (ProcessResult::markMs).
ProcessResult runProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
                         int timeoutMs = 20000, const std::string& cwd = {}, const std::string& mark = {});

// Whether `line` stands as a whole line (or run of lines) in `text`.
inline bool hasLine(const std::string& text, const std::string& line) {
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

}  // namespace vantor::test
