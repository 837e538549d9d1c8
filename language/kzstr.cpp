// The string pool: two circular lists with sentinels (live, free); blocks of
// 512 cells are taken from the arena and never given back.
#include "language/kzstr.h"

#include <new>

#include "cpu/arena.h"

namespace vantor {

namespace {

// The number of cells added to the free list each time it runs empty.
constexpr int kBlockCells = 512;

struct Pool {
    // Sentinels: raw storage, only next/prev are used.
    alignas(kzStr) unsigned char liveStore[sizeof(kzStr)];
    alignas(kzStr) unsigned char freeStore[sizeof(kzStr)];
    kzStr* live;
    kzStr* free;
    // Counts the strings created and not yet given back. create and give change it, take does not.
    int count = 0;

    // Each list starts as its sentinel linked to itself, and take and releaseAll use that to tell
    // that a list is empty.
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
    // Inserts s just before the sentinel, at the tail of the list.
    static void append(kzStr* list, kzStr* s) {
        s->prev = list->prev;
        s->next = list;
        list->prev->next = s;
        list->prev = s;
    }

    kzStr* take() {
        if (free->next == free) {
            // New cells get no text constructed here, and create does it with placement new. The
            // block is never freed.
            auto* block = static_cast<kzStr*>(Arena::get().allocate(sizeof(kzStr) * kBlockCells, 16));
            for (int i = 0; i < kBlockCells; ++i) append(free, &block[i]);
        }
        kzStr* s = free->next;
        unlink(s);
        append(live, s);
        return s;
    }
    // Destroys the text in place. The cell stays in its block, linked on the free list for reuse.
    void give(kzStr* s) {
        s->text.~basic_string();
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
    new (&s->text) std::string(text);
    ++pool().count;
    return s;
}

kzStr* kzStr::create(std::string&& text) {
    kzStr* s = pool().take();
    new (&s->text) std::string(std::move(text));
    ++pool().count;
    return s;
}

void kzStr::release(kzStr* s) {
    if (s) pool().give(s);
}

const std::string& kzStr::textOf(const kzStr* s) { return s ? s->text : kEmpty; }

// The handle is the cell's arena address.
uint32_t kzStr::handle() const { return Arena::addr(this); }

namespace strpool {

void reset() {
    releaseAll();
    pool().count = 0;
}

// Gives back the head of the live list until only the sentinel is left.
void releaseAll() {
    Pool& p = pool();
    while (p.live->next != p.live) p.give(p.live->next);
}

int liveCount() { return pool().count; }

}  // namespace strpool

}  // namespace vantor
