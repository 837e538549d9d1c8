// FreeImage decodes; the alpha rule of the canvas flags is applied to the 32-bit
// pixels before they are copied (stretched, converted) into the canvas.
#include "gx/imagefile.h"

#include <FreeImage.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <mutex>

#include "core/path.h"
#include "gx/canvas.h"

namespace vantor {

namespace {

// Set when the decoder complains while this thread loads a file: a decoder
// that meets a cut-off file often still hands back a half-filled picture.
thread_local bool decoderComplained = false;

void initialise() {
    static std::once_flag once;
    std::call_once(once, [] {
        FreeImage_Initialise(FALSE);
        FreeImage_SetOutputMessage([](FREE_IMAGE_FORMAT, const char*) { decoderComplained = true; });
    });
}

// Reads the file's bytes and notes a read that came up short: the file ended
// before the picture did. (The JPEG decoder reads in blocks and is told by the
// complaint instead.)
struct Source {
    const std::vector<uint8_t>& bytes;
    size_t at = 0;
    bool shortRead = false;
};

unsigned DLL_CALLCONV readSource(void* buffer, unsigned size, unsigned count, fi_handle handle) {
    auto* source = static_cast<Source*>(handle);
    if (size == 0) return 0;
    size_t left = source->at < source->bytes.size() ? source->bytes.size() - source->at : 0;
    size_t got = std::min(left, static_cast<size_t>(size) * count);
    if (got) std::memcpy(buffer, source->bytes.data() + source->at, got);
    source->at += got;
    if (got / size < count) source->shortRead = true;
    return static_cast<unsigned>(got / size);
}
unsigned DLL_CALLCONV writeSource(void*, unsigned, unsigned, fi_handle) { return 0; }
int DLL_CALLCONV seekSource(fi_handle handle, long offset, int origin) {
    auto* source = static_cast<Source*>(handle);
    long base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? static_cast<long>(source->at)
                                                             : static_cast<long>(source->bytes.size());
    if (offset < -base) return -1;
    source->at = static_cast<size_t>(base + offset);
    return 0;
}
long DLL_CALLCONV tellSource(fi_handle handle) { return static_cast<long>(static_cast<Source*>(handle)->at); }

// The whole picture or nothing.
FIBITMAP* decodeWhole(FREE_IMAGE_FORMAT fif, const std::vector<uint8_t>& bytes) {
    Source source{bytes};
    FreeImageIO io{readSource, writeSource, seekSource, tellSource};
    decoderComplained = false;
    FIBITMAP* bitmap = FreeImage_LoadFromHandle(fif, &io, &source, 0);
    bool cut = fif == FIF_JPEG ? decoderComplained : (source.shortRead || decoderComplained);
    if (bitmap && cut) {
        FreeImage_Unload(bitmap);
        return nullptr;
    }
    return bitmap;
}

// A targa header (18 bytes) that names a colour map kind, picture kind,
// map entry size and pixel depth the format has.
bool plausibleTarga(const std::vector<uint8_t>& bytes) {
    if (bytes.size() < 18) return false;
    const uint8_t* head = bytes.data();
    const int mapType = head[1], kind = head[2], entryBits = head[7], depth = head[16];
    const bool knownKind = kind == 1 || kind == 2 || kind == 3 || kind == 9 || kind == 10 || kind == 11;
    const bool knownEntry = mapType == 0 || entryBits == 15 || entryBits == 16 || entryBits == 24 || entryBits == 32;
    const bool knownDepth = depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
    return mapType <= 1 && knownKind && knownEntry && knownDepth;
}

// The most pixels a picture may have.
constexpr int64_t kMaxPixels = int64_t{1} << 26;

// A few header bytes can claim a picture of gigabytes, and the decoder
// allocates the whole picture before it finds the file short. So the size
// the file claims is read first: by the decoder's header-only load where it
// has one, from the header itself for DDS. False for a claim over kMaxPixels;
// true when the size cannot be known before decoding.
bool claimedSizeFits(FREE_IMAGE_FORMAT fif, const std::vector<uint8_t>& bytes) {
    int64_t w = 0, h = 0;
    if (fif == FIF_DDS) {
        if (bytes.size() < 128) return false;
        const uint8_t* head = bytes.data();
        const int64_t fileSize = static_cast<int64_t>(bytes.size());
        auto u32 = [&](int at) {
            return static_cast<uint32_t>(head[at]) | static_cast<uint32_t>(head[at + 1]) << 8 |
                   static_cast<uint32_t>(head[at + 2]) << 16 | static_cast<uint32_t>(head[at + 3]) << 24;
        };
        h = u32(12), w = u32(16);
        if (w > kMaxPixels || h > kMaxPixels || w * h > kMaxPixels) return false;
        // Only what the decoder reads: blocks of 4 x 4 pixels (DXT1 to DXT5:
        // 8 bytes a block for DXT1, 16 for the others) or pixels of 8 to 32
        // bits. And the first picture's bytes must all be there: a short file
        // would otherwise be decoded at its claimed size from nothing.
        const uint32_t fourcc = u32(84), bits = u32(88);
        const bool compressed = u32(80) & 4;
        int64_t need = -1;
        if (compressed && fourcc >= 0x31545844 && fourcc <= 0x35545844)  // "DXT1" .. "DXT5"
            need = ((w + 3) / 4) * ((h + 3) / 4) * (fourcc == 0x31545844 ? 8 : 16);
        else if (!compressed && (bits == 8 || bits == 16 || bits == 24 || bits == 32))
            need = w * h * (bits / 8);
        if (need < 0 || fileSize - 128 < need) return false;
    } else if (FreeImage_FIFSupportsNoPixels(fif)) {
        // The targa reader trusts its header: one that names no kind of
        // picture the format has can send it off allocating what a few
        // stray bytes add up to.
        if (fif == FIF_TARGA && !plausibleTarga(bytes)) return false;
        Source source{bytes};
        FreeImageIO io{readSource, writeSource, seekSource, tellSource};
        FIBITMAP* header = FreeImage_LoadFromHandle(fif, &io, &source, FIF_LOAD_NOPIXELS);
        if (!header) return true;
        w = FreeImage_GetWidth(header), h = FreeImage_GetHeight(header);
        FreeImage_Unload(header);
    } else {
        return true;
    }
    return w <= kMaxPixels && h <= kMaxPixels && w * h <= kMaxPixels;
}

}  // namespace

bool readImageFile(const std::string& name, std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(translatePath(name).c_str(), "rb");
    if (!f) return false;
    bytes.clear();
    uint8_t chunk[65536];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.insert(bytes.end(), chunk, chunk + n);
    const bool read = !std::ferror(f);
    std::fclose(f);
    return read;
}

bool loadImageFile(const std::string& name, int flags, DecodedImage& out) {
    std::vector<uint8_t> bytes;
    return readImageFile(name, bytes) && decodeImage(bytes, name, flags, out);
}

bool decodeImage(const std::vector<uint8_t>& bytes, const std::string& name, int flags, DecodedImage& out) {
    initialise();
    Source probe{bytes};
    FreeImageIO io{readSource, writeSource, seekSource, tellSource};
    FREE_IMAGE_FORMAT fif = FreeImage_GetFileTypeFromHandle(&io, &probe, 0);
    if (fif == FIF_UNKNOWN) {
        // Contents not recognised: go by the text after the first dot of the name.
        size_t dot = name.find('.');
        if (dot != std::string::npos) fif = FreeImage_GetFIFFromFormat(name.substr(dot + 1).c_str());
    }
    if (fif == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(fif)) return false;
    if (!claimedSizeFits(fif, bytes)) return false;
    FIBITMAP* loaded = decodeWhole(fif, bytes);
    if (!loaded) return false;
    // 24-bit pictures (every JPEG) and 8-bit ones with a palette (most PNGs
    // of few colours) are read as they are; others go through FreeImage's
    // conversion to 32 bits first.
    bool plain = FreeImage_GetImageType(loaded) == FIT_BITMAP;
    int depth = plain ? static_cast<int>(FreeImage_GetBPP(loaded)) : 0;
    const RGBQUAD* palette = depth == 8 ? FreeImage_GetPalette(loaded) : nullptr;
    int step = depth == 24 ? 3 : depth == 8 && palette ? 1 : 4;
    bool hasAlpha = FreeImage_GetBPP(loaded) == 32 || FreeImage_IsTransparent(loaded);
    // An 8-bit picture's alpha by index: its transparency table where it
    // has one and the index is in it, else opaque.
    uint8_t alphaOf[256];
    std::memset(alphaOf, 255, sizeof alphaOf);
    if (step == 1 && FreeImage_IsTransparent(loaded)) {
        const BYTE* table = FreeImage_GetTransparencyTable(loaded);
        unsigned count = std::min(256u, FreeImage_GetTransparencyCount(loaded));
        if (table) std::memcpy(alphaOf, table, count);
    }
    FIBITMAP* bits = step != 4 ? loaded : FreeImage_ConvertTo32Bits(loaded);
    if (bits != loaded) FreeImage_Unload(loaded);
    if (!bits) return false;
    int w = static_cast<int>(FreeImage_GetWidth(bits)), h = static_cast<int>(FreeImage_GetHeight(bits));
    if (w <= 0 || h <= 0 || static_cast<int64_t>(w) * h > kMaxPixels) {
        FreeImage_Unload(bits);
        return false;
    }
    out.width = w, out.height = h;
    out.argb.resize(static_cast<size_t>(w) * h);
    // FreeImage stores rows bottom-up, each pixel blue, green, red (and alpha) in memory.
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = FreeImage_GetScanLine(bits, h - 1 - y);
        uint32_t* dest = out.argb.data() + static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            uint32_t argb;
            if (step == 1) {
                uint8_t index = row[x];
                const RGBQUAD& c = palette[index];
                argb = static_cast<uint32_t>(alphaOf[index]) << 24 | static_cast<uint32_t>(c.rgbRed) << 16 |
                       static_cast<uint32_t>(c.rgbGreen) << 8 | c.rgbBlue;
            } else {
                const uint8_t* p = row + x * step;
                uint32_t alpha = step == 3 ? 255u : p[FI_RGBA_ALPHA];
                argb = alpha << 24 | static_cast<uint32_t>(p[FI_RGBA_RED]) << 16 |
                       static_cast<uint32_t>(p[FI_RGBA_GREEN]) << 8 | p[FI_RGBA_BLUE];
            }
            if (!(flags & 2)) {
                argb |= 0xff000000u;
            } else if (flags & 4) {
                argb = (argb & 0xffffff) ? (argb | 0xff000000u) : (argb & 0xffffff);
            } else if (!hasAlpha) {
                uint32_t sum = ((argb >> 16) & 255) + ((argb >> 8) & 255) + (argb & 255);
                uint32_t colour = (flags & 1) ? (argb & 0xffffff) : 0xffffff;
                argb = (sum / 3) << 24 | colour;
            }
            dest[x] = argb;
        }
    }
    FreeImage_Unload(bits);
    return true;
}

