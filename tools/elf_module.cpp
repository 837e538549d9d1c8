// Converts an i386 relocatable ELF object into a program module: section layout,
// symbol export, and relocation-to-fixup translation. Every read from the input
// is bounds-checked, so a damaged object ends in ModuleConversionError.
#include "tools/elf_module.h"

#include <elf.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>

namespace vantor {

namespace {

// Marked noreturn, so callers such as findMain may end on a fail call without a return statement.
[[noreturn]] void fail(const std::string& message) { throw ModuleConversionError(message); }

// Formats offsets for error messages, for example 16 becomes "0x10".
std::string hex(uint64_t v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "0x%llx", static_cast<unsigned long long>(v));
    return buf;
}

// With start position 0, rfind can only match at the beginning, so ".init_array.5" starts with
// ".init_array".
bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Used only to choose wording in error messages; every thread-local type is rejected anyway.
bool isThreadLocalRelocation(uint32_t type) {
    return (type >= R_386_TLS_TPOFF && type <= R_386_TLS_LDM) ||
           (type >= R_386_TLS_GD_32 && type <= R_386_TLS_TPOFF32) ||
           (type >= R_386_TLS_GOTDESC && type <= R_386_TLS_DESC);
}

// Gives a readable name for the unsupported-relocation error; types missing from the table get a
// numeric description.
std::string relocationTypeName(uint32_t type) {
    static const std::map<uint32_t, const char*> names = {
        {R_386_NONE, "R_386_NONE"},         {R_386_32, "R_386_32"},
        {R_386_PC32, "R_386_PC32"},         {R_386_GOT32, "R_386_GOT32"},
        {R_386_PLT32, "R_386_PLT32"},       {R_386_COPY, "R_386_COPY"},
        {R_386_GLOB_DAT, "R_386_GLOB_DAT"}, {R_386_JMP_SLOT, "R_386_JMP_SLOT"},
        {R_386_RELATIVE, "R_386_RELATIVE"}, {R_386_GOTOFF, "R_386_GOTOFF"},
        {R_386_GOTPC, "R_386_GOTPC"},       {R_386_16, "R_386_16"},
        {R_386_PC16, "R_386_PC16"},         {R_386_8, "R_386_8"},
        {R_386_PC8, "R_386_PC8"},           {R_386_GOT32X, "R_386_GOT32X"},
        {R_386_IRELATIVE, "R_386_IRELATIVE"},
    };
    auto it = names.find(type);
    if (it != names.end()) return it->second;
    if (isThreadLocalRelocation(type)) return "thread-local R_386 type " + std::to_string(type);
    return "R_386 type " + std::to_string(type);
}

// Returns a suffix appended after the type name in the unsupported-relocation error, or an empty
// string when there is no advice to give.
std::string relocationHint(uint32_t type) {
    switch (type) {
        case R_386_GOT32: case R_386_GOT32X: case R_386_GOTOFF: case R_386_GOTPC:
        case R_386_COPY: case R_386_GLOB_DAT: case R_386_JMP_SLOT: case R_386_RELATIVE:
        case R_386_IRELATIVE:
            return "; position-independent code is not supported, compile with -fno-pic -fno-pie";
        case R_386_16: case R_386_PC16: case R_386_8: case R_386_PC8:
            return "; only 32-bit address fields can be fixed up";
        default:
            return isThreadLocalRelocation(type) ? "; thread-local storage is not supported in modules" : "";
    }
}

// Bounds-checked view of the input. Structures are copied out with memcpy; the
// host is little-endian like the objects it reads.
class ElfFile {
public:
    // The identification bytes are checked before the header is read, and the class and byte order
    // are checked before the 32-bit header layout is trusted. Sections of type NOBITS or NULL
    // occupy no file bytes, so only the others must fit inside the file; the sum is taken in 64
    // bits so it cannot wrap.
    explicit ElfFile(const std::vector<uint8_t>& bytes) : bytes_(bytes) {
        if (bytes.size() < EI_NIDENT || std::memcmp(bytes.data(), ELFMAG, SELFMAG) != 0)
            fail("not an ELF file");
        if (bytes[EI_CLASS] == ELFCLASS64)
            fail("is a 64-bit ELF object; modules are built from i386 objects (gcc -m32)");
        if (bytes[EI_CLASS] != ELFCLASS32) fail("not a 32-bit ELF object");
        if (bytes[EI_DATA] != ELFDATA2LSB) fail("not a little-endian ELF object");
        header_ = read<Elf32_Ehdr>(0, "ELF header");
        if (header_.e_machine != EM_386)
            fail("not an i386 object (ELF machine " + std::to_string(header_.e_machine) + "); compile with gcc -m32");
        if (header_.e_type != ET_REL)
            fail("not a relocatable object (ELF type " + std::to_string(header_.e_type) +
                 "); pass the output of `ld -r`, not a linked program");
        if (header_.e_shoff == 0 || header_.e_shnum == 0)
            fail("the object has no section table (or uses extended section numbering)");
        if (header_.e_shentsize != sizeof(Elf32_Shdr)) fail("unexpected section header size");
        for (uint32_t i = 0; i < header_.e_shnum; ++i)
            sections_.push_back(read<Elf32_Shdr>(uint64_t(header_.e_shoff) + uint64_t(i) * sizeof(Elf32_Shdr),
                                                 "section table"));
        if (header_.e_shstrndx == SHN_UNDEF || header_.e_shstrndx >= sections_.size())
            fail("the section name table index is invalid");
        for (uint32_t i = 0; i < sections_.size(); ++i) {
            const Elf32_Shdr& s = sections_[i];
            if (s.sh_type != SHT_NOBITS && s.sh_type != SHT_NULL &&
                uint64_t(s.sh_offset) + s.sh_size > bytes_.size())
                fail("section " + std::to_string(i) + " lies outside the file");
        }
    }

