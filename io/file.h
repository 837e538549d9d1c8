// File streams: a kzStream over one buffered binary file.
#pragma once
#include <cstdio>
#include <string>

#include "io/stream.h"

namespace vantor {

class FileStream final : public kzStream {
public:
    // mode: "rb", "wb" or "r+b". Null when the file cannot be opened.
    static FileStream* open(const std::string& path, const char* mode);
    ~FileStream() override;

    int read(char* buffer, int n) override;
    int write(const char* buffer, int n) override;
    int avail() override;
    int eof() override;
    bool readLine(std::string& line) override;

    int pos();
    int seek(int pos);

    FileStream(FILE* f, bool readable) : file_(f), readable_(readable) {}
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

private:
    FILE* file_;
    bool readable_;
};

}  // namespace vantor
