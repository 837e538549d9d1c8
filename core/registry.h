// The command registry: declaration texts bound to addresses that compiled code
// calls. Commands are plain C++ functions; registerCommand builds the stdcall stub
// and checks the C++ signature against the declaration's sigils, because a wrong
// argument count would make the stub pop the wrong number of bytes.
#pragma once
#include <bit>
#include <initializer_list>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/command_module.h"
#include "core/declaration.h"
#include "core/kzstr.h"
#include "cpu/cpu.h"

namespace vantor {

// ---- argument and result conversion between stack slots and C++ types ----

template <class T>
struct ArgTraits;
template <>
struct ArgTraits<int> {
    static constexpr char sigil = '%';
    static int get(uint32_t v) { return static_cast<int32_t>(v); }
};
template <>
struct ArgTraits<float> {
    static constexpr char sigil = '#';
    static float get(uint32_t v) { return std::bit_cast<float>(v); }
};
// A borrowed string: valid during the call, released by the adapter afterwards.
template <>
struct ArgTraits<const std::string&> {
    static constexpr char sigil = '$';
    static const std::string& get(uint32_t v) { return kzStr::textOf(kzStr::fromHandle(v)); }
};

template <class R>
struct ResultTraits;
template <>
struct ResultTraits<void> {
    static constexpr char sigil = 0;
};
template <>
struct ResultTraits<int> {
    static constexpr char sigil = '%';
    static void put(CallFrame& f, int v) { f.eax = static_cast<uint32_t>(v); }
};
template <>
struct ResultTraits<float> {
    static constexpr char sigil = '#';
    static void put(CallFrame& f, float v) { f.st0 = v; }
};
// A string result is a new value handed over to compiled code.
template <>
struct ResultTraits<std::string> {
    static constexpr char sigil = '$';
    static void put(CallFrame& f, std::string&& v) { f.eax = kzStr::create(std::move(v))->handle(); }
};

template <class F>
struct CommandAdapter;

template <class R, class... A>
struct CommandAdapter<R (*)(A...)> {
    using Fn = R (*)(A...);
    static constexpr int argc = sizeof...(A);
    static constexpr bool floatResult = std::is_same_v<R, float>;

    static std::string sigils() { return std::string{ArgTraits<A>::sigil...}; }

    // Releases the string arguments when the command returns or fails.
    struct StringArgs {
        const uint32_t* args;
        ~StringArgs() { release(args, std::index_sequence_for<A...>{}); }
        template <size_t... I>
        static void release(const uint32_t* args, std::index_sequence<I...>) {
            ((ArgTraits<A>::sigil == '$' ? kzStr::release(kzStr::fromHandle(args[I])) : void()), ...);
        }
    };

    template <size_t... I>
    static void invoke(Fn fn, CallFrame& f, std::index_sequence<I...>) {
        if constexpr (std::is_void_v<R>) {
            fn(ArgTraits<A>::get(f.args[I])...);
        } else {
            ResultTraits<R>::put(f, fn(ArgTraits<A>::get(f.args[I])...));
        }
    }

    static void thunk(const void* fn, CallFrame& f) {
        StringArgs guard{f.args};
        invoke(reinterpret_cast<Fn>(const_cast<void*>(fn)), f, std::index_sequence_for<A...>{});
    }
};

// Raw helpers take and give 32-bit values unchanged (or floats); they keep their
// own ownership rules.
template <class T>
struct RawCType;
template <>
struct RawCType<void> { static constexpr const char* name = "void"; };
template <>
struct RawCType<int> { static constexpr const char* name = "int"; };
template <>
struct RawCType<uint32_t> { static constexpr const char* name = "unsigned int"; };
template <>
struct RawCType<float> { static constexpr const char* name = "float"; };

template <class T>
struct RawArg {
    static_assert(sizeof(T) == 4, "raw helper arguments are 32-bit slots");
    static T get(uint32_t v) { return std::bit_cast<T>(v); }
};

template <class F>
struct RawAdapter;

template <class R, class... A>
struct RawAdapter<R (*)(A...)> {
    using Fn = R (*)(A...);
    static constexpr int argc = sizeof...(A);
    static constexpr bool floatResult = std::is_same_v<R, float>;
    static std::vector<std::string> ctypes() { return {RawCType<R>::name, RawCType<A>::name...}; }