    template <class T>
    T read(uint64_t offset, const char* what) const {
        // Testing offset > size first keeps size - offset from underflowing. With 100 bytes,
        // offset 96 and an 8-byte T, only 4 bytes remain, so the read fails.
        if (offset > bytes_.size() || bytes_.size() - offset < sizeof(T))
            fail(std::string("truncated ") + what + " at file offset " + hex(offset));
        T value;
        std::memcpy(&value, bytes_.data() + offset, sizeof(T));
        return value;
    }

    uint32_t sectionCount() const { return static_cast<uint32_t>(sections_.size()); }
    const Elf32_Shdr& section(uint32_t index) const { return sections_.at(index); }

    // The section's file contents (sections were checked to lie inside the file).
    const uint8_t* sectionData(uint32_t index) const { return bytes_.data() + sections_.at(index).sh_offset; }

    // A NUL-terminated string at `offset` inside string table `tableIndex`.
    std::string stringAt(uint32_t tableIndex, uint32_t offset) const {
        if (tableIndex == SHN_UNDEF || tableIndex >= sections_.size() || sections_[tableIndex].sh_type != SHT_STRTAB)
            fail("a string table reference is invalid");
        const Elf32_Shdr& table = sections_[tableIndex];
        // memchr is limited to the bytes left in the table, so a name missing its terminator fails
        // instead of running past the table.
        if (offset >= table.sh_size) fail("a name lies outside its string table");
        const char* begin = reinterpret_cast<const char*>(sectionData(tableIndex)) + offset;
        const void* end = std::memchr(begin, 0, table.sh_size - offset);
        if (!end) fail("a name in the string table is not terminated");
        return std::string(begin, static_cast<const char*>(end));
    }

    std::string sectionName(uint32_t index) const {
        return stringAt(header_.e_shstrndx, sections_.at(index).sh_name);
    }

private:
    // A reference, not a copy: the caller's vector must outlive this object and the Converter that
    // holds it.
    const std::vector<uint8_t>& bytes_;
    Elf32_Ehdr header_{};
    std::vector<Elf32_Shdr> sections_;
};

// One decoded symbol table entry; its index in symbols_ equals its ELF symbol index.
struct Symbol {
    std::string name;
    uint32_t value = 0;
    uint16_t section = SHN_UNDEF;
    unsigned char bind = STB_LOCAL;
    unsigned char type = STT_NOTYPE;

