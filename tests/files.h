// Whole files for tests that compare what a program wrote.
#pragma once
#include <fstream>
#include <iterator>
#include <string>

namespace vantor::test {

// The file's bytes; empty when it cannot be read.
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace vantor::test