void copyStretched(gxCanvas& dest, const DecodedImage& image) {
    int dw = dest.width(), dh = dest.height();
    if (dw <= 0 || dh <= 0 || image.width <= 0 || image.height <= 0) return;
    const PixelFormat& f = dest.format();
    int bpp = f.bytesPerPixel();
    bool sameSize = dw == image.width && dh == image.height;
    bool sameFormat = f == PixelFormat::argb8888();
    for (int y = 0; y < dh; ++y) {
        int sy = sameSize ? y : static_cast<int>(static_cast<int64_t>(y) * image.height / dh);
        uint8_t* row = dest.pixels() + static_cast<size_t>(y) * dest.pitch();
        const uint32_t* src = image.argb.data() + static_cast<size_t>(sy) * image.width;
        if (sameSize && sameFormat) {
            std::memcpy(row, src, static_cast<size_t>(dw) * 4);
        } else if (sameSize) {
            for (int x = 0; x < dw; ++x) f.write(row + x * bpp, src[x]);
        } else {
            for (int x = 0; x < dw; ++x) {
                int sx = static_cast<int>(static_cast<int64_t>(x) * image.width / dw);
                f.write(row + x * bpp, src[sx]);
            }
        }
    }
    dest.touched(0, 0, dw, dh);
}