    // Weak and unique symbols count as global, so they are exported and reserve their names like
    // ordinary globals.
    bool isGlobal() const { return bind == STB_GLOBAL || bind == STB_WEAK || bind == STB_GNU_UNIQUE; }
    // Excludes undefined symbols and every reserved index from SHN_LORESERVE up, such as SHN_ABS,
    // SHN_COMMON and SHN_XINDEX.
    bool isDefinedInSection() const { return section != SHN_UNDEF && section < SHN_LORESERVE; }
};

class Converter {
public:
    explicit Converter(const std::vector<uint8_t>& bytes) : elf_(bytes) {}

    // The order matters. checkSections finds symtab_ for readSymbols, findMain sets mainOffset_
    // for layOut, and layOut fills sectionOffset_ for export and relocation. The empty records
    // come last so they are placed after all loaded sections and can see every name defined so
    // far. A stable sort keeps fixups that share an offset in the order they were found.
    ModuleFile run() {
        checkSections();
        readSymbols();
        uint32_t mainSection = findMain();
        layOut(mainSection);
        exportSymbols();
        translateRelocations();
        addEmptyRecordIfMissing("__DATA");
        addEmptyRecordIfMissing("__LIBS");
        auto byOffset = [](const ModuleEntry& a, const ModuleEntry& b) { return a.offset < b.offset; };
        std::stable_sort(module_.relativeFixups.begin(), module_.relativeFixups.end(), byOffset);
        std::stable_sort(module_.absoluteFixups.begin(), module_.absoluteFixups.end(), byOffset);
        return std::move(module_);
    }

private:
    // Sections that go into the code block. Notes and unwind tables are
    // allocated in ELF terms but nothing in a module reads them.
    bool isLoaded(uint32_t index) const {
        const Elf32_Shdr& s = elf_.section(index);
        // The name is looked up on every call, because a section counts as unloaded by its name as
        // well as by its flags and type.
        return (s.sh_flags & SHF_ALLOC) && s.sh_type != SHT_NOTE && elf_.sectionName(index) != ".eh_frame";
    }

    void checkSections() {
        // Starts at 1 to skip the null section. Forbidden sections are caught either by type or by
        // name prefix, so either one is enough to reject them.
        for (uint32_t i = 1; i < elf_.sectionCount(); ++i) {
            const Elf32_Shdr& s = elf_.section(i);
            std::string name = elf_.sectionName(i);
            if (s.sh_type == SHT_RELA)
                fail("section " + name + " holds RELA relocations; i386 objects use REL relocations");
            if (s.sh_type == SHT_INIT_ARRAY || s.sh_type == SHT_FINI_ARRAY || s.sh_type == SHT_PREINIT_ARRAY ||
                startsWith(name, ".init_array") || startsWith(name, ".fini_array") ||
                startsWith(name, ".preinit_array") || startsWith(name, ".ctors") || startsWith(name, ".dtors"))
                fail("section " + name + ": static constructors and destructors are not supported in modules");
            if ((s.sh_flags & SHF_TLS) || startsWith(name, ".tdata") || startsWith(name, ".tbss"))
                fail("section " + name + ": thread-local storage is not supported in modules");
            if (s.sh_type == SHT_SYMTAB) {
                // Only one symbol table is accepted, because every relocation section must link to
                // it.
                if (symtab_ != 0) fail("the object has more than one symbol table");
                symtab_ = i;
            }
        }
        if (symtab_ == 0) fail("the object has no symbol table");
    }

