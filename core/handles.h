// Handles: a runtime object handed to compiled code is a 32-bit number, the
// object's arena address. A live set per kind tells real handles from freed or
// made-up ones, so a stale handle is caught instead of touching freed memory.
#pragma once
#include <cstdint>
#include <unordered_set>

#include "core/errors.h"
#include "cpu/arena.h"

namespace vantor {

template <class T>
class HandleSet {
public:
    explicit HandleSet(const char* missingMessage) : message_(missingMessage) {}

    uint32_t toHandle(T* p) {
        live_.insert(p);
        return Arena::addr(p);
    }
    void remove(T* p) { live_.erase(p); }
    bool contains(uint32_t h) const { return live_.count(fromAddress(h)) != 0; }
    // The live object, or null.
    T* find(uint32_t h) const { return contains(h) ? fromAddress(h) : nullptr; }
    // The live object; ends the program with the kind's message otherwise.
    T* fromHandle(uint32_t h) const {
        T* p = find(h);
        if (!p) raiseError(message_);
        return p;
    }
    size_t size() const { return live_.size(); }
    bool empty() const { return live_.empty(); }
    const std::unordered_set<T*>& live() const { return live_; }
    void clear() { live_.clear(); }

private:
    static T* fromAddress(uint32_t h) { return reinterpret_cast<T*>(static_cast<uintptr_t>(h)); }
    const char* message_;
    std::unordered_set<T*> live_;
};

}  // namespace vantor