bool isDdsName(const std::string& file) {
    size_t at = file.find(".dds");
    return at != std::string::npos && at + 4 == file.size();
}

// "DDS ", a 124-byte surface description, then each mip level's blocks,
// largest first. Only the block-compressed formats are taken, as they are.
bool loadDdsFile(const std::string& name, DdsImage& out) {
    FILE* f = std::fopen(translatePath(name).c_str(), "rb");
    if (!f) return false;
    uint8_t head[128];
    bool ok = std::fread(head, 1, sizeof head, f) == sizeof head && std::memcmp(head, "DDS ", 4) == 0;
    auto u32 = [&](int at) {
        return static_cast<uint32_t>(head[at]) | static_cast<uint32_t>(head[at + 1]) << 8 |
               static_cast<uint32_t>(head[at + 2]) << 16 | static_cast<uint32_t>(head[at + 3]) << 24;
    };
    if (ok) ok = u32(4) == 124;
    uint32_t height = ok ? u32(4 + 8) : 0, width = ok ? u32(4 + 12) : 0;
    uint32_t flags = ok ? u32(4 + 4) : 0, mips = ok ? u32(4 + 24) : 0;
    uint32_t fourcc = ok ? u32(4 + 80) : 0;
    int block = 0;
    if (fourcc == 0x31545844u) block = 8;                                      // "DXT1"
    if (fourcc == 0x33545844u || fourcc == 0x35545844u) block = 16;            // "DXT3", "DXT5"
    ok = ok && block && width > 0 && height > 0 && width <= 16384 && height <= 16384;
    int levels = (flags & 0x20000) && mips > 0 ? static_cast<int>(std::min<uint32_t>(mips, 15)) : 1;
    // What the file holds after the header: a level that would not fit is
    // refused before room is made for it.
    long rest = 0;
    if (ok) {
        const long here = std::ftell(f);
        ok = here >= 0 && std::fseek(f, 0, SEEK_END) == 0;
        rest = ok ? std::ftell(f) - here : 0;
        ok = ok && rest >= 0 && std::fseek(f, here, SEEK_SET) == 0;
    }
    for (int level = 0; ok && level < levels; ++level) {
        uint32_t w = std::max<uint32_t>(width >> level, 1), h = std::max<uint32_t>(height >> level, 1);
        size_t bytes = static_cast<size_t>((w + 3) / 4) * ((h + 3) / 4) * static_cast<size_t>(block);
        if (bytes > static_cast<size_t>(rest)) {
            ok = false;
            break;
        }
        rest -= static_cast<long>(bytes);
        std::vector<uint8_t> data(bytes);
        ok = std::fread(data.data(), 1, bytes, f) == bytes;
        if (ok) out.levels.push_back(std::move(data));
    }
    std::fclose(f);
    if (!ok) {
        out.levels.clear();
        return false;
    }
    out.width = static_cast<int>(width), out.height = static_cast<int>(height), out.fourcc = fourcc;
    return true;
}