    void readSymbols() {
        const Elf32_Shdr& table = elf_.section(symtab_);
        // The entry size must match exactly and the table must hold whole entries, so the count
        // computed next is exact.
        if (table.sh_entsize != sizeof(Elf32_Sym) || table.sh_size % sizeof(Elf32_Sym) != 0)
            fail("the symbol table has an unexpected entry size");
        uint32_t count = table.sh_size / sizeof(Elf32_Sym);
        for (uint32_t i = 0; i < count; ++i) {
            Elf32_Sym raw = elf_.read<Elf32_Sym>(uint64_t(table.sh_offset) + uint64_t(i) * sizeof(Elf32_Sym),
                                                 "symbol table");
            Symbol sym;
            sym.name = raw.st_name ? elf_.stringAt(table.sh_link, raw.st_name) : std::string();
            sym.value = raw.st_value;
            sym.section = raw.st_shndx;
            sym.bind = ELF32_ST_BIND(raw.st_info);
            sym.type = ELF32_ST_TYPE(raw.st_info);
            // Entry 0 is ELF's null symbol; it is kept so indices line up but is not checked.
            if (i > 0) checkSymbol(sym);
            // Undefined globals are reserved too, so a synthetic name never collides with an
            // import.
            if (sym.isGlobal()) reservedNames_.insert(sym.name);
            symbols_.push_back(std::move(sym));
        }
    }

    void checkSymbol(const Symbol& sym) const {
        if (sym.section == SHN_COMMON)
            fail("symbol " + sym.name + " is a common symbol; compile with -fno-common");
        if (sym.type == STT_TLS) fail("symbol " + sym.name + " is thread-local; modules have no thread-local storage");
        if (sym.type == STT_GNU_IFUNC) fail("symbol " + sym.name + " is an indirect function, which modules cannot use");
        if (sym.section == SHN_XINDEX) fail("extended section indices are not supported");
        if (sym.isDefinedInSection()) {
            if (sym.section >= elf_.sectionCount())
                fail("symbol " + sym.name + " refers to a section that does not exist");
            const Elf32_Shdr& s = elf_.section(sym.section);
            // A value equal to the section size is allowed, as for a label at the section's end.
            // Section symbols skip this check.
            if (sym.type != STT_SECTION && sym.value > s.sh_size)
                fail("symbol " + sym.name + " lies outside its section " + elf_.sectionName(sym.section));
        }
        if (sym.isGlobal() && sym.name.empty()) fail("a global symbol has no name");
    }

    // The section defining __MAIN; mainOffset_ is where __MAIN stands in it.
    uint32_t findMain() {
        // Undefined references to __MAIN are skipped and the first definition wins. A second
        // global definition is later rejected by define during export.
        for (const Symbol& sym : symbols_) {
            if (sym.name != "__MAIN" || sym.section == SHN_UNDEF) continue;
            if (!sym.isGlobal()) fail("__MAIN must not be static");
            if (!sym.isDefinedInSection() || !isLoaded(sym.section))
                fail("__MAIN is not defined in a loaded section");
            mainOffset_ = sym.value;
            return sym.section;
        }
        fail("missing __MAIN: the module's entry point `void __MAIN(void)` is not defined");
    }

    // Places the section holding __MAIN first, then every other loaded section
    // in section-table order, each at its own alignment. The loader enters the
    // module at byte 0, so when __MAIN does not start its section (helpers
    // written above it in the same file) the block starts with a jump to it.
    void layOut(uint32_t mainSection) {
        // Every section starts as kNotLoaded; only the sections in order get real offsets.
        sectionOffset_.assign(elf_.sectionCount(), kNotLoaded);
        std::vector<uint32_t> order{mainSection};
        for (uint32_t i = 1; i < elf_.sectionCount(); ++i)
            if (i != mainSection && isLoaded(i)) order.push_back(i);

        // When __MAIN is not at the start of its section, 5 bytes are reserved for the entry jump;
        // the main section then starts at the next aligned offset after them.
        uint64_t cursor = mainOffset_ == 0 ? 0 : kEntryJumpSize;
        for (uint32_t index : order) {
            const Elf32_Shdr& s = elf_.section(index);
            uint64_t align = s.sh_addralign ? s.sh_addralign : 1;
            // Alignment must be a power of two no larger than 4096; 0 in ELF means no constraint
            // and is treated as 1.
            if ((align & (align - 1)) != 0 || align > 4096)
                fail("section " + elf_.sectionName(index) + " has an unsupported alignment " + std::to_string(align));
            // Rounds up to the alignment. For example, cursor 5 with alignment 16 gives (5+15)&~15
            // = 16.
            cursor = (cursor + align - 1) & ~(align - 1);
            sectionOffset_[index] = static_cast<uint32_t>(cursor);
            cursor += s.sh_size;
            // Checked after each section in 64 bits, so a huge sh_size cannot wrap the cursor.
            if (cursor > kMaxCodeBlockSize)
                fail("the code block would exceed " + std::to_string(kMaxCodeBlockSize >> 20) + " MiB");
        }

        // The block starts as zeros, so zero-filled sections and alignment gaps need no copying.
        module_.code.assign(cursor, 0);
        for (uint32_t index : order) {
            const Elf32_Shdr& s = elf_.section(index);
            if (s.sh_type != SHT_NOBITS && s.sh_size > 0)
                std::memcpy(module_.code.data() + sectionOffset_[index], elf_.sectionData(index), s.sh_size);
        }
        if (mainOffset_ != 0) {
            // jmp rel32: both ends are in the block, so no fixup is needed.
            uint32_t displacement = sectionOffset_[mainSection] + mainOffset_ - kEntryJumpSize;
            module_.code[0] = 0xe9;
            // memcpy writes the host's little-endian order, which matches i386.
            std::memcpy(module_.code.data() + 1, &displacement, 4);
        }
    }