    template <size_t... I>
    static void invoke(Fn fn, CallFrame& f, std::index_sequence<I...>) {
        if constexpr (std::is_void_v<R>) {
            fn(RawArg<A>::get(f.args[I])...);
        } else if constexpr (std::is_same_v<R, float>) {
            f.st0 = fn(RawArg<A>::get(f.args[I])...);
        } else {
            static_assert(sizeof(R) == 4, "raw helper results are 32-bit");
            f.eax = std::bit_cast<uint32_t>(fn(RawArg<A>::get(f.args[I])...));
        }
    }
    static void thunk(const void* fn, CallFrame& f) {
        invoke(reinterpret_cast<Fn>(const_cast<void*>(fn)), f, std::index_sequence_for<A...>{});
    }
};

// ---- the registry ----

// Orders declaration texts by their characters, so a look-up finds an entry by
// its text whatever string holds it.
struct DeclarationLess {
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

class Registry {
public:
    static Registry& get();

    // Adds or replaces the entry of this declaration text. The stub of a
    // declaration is made once and kept for the process.
    void add(const char* decl, uint32_t address) { entries_.insert_or_assign(intern(decl), address); }
    uint32_t stubFor(const char* decl, CommandThunk thunk, const void* fn, int argc, bool floatResult);

    // Entries by declaration text. The keys are the registry's own copies of
    // the texts, kept for the process, so a host may hold on to one.
    const std::map<const char*, uint32_t, DeclarationLess>& entries() const { return entries_; }
    bool empty() const { return entries_.empty(); }
    void clear() { entries_.clear(); }
    // Runs every module's link operation in table order, then any extra link
    // operations a host added (test hosts register probe commands this way).
    // The table is kept, so a registry emptied by the symbol enumeration can be
    // filled again the same way.
    void fill(const std::vector<CommandModule>& modules);
    void refill();
    void addExtraLink(void (*link)()) { extraLinks_.push_back(link); }
    // The address registered for this declaration text, or -1.
    int32_t value(const char* decl) const;

    // C types of a raw helper (result first), for the generated module header.
    void setHelperTypes(const char* decl, std::vector<std::string> types) {
        helperTypes_.insert_or_assign(intern(decl), std::move(types));
    }
    const std::vector<std::string>* helperTypes(const char* decl) const {
        auto it = helperTypes_.find(decl);
        return it == helperTypes_.end() ? nullptr : &it->second;
    }

private:
    const char* intern(const char* decl) { return texts_.emplace(decl).first->c_str(); }

    std::set<std::string> texts_;  // every declaration text ever registered
    std::map<const char*, uint32_t, DeclarationLess> entries_;
    std::map<std::pair<const char*, const void*>, uint32_t> stubs_;
    std::map<const char*, std::vector<std::string>, DeclarationLess> helperTypes_;
    std::vector<void (*)()> extraLinks_;
    std::vector<CommandModule> modules_;
};

void checkSignature(const char* decl, char result, const std::string& params);

// Registers a typed command; throws std::invalid_argument if the C++ signature
// disagrees with the declaration's sigils.
template <class R, class... A>
void registerCommand(const char* decl, R (*fn)(A...)) {
    using Ad = CommandAdapter<R (*)(A...)>;
    checkSignature(decl, ResultTraits<R>::sigil, Ad::sigils());
    Registry& r = Registry::get();
    r.add(decl, r.stubFor(decl, &Ad::thunk, reinterpret_cast<const void*>(fn), Ad::argc, Ad::floatResult));
}

// Registers an internal helper ("_kz..."): arguments pass as raw 32-bit values.
template <class R, class... A>
void registerRaw(const char* decl, R (*fn)(A...)) {
    using Ad = RawAdapter<R (*)(A...)>;
    if (!parseDeclaration(decl).helper) throw std::invalid_argument(std::string("not a helper name: ") + decl);
    Registry& r = Registry::get();
    r.setHelperTypes(decl, Ad::ctypes());
    r.add(decl, r.stubFor(decl, &Ad::thunk, reinterpret_cast<const void*>(fn), Ad::argc, Ad::floatResult));
}

// The same, naming the C types that the generated module header shows (result
// first, then each argument), e.g. {"kzStr*", "kzStr*", "kzStr*"}.
template <class R, class... A>
void registerRaw(const char* decl, R (*fn)(A...), std::initializer_list<const char*> ctypes) {
    if (ctypes.size() != sizeof...(A) + 1) throw std::invalid_argument(std::string("C types do not fit ") + decl);
    registerRaw(decl, fn);
    Registry::get().setHelperTypes(decl, std::vector<std::string>(ctypes.begin(), ctypes.end()));
}

// Registers a data entry: the value is the address of a static record.
inline void registerData(const char* decl, uint32_t address) { Registry::get().add(decl, address); }

}  // namespace vantor