bool saveCanvas(gxCanvas& canvas, const std::string& file) {
    FILE* out = std::fopen(translatePath(file).c_str(), "wb");
    if (!out) return false;
    int w = canvas.width(), h = canvas.height();
    int rowSize = (w * 3 + 3) & ~3;
    auto put32 = [](uint8_t* p, uint32_t v) {
        for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
    };
    uint8_t header[54] = {'B', 'M'};
    put32(header + 2, static_cast<uint32_t>(h * rowSize + 54));
    put32(header + 10, 54);
    put32(header + 14, 40);
    put32(header + 18, static_cast<uint32_t>(w));
    put32(header + 22, static_cast<uint32_t>(h));
    header[26] = 1;
    header[28] = 24;
    std::fwrite(header, 1, sizeof header, out);
    std::vector<uint8_t> row(static_cast<size_t>(rowSize), 0);
    const PixelFormat& f = canvas.format();
    int bpp = f.bytesPerPixel();
    for (int y = h - 1; y >= 0; --y) {
        const uint8_t* src = canvas.pixels() + static_cast<size_t>(y) * canvas.pitch();
        for (int x = 0; x < w; ++x) {
            uint32_t argb = f.read(src + x * bpp);
            row[static_cast<size_t>(x) * 3] = static_cast<uint8_t>(argb);
            row[static_cast<size_t>(x) * 3 + 1] = static_cast<uint8_t>(argb >> 8);
            row[static_cast<size_t>(x) * 3 + 2] = static_cast<uint8_t>(argb >> 16);
        }
        std::fwrite(row.data(), 1, row.size(), out);
    }
    bool ok = !std::ferror(out);
    return std::fclose(out) == 0 && ok;
}

}  // namespace vantor