    // Every name in the module goes through here, so a clash between exported, synthetic and
    // record names is rejected the same way.
    void define(const std::string& name, uint32_t offset) {
        if (!definedNames_.insert(name).second) fail("symbol " + name + " is defined more than once");
        module_.symbols.push_back({name, static_cast<int32_t>(offset)});
    }

    // __MAIN is exported at byte 0, the entry, which is either __MAIN itself or
    // the jump to it.
    void exportSymbols() {
        // Only globals defined in loaded sections are exported by name. Locals reach the module
        // only through synthetic names created for relocations.
        for (const Symbol& sym : symbols_)
            if (sym.isGlobal() && sym.isDefinedInSection() && isLoaded(sym.section))
                define(sym.name, sym.name == "__MAIN" ? 0 : sectionOffset_[sym.section] + sym.value);
    }

    // The synthetic name for a code block offset: _1, _2, ... in order of first
    // use, skipping any name the object itself uses for a global symbol.
    std::string syntheticName(uint32_t offset) {
        // One name per offset, so many relocations to the same place share it. If the object has a
        // global _1, the first synthetic name becomes _2.
        auto it = syntheticByOffset_.find(offset);
        if (it != syntheticByOffset_.end()) return it->second;
        std::string name;
        do {
            name = "_" + std::to_string(++syntheticCounter_);
        } while (reservedNames_.count(name));
        syntheticByOffset_.emplace(offset, name);
        define(name, offset);
        return name;
    }

    // The fixup name for a relocation against `sym`.
    std::string targetName(const Symbol& sym, const std::string& where) {
        // The cases are decided in this order: absolute symbols fail, undefined globals become
        // imports by name, undefined locals fail, symbols in unloaded sections fail, defined
        // globals keep their name, and locals get a synthetic name.
        std::string label = sym.type == STT_SECTION ? "section symbol" : "symbol " + sym.name;
        if (sym.section == SHN_ABS) fail(where + ": relocation against absolute " + label + " is not supported");
        if (sym.isGlobal() && sym.section == SHN_UNDEF) return sym.name;
        if (!sym.isDefinedInSection()) fail(where + ": relocation against undefined local " + label);
        if (!isLoaded(sym.section))
            fail(where + ": relocation against " + label + " in section " + elf_.sectionName(sym.section) +
                 ", which is not loaded");
        if (sym.isGlobal()) return sym.name;
        // A section symbol stands for its section's start; the in-place addend
        // already holds the distance from there.
        uint32_t offset = sectionOffset_[sym.section] + (sym.type == STT_SECTION ? 0 : sym.value);
        return syntheticName(offset);
    }

