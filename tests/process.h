// Runs a program for end-to-end tests and collects its exit code and output.
#pragma once
#include <string>
#include <vector>

namespace vantor::test {

struct ProcessResult {
    int exitCode = -1;  // -1: killed by a signal or timed out
    std::string out, err;
    bool timedOut = false;
};

// Runs argv[0] with the given arguments; `env` entries ("NAME=value") are added
// to this process's environment, and an entry "NAME" alone removes NAME. Kills the program after `timeoutMs`.
// `cwd`, when not empty, is the program's working folder.
ProcessResult runProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
                         int timeoutMs = 20000, const std::string& cwd = {});

// Whether `line` stands as a whole line (or run of lines) in `text`.
inline bool hasLine(const std::string& text, const std::string& line) {
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

}  // namespace vantor::test
