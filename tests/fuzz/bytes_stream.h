// Bytes in memory read as a stream, for the targets that feed a reader
// through the stream interface.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "io/stream.h"

namespace vantor::fuzz {

class BytesStream final : public kzStream {
public:
    BytesStream(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    int read(char* buffer, int n) override {
        size_t k = n > 0 ? std::min(static_cast<size_t>(n), size_ - at_) : 0;
        std::memcpy(buffer, data_ + at_, k);
        at_ += k;
        return static_cast<int>(k);
    }
    int write(const char*, int) override { return 0; }
    int avail() override { return static_cast<int>(size_ - at_); }
    int eof() override { return at_ >= size_; }

private:
    const uint8_t* data_;
    size_t size_, at_ = 0;
};

}  // namespace vantor::fuzz
