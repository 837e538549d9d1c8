// Reading and writing the module resource of a Windows executable.
#include "startup/pe_resource.h"

#include <cstring>
#include <optional>

namespace vantor {

namespace {

constexpr uint32_t kSubdirectory = 0x80000000u;

// Little-endian reads that fail instead of reading past the file.
struct FileBytes {
    const std::vector<uint8_t>& b;

    bool has(uint64_t at, uint64_t length) const { return at <= b.size() && length <= b.size() - at; }
    std::optional<uint32_t> u16(uint64_t at) const {
        if (!has(at, 2)) return std::nullopt;
        return static_cast<uint32_t>(b[at] | b[at + 1] << 8);
    }
    std::optional<uint32_t> u32(uint64_t at) const {
        if (!has(at, 4)) return std::nullopt;
        return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
               static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
    }
};

struct Section {
    uint32_t address, rawSize, rawOffset;
};

// The resource directory of one executable: its sections, to turn addresses
// into file offsets, and where the directory starts and how long it says it is.
class Resources {
public:
    Resources(const FileBytes& file, std::vector<Section> sections, uint32_t address, uint32_t size)
        : file_(file), sections_(std::move(sections)), address_(address), size_(size) {}

    // The file offset of `length` bytes at image address `address`, when
    // they lie wholly in one section's data and in the file.
    std::optional<uint64_t> offset(uint64_t address, uint64_t length) const {
        for (const Section& s : sections_) {
            if (address < s.address) continue;
            const uint64_t into = address - s.address;
            if (into > s.rawSize || length > s.rawSize - into) continue;
            const uint64_t at = s.rawOffset + into;
            if (file_.has(at, length)) return at;
        }
        return std::nullopt;
    }

    // The entry of the directory at `dir` (an offset into the resource
    // directory) with integer identifier `id`, or its first entry when `id`
    // is empty; the value is the entry's data offset word.
    std::optional<uint32_t> entry(uint32_t dir, std::optional<uint32_t> id) const {
        const std::optional<uint64_t> header = at(dir, 16);
        if (!header) return std::nullopt;
        const uint32_t named = *file_.u16(*header + 12), ids = *file_.u16(*header + 14);
        const uint32_t count = named + ids;
        const std::optional<uint64_t> list = at(static_cast<uint64_t>(dir) + 16, count * 8ull);
        if (!list || count == 0) return std::nullopt;
        if (!id) return file_.u32(*list + 4);
        // Named entries come first; identifiers follow them.
        for (uint32_t i = named; i < count; ++i)
            if (*file_.u32(*list + i * 8ull) == *id) return file_.u32(*list + i * 8ull + 4);
        return std::nullopt;
    }