    void translateRelocations() {
        for (uint32_t i = 1; i < elf_.sectionCount(); ++i) {
            const Elf32_Shdr& rel = elf_.section(i);
            if (rel.sh_type != SHT_REL) continue;
            std::string relName = elf_.sectionName(i);
            if (rel.sh_info == 0 || rel.sh_info >= elf_.sectionCount())
                fail("relocation section " + relName + " names no valid target section");
            // This skip comes before the symbol table check, so relocations for debug sections are
            // never examined.
            if (!isLoaded(rel.sh_info)) continue;  // debug info and the like
            if (rel.sh_link != symtab_) fail("relocation section " + relName + " does not use the symbol table");
            if (rel.sh_entsize != sizeof(Elf32_Rel) || rel.sh_size % sizeof(Elf32_Rel) != 0)
                fail("relocation section " + relName + " has an unexpected entry size");

            uint32_t target = rel.sh_info;
            const Elf32_Shdr& targetSection = elf_.section(target);
            std::string targetSectionName = elf_.sectionName(target);
            for (uint32_t k = 0; k < rel.sh_size / sizeof(Elf32_Rel); ++k) {
                Elf32_Rel r = elf_.read<Elf32_Rel>(uint64_t(rel.sh_offset) + uint64_t(k) * sizeof(Elf32_Rel),
                                                   "relocation");
                uint32_t type = ELF32_R_TYPE(r.r_info);
                uint32_t symIndex = ELF32_R_SYM(r.r_info);
                std::string where = targetSectionName + "+" + hex(r.r_offset);
                // R_386_NONE patches nothing and is dropped.
                if (type == R_386_NONE) continue;
                // PLT32 is handled the same as PC32: a relative fixup against the named symbol.
                bool relative = type == R_386_PC32 || type == R_386_PLT32;
                if (!relative && type != R_386_32)
                    fail(where + ": unsupported relocation " + relocationTypeName(type) + relocationHint(type));
                if (targetSection.sh_type == SHT_NOBITS)
                    fail(where + ": relocation in zero-filled section " + targetSectionName);
                // The field is 4 bytes wide; subtracting avoids overflow. With a section size of
                // 10 and r_offset 8, only 2 bytes remain, so it fails.
                if (r.r_offset > targetSection.sh_size || targetSection.sh_size - r.r_offset < 4)
                    fail(where + ": the fixup field lies outside its section (and so outside its place in the code block)");
                // Index 0 is the null symbol, and anything past the table has no entry in
                // symbols_.
                if (symIndex == 0 || symIndex >= symbols_.size())
                    fail(where + ": relocation has no valid symbol");

                // The offset is the field's position in the code block. REL relocations keep the
                // addend in the copied section bytes, so the entry carries only a name and a
                // place.
                ModuleEntry fixup{targetName(symbols_[symIndex], where),
                                  static_cast<int32_t>(sectionOffset_[target] + r.r_offset)};
                (relative ? module_.relativeFixups : module_.absoluteFixups).push_back(std::move(fixup));
            }
        }
    }

    // An empty data list or import list is a record whose first word is 0.
    void addEmptyRecordIfMissing(const char* name) {
        // If the object defines the name itself, its own definition stands. Otherwise 16 zero
        // bytes are appended at the next 4-byte boundary; code of size 0x13 puts the record at
        // 0x14 and grows the block to 0x24.
        if (definedNames_.count(name)) return;
        size_t offset = (module_.code.size() + 3) & ~size_t(3);
        module_.code.resize(offset + 16, 0);
        define(name, static_cast<uint32_t>(offset));
    }

    // Marks sections that have no place in the code block.
    static constexpr uint32_t kNotLoaded = 0xffffffffu;
    // One 0xe9 opcode byte plus a 4-byte displacement.
    static constexpr uint32_t kEntryJumpSize = 5;

    ElfFile elf_;
    uint32_t symtab_ = 0;
    uint32_t mainOffset_ = 0;  // of __MAIN within its section
    std::vector<Symbol> symbols_;
    std::vector<uint32_t> sectionOffset_;
    std::set<std::string> reservedNames_;   // global names in the object
    std::set<std::string> definedNames_;    // names the module defines so far
    // Gives the synthetic name already chosen for each code block offset.
    std::map<uint32_t, std::string> syntheticByOffset_;
    int syntheticCounter_ = 0;
    ModuleFile module_;
};

}  // namespace

// The temporary Converter's ElfFile refers to elf, which lives until the call returns.
ModuleFile convertElfObject(const std::vector<uint8_t>& elf) { return Converter(elf).run(); }

}  // namespace vantor
