// kzBank: a resizable block of raw memory addressed by byte offset. The bytes
// live in the normal heap; the bank record, whose address is the handle, in the
// arena.
#pragma once
#include <cstdint>

namespace vantor {

struct kzBank {
    char* data = nullptr;
    int size = 0;
    int capacity = 0;  // a multiple of 16, at least size

    explicit kzBank(int size);
    ~kzBank();
    kzBank(const kzBank&) = delete;
    kzBank& operator=(const kzBank&) = delete;
    void resize(int newSize);
};

}  // namespace vantor
