// The string pool: two circular lists with sentinels (live, free); blocks of
// 512 cells are taken from the arena and never given back. Taking and returning
// a value is a few pointer moves, since every literal and temporary passes here.
#include "core/kzstr.h"

#include <new>

#include "core/errors.h"
#include "cpu/arena.h"

namespace vantor {

namespace {

constexpr int kBlockCells = 512;

struct Pool {
    // Sentinels: only next/prev are used.
    alignas(kzStr) unsigned char liveStore[sizeof(kzStr)];
    alignas(kzStr) unsigned char freeStore[sizeof(kzStr)];
    kzStr* live;
    kzStr* free;
    int count = 0;

    Pool() {
        live = reinterpret_cast<kzStr*>(liveStore);
        free = reinterpret_cast<kzStr*>(freeStore);
        live->next = live->prev = live;
        free->next = free->prev = free;
    }

    static void unlink(kzStr* s) {
        s->prev->next = s->next;
        s->next->prev = s->prev;
    }
    static void append(kzStr* list, kzStr* s) {
        s->prev = list->prev;
        s->next = list;
        list->prev->next = s;
        list->prev = s;
    }

    // A free cell still holds a constructed, empty text, so a stale pointer to it
    // reads as "" and a second release finds `live` false.
    kzStr* take() {
        if (free->next == free) {
            auto* block = static_cast<kzStr*>(Arena::get().allocate(sizeof(kzStr) * kBlockCells, 16));
            for (int i = 0; i < kBlockCells; ++i) {
                new (&block[i].text) std::string();
                block[i].live = false;
                append(free, &block[i]);
            }
        }
        kzStr* s = free->next;
        unlink(s);
        append(live, s);
        s->live = true;
        ++count;
        return s;
    }
    void give(kzStr* s) {
        // Destroying and re-making the text frees its buffer and leaves the cell
        // valid for the next take.
        s->text.~basic_string();
        new (&s->text) std::string();
        s->live = false;
        --count;
        unlink(s);
        append(free, s);
    }
};

Pool& pool() {
    static Pool p;
    return p;
}

const std::string kEmpty;

}  // namespace

kzStr* kzStr::create(std::string_view text) {
    kzStr* s = pool().take();
    s->text.assign(text.data(), text.size());
    return s;
}

kzStr* kzStr::create(std::string&& text) {
    kzStr* s = pool().take();
    s->text = std::move(text);
    return s;
}

void kzStr::release(kzStr* s) {
    if (s && s->live) pool().give(s);
}

const std::string& kzStr::textOf(const kzStr* s) { return s ? s->text : kEmpty; }

uint32_t kzStr::handle() const { return Arena::addr(this); }

namespace {
constexpr size_t kMaxLength = size_t(1) << 30;
size_t g_maxLength = kMaxLength;
}  // namespace

size_t maxStringLength() { return g_maxLength; }

void checkStringLength(uint64_t length) {
    if (length > g_maxLength) raiseError("Out of memory");
}

void setMaxStringLengthForTest(size_t length) { g_maxLength = length ? length : kMaxLength; }

namespace strpool {

void reset() {
    releaseAll();
    pool().count = 0;
}

void releaseAll() {
    Pool& p = pool();
    while (p.live->next != p.live) p.give(p.live->next);
}

int liveCount() { return pool().count; }

}  // namespace strpool

}  // namespace vantor
