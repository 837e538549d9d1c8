// A small fixture for in-process tests of the record helpers: a fresh basic
// module per test, and type records, vector records and variables made in the
// arena the way a module's static data would hold them.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/kzstr.h"
#include "cpu/arena.h"
#include "cpu/kzex.h"
#include "language/basic.h"
#include "language/modules.h"
#include "language/records.h"

namespace vantor::test {

// A folder of this test's own, so tests running side by side never share files.
inline std::string privateDir(const std::string& name) {
    std::string pattern = ::testing::TempDir() + "/" + name + "-XXXXXX";
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

class RecordsTest : public ::testing::Test {
protected:
    void SetUp() override { basic_create(); }
    void TearDown() override { basic_destroy(); }

    template <class T = uint32_t>
    static T* at(uint32_t address) { return static_cast<T*>(Arena::ptr(address)); }

    static uint32_t zeroed(size_t bytes) {
        void* p = Arena::get().allocate(bytes, 16);
        std::memset(p, 0, bytes);
        return Arena::addr(p);
    }

    // A type record with self-pointing sentinels (or left all zero).
    static uint32_t makeType(std::initializer_list<uint32_t> fieldTypes, bool initialise = true) {
        uint32_t t = zeroed(48 + 4 * fieldTypes.size());
        TypeRecord* r = at<TypeRecord>(t);
        r->tag = kTagObject;
        if (initialise) {
            r->used.next = r->used.prev = t + 4;
            r->free.next = r->free.prev = t + 24;
        }
        r->fieldCount = static_cast<int32_t>(fieldTypes.size());
        int k = 0;
        for (uint32_t ft : fieldTypes) r->fieldTypes[k++] = ft;
        return t;
    }
    static uint32_t makeVecType(int32_t count, uint32_t elementType) {
        uint32_t v = zeroed(sizeof(VecType));
        *at<VecType>(v) = VecType{kTagVector, count, elementType};
        return v;
    }
    static uint32_t variable() { return zeroed(4); }

    static uint32_t& field(uint32_t obj, int k) { return at<uint32_t>(at<ObjRecord>(obj)->fields)[k]; }
    static std::string text(uint32_t str) {
        std::string t = kzStr::textOf(kzStr::fromHandle(str));
        kzStr::release(kzStr::fromHandle(str));
        return t;
    }
    static uint32_t newString(const char* s) { return kzStr::create(std::string_view(s))->handle(); }

    // The message a helper failed with; "" if it returned.
    template <class F>
    static std::string failure(F&& f) {
        try {
            f();
        } catch (const kzEx& ex) {
            return ex.message ? ex.message : "(quiet)";
        }
        return "";
    }
};

}  // namespace vantor::test