    // The file offset of `length` bytes at `into` the resource directory.
    std::optional<uint64_t> at(uint64_t into, uint64_t length) const {
        if (into > size_ || length > size_ - into) return std::nullopt;
        return offset(address_ + into, length);
    }

private:
    const FileBytes& file_;
    std::vector<Section> sections_;
    uint64_t address_;
    uint64_t size_;
};

void put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t alignUp(uint32_t v, uint32_t to) { return (v + to - 1) / to * to; }

}  // namespace

PeModule readPeModule(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& out) {
    out.clear();
    const FileBytes file{bytes};
    if (bytes.size() < 64 || bytes[0] != 'M' || bytes[1] != 'Z') return PeModule::NotPe;
    const uint64_t pe = *file.u32(0x3C);
    if (!file.has(pe, 24) || std::memcmp(bytes.data() + pe, "PE\0\0", 4) != 0) return PeModule::NotPe;

    const uint64_t coff = pe + 4;
    const uint32_t sectionCount = *file.u16(coff + 2), optionalSize = *file.u16(coff + 16);
    const uint64_t optional = coff + 20;
    if (!file.has(optional, optionalSize)) return PeModule::Missing;
    // The data directories follow the fields whose widths differ between
    // the 32- and 64-bit headers; the resource directory is the third.
    const std::optional<uint32_t> magic = file.u16(optional);
    uint32_t countAt, directoriesAt;
    if (magic == 0x10Bu) {
        countAt = 92, directoriesAt = 96;
    } else if (magic == 0x20Bu) {
        countAt = 108, directoriesAt = 112;
    } else {
        return PeModule::Missing;
    }
    if (optionalSize < directoriesAt + 3 * 8 || *file.u32(optional + countAt) < 3) return PeModule::Missing;
    const uint32_t address = *file.u32(optional + directoriesAt + 16);
    const uint32_t size = *file.u32(optional + directoriesAt + 20);
    if (address == 0 || size < 16) return PeModule::Missing;

    const uint64_t table = optional + optionalSize;
    if (!file.has(table, sectionCount * 40ull)) return PeModule::Missing;
    std::vector<Section> sections;
    for (uint32_t i = 0; i < sectionCount; ++i) {
        const uint64_t s = table + i * 40ull;
        sections.push_back({*file.u32(s + 12), *file.u32(s + 16), *file.u32(s + 20)});
    }
    const Resources resources(file, std::move(sections), address, size);

    // Type, then name, each a subdirectory; the first language's entry is
    // the data entry. Every level is a fixed step, so a directory that points
    // back at itself ends the walk rather than looping.
    const std::optional<uint32_t> type = resources.entry(0, kModuleResourceType);
    if (!type || !(*type & kSubdirectory)) return PeModule::Missing;
    const std::optional<uint32_t> name = resources.entry(*type & ~kSubdirectory, kModuleResourceId);
    if (!name || !(*name & kSubdirectory)) return PeModule::Missing;
    const std::optional<uint32_t> language = resources.entry(*name & ~kSubdirectory, std::nullopt);
    if (!language || (*language & kSubdirectory)) return PeModule::Missing;
    const std::optional<uint64_t> dataEntry = resources.at(*language, 16);
    if (!dataEntry) return PeModule::Missing;
    const uint32_t dataAddress = *file.u32(*dataEntry), dataSize = *file.u32(*dataEntry + 4);
    const std::optional<uint64_t> data = resources.offset(dataAddress, dataSize);
    if (!data || dataSize == 0) return PeModule::Missing;
    out.assign(bytes.begin() + static_cast<ptrdiff_t>(*data), bytes.begin() + static_cast<ptrdiff_t>(*data + dataSize));
    return PeModule::Found;
}

std::vector<uint8_t> writePeModule(const std::vector<uint8_t>& module) {
    // Headers in the first 0x200 bytes; the one section, ".rsrc", at image
    // address 0x1000 and file offset 0x200: three one-entry directories
    // (type, name, language), the data entry, then the module.
    constexpr uint32_t kHeaders = 0x200, kSectionAddress = 0x1000, kDataAt = 0x58;
    const uint32_t sectionSize = kDataAt + static_cast<uint32_t>(module.size());
    const uint32_t rawSize = alignUp(sectionSize, 0x200);
    std::vector<uint8_t> b(kHeaders + rawSize, 0);

    b[0] = 'M', b[1] = 'Z';
    put32(b, 0x3C, 0x40);
    std::memcpy(&b[0x40], "PE\0\0", 4);
    const size_t coff = 0x44, optional = coff + 20;
    put16(b, coff, 0x14C);            // i386
    put16(b, coff + 2, 1);            // sections
    put16(b, coff + 16, 224);         // optional header size
    put16(b, coff + 18, 0x0102);      // executable, 32-bit
    put16(b, optional, 0x10B);        // 32-bit optional header
    put32(b, optional + 28, 0x400000);  // image base
    put32(b, optional + 32, 0x1000);    // section alignment
    put32(b, optional + 36, 0x200);     // file alignment
    put16(b, optional + 40, 4);         // operating system version 4.0
    put16(b, optional + 48, 4);         // subsystem version 4.0
    put32(b, optional + 56, kSectionAddress + alignUp(sectionSize, 0x1000));  // image size
    put32(b, optional + 60, kHeaders);
    put16(b, optional + 68, 2);         // graphical subsystem
    put32(b, optional + 72, 0x100000), put32(b, optional + 76, 0x1000);  // stack
    put32(b, optional + 80, 0x100000), put32(b, optional + 84, 0x1000);  // heap
    put32(b, optional + 92, 16);        // data directories
    put32(b, optional + 96 + 2 * 8, kSectionAddress);
    put32(b, optional + 96 + 2 * 8 + 4, sectionSize);

    const size_t section = optional + 224;
    std::memcpy(&b[section], ".rsrc", 5);
    put32(b, section + 8, sectionSize);
    put32(b, section + 12, kSectionAddress);
    put32(b, section + 16, rawSize);
    put32(b, section + 20, kHeaders);
    put32(b, section + 36, 0x40000040);  // initialised data, readable

    const size_t r = kHeaders;
    auto directory = [&](size_t at, uint32_t id, uint32_t value) {
        put16(b, r + at + 14, 1);  // one identifier entry
        put32(b, r + at + 16, id);
        put32(b, r + at + 20, value);
    };
    directory(0x00, kModuleResourceType, kSubdirectory | 0x18);
    directory(0x18, kModuleResourceId, kSubdirectory | 0x30);
    directory(0x30, 0x409, 0x48);
    put32(b, r + 0x48, kSectionAddress + kDataAt);
    put32(b, r + 0x4C, static_cast<uint32_t>(module.size()));
    std::copy(module.begin(), module.end(), b.begin() + static_cast<ptrdiff_t>(r + kDataAt));
    return b;
}

}  // namespace vantor
