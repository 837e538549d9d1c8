// vantor-fuzz-seeds OUTDIR: writes small valid inputs for the fuzz targets,
// made by the project's own writers (the raw module writer, the executable
// writer, the model writers of the loaders' and engine's tests, the session
// packets' encoder), one folder per target. scripts/fuzz.sh adds the game's
// own files and the packaged test models beside them.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine3d/tests/bsp_writer.h"
#include "engine3d/tests/md2_writer.h"
#include "io/session_protocol.h"
#include "loaders/tests/writer3ds.h"
#include "loaders/tests/writerv3d.h"
#include "startup/bundle_reader.h"
#include "startup/pe_resource.h"
#include "tools/raw_module.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

// The output folder; main sets it before any writer runs, and every put builds its path under it.
fs::path out;

// Creates the target's folder if needed, then writes the bytes to OUTDIR/target/name, replacing
// any earlier file; the temporary stream is flushed and closed at the end of the statement.
void put(const std::string& target, const std::string& name, const Bytes& bytes) {
    fs::create_directories(out / target);
    std::ofstream(out / target / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
// Copies the characters as they are, with no terminating NUL added.
void put(const std::string& target, const std::string& name, const std::string& text) {
    put(target, name, Bytes(text.begin(), text.end()));
}

// A literal's bytes, NULs inside included.
template <size_t N>
std::string lit(const char (&s)[N]) {
    // N - 1 drops only the literal's final NUL; building from a plain char pointer would stop at
    // the first embedded NUL, such as the fourth byte of the script in streams.
    return std::string(s, N - 1);
}

// Lowest byte first: 0x12345678 is appended as 78 56 34 12.
void le32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void le16(Bytes& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

void modules() {
    const char* const texts[][2] = {
        {"empty", "code c3\n"},
        {"fixups", "code fc ff ff ff 00 00 00 00 08 00 00 00 01 00 00 00 64 00 00 00 c3\n"
                   "sym a 20\nsym __MAIN 0\nrel a 0\nrel a 16\nabs a 4\nabs a 8\nabs a 12\nabs a 12\n"},
        {"commands", "code 00 00 00 00 00 00 00 00 c3\nsym a 8\nabs _fmillisecs 0\nrel _fprint 4\n"},
        {"library", "code 55 89 e5 5d c3 90 90 90 c3\nsym a 0\nsym f 5\nabs __kzStrConcat 5\n"},
    };
    // Each of the four texts becomes one image, written as three .mod files, one bundle and one
    // executable, five files in all.
    for (const auto& t : texts) {
        const Bytes image = vantor::buildRawModule(t[1]);
        for (const char* target : {"fuzz_module_file", "fuzz_linker", "fuzz_userlibs"})
            put(target, std::string(t[0]) + ".mod", image);
        // A bundle: some executable bytes, the module, the trailer.
        Bytes bundle = {0x7f, 'E', 'L', 'F', 2, 1, 1, 0, 0, 0, 0, 0};
        bundle.insert(bundle.end(), image.begin(), image.end());
        // The module's length follows the module, then the 8 magic bytes, so the module starts 12
        // + length bytes before the file's end.
        le32(bundle, static_cast<uint32_t>(image.size()));
        bundle.insert(bundle.end(), vantor::kBundleMagic, vantor::kBundleMagic + 8);
        put("fuzz_bundle_reader", std::string(t[0]) + ".bundle", bundle);
        put("fuzz_pe_resource", std::string(t[0]) + ".exe", vantor::writePeModule(image));
    }
}

void models() {
    namespace v = vantor::testv3d;
    put("fuzz_loaderv3d", "square.v3d", v::file({v::node("Square", {v::mesh(-1, v::square())})}).bytes());
    // r*r + r*r = 1, so {r, r, 0, 0} has unit length like the first key's {1, 0, 0, 0}.
    const float r = std::sqrt(0.5f);
    const v::Chunk moving =
        v::keys(1 | 2 | 4, {{0, {0, 0, 0}, {1, 1, 1}, {1, 0, 0, 0}}, {10, {10, 0, 0}, {3, 3, 3}, {r, r, 0, 0}}});
    put("fuzz_loaderv3d", "textured.v3d",
        v::file({v::textures({{"t.png"}}), v::brushes(1, {{1, 1, 1, 1, 0, 1, 0, {0}}}),
                 v::node("Good", {v::mesh(0, v::square(0)), v::node("Kid", {}, {{0, 0, 1}, {1, 1, 1}, {1, 0, 0, 0}})})})
            .bytes());
    put("fuzz_loaderv3d", "animated.v3d",
        v::file({v::node("Strip", {v::mesh(-1, v::square()), v::node("Turn", {v::bone({{1, 2}, {2, 3}}), moving}),
                                   v::anim(20)})})
            .bytes());

    namespace t = vantor::test3ds;
    put("fuzz_loader3ds", "square.3ds",
        t::file({t::object("Square", {t::vertices(t::squarePoints()), t::faces(t::squareFaces())})}));
    const std::array<uint8_t, 3> orange = {255, 128, 0};
    put("fuzz_loader3ds", "material.3ds",
        t::file({t::material("Painted", &orange, "wood.png"),
                 t::object("Box", {t::vertices(t::squarePoints()), t::faces(t::squareFaces()),
                                   t::faceMaterial("Painted", {0, 1}), t::texCoords({{0, 0}, {1, 0}, {1, 1}, {0, 1}}),
                                   t::translation(1, 2, 3)})}));
    put("fuzz_loader3ds", "keyframes.3ds",
        t::file({t::object("Box", {t::vertices(t::squarePoints()), t::faces(t::squareFaces())}),
                 t::object("Lid", {t::vertices(t::squarePoints(1)), t::faces(t::squareFaces())})},
                {t::keyframerHeader(10),
                 t::node({t::nodeHeader("Box", 0xFFFF), t::nodeId(0), t::pivot(0, 0, 0),
                          t::positionTrack({{0, 1, 2, 3}, {10, 4, 5, 6}}), t::scaleTrack({{0, 1, 1, 1}}),
                          t::rotationTrack({{0, 0.5f, 0, 0, 1}})}),
                 t::node({t::nodeHeader("Lid", 0), t::nodeId(1), t::instanceName("Top")})}));

    namespace m = vantor::testmd2;
    put("fuzz_md2", "ramp1.md2", m::file(m::ramp(1)));
    put("fuzz_md2", "ramp4.md2", m::file(m::ramp(4)));

    put("fuzz_bsp", "room.bsp", vantor::testbsp::file(vantor::testbsp::room()));
}

void packets() {
    using namespace vantor::session;
    // One packet of each kind; each `p = {}` resets the packet so no field set for one kind
    // carries into the next.
    std::vector<Packet> list;
    Packet p;
    p.kind = Kind::Hello, p.name = "game", p.peerId = 0, p.port = 29310;
    list.push_back(p);
    p = {};
    p.kind = Kind::Welcome, p.peerId = 2, p.hostId = 1;
    p.peers = {{1, 0, 29310}, {2, 0x7f000001, 4000}};
    p.players = {{7, 1, "host player"}, {8, 2, "guest"}};
    list.push_back(p);
    p = {};
    p.kind = Kind::Refuse;
    list.push_back(p);
    p = {};
    p.kind = Kind::Peers, p.peers = {{1, 0, 29310}};
    list.push_back(p);
    p = {};
    p.kind = Kind::PlayerAdd, p.player = {9, 2, "newcomer"};
    list.push_back(p);
    p = {};
    p.kind = Kind::PlayerDel, p.player.id = 9;
    list.push_back(p);
    p = {};
    p.kind = Kind::Message, p.payload = makePayload(7, 0, 100, "hello all");
    list.push_back(p);
    p = {};
    p.kind = Kind::Ping;
    list.push_back(p);
    p = {};
    p.kind = Kind::Query;
    list.push_back(p);
    p = {};
    p.kind = Kind::Offer, p.name = "game", p.port = 29310;
    list.push_back(p);
    Bytes all;
    int n = 0;
    // Each packet is written alone as kind1, kind2 and so on, and appended to "all", which holds
    // every packet back to back.
    for (const Packet& q : list) {
        const Bytes one = encode(q);
        put("fuzz_session_protocol", "kind" + std::to_string(++n), one);
        all.insert(all.end(), one.begin(), one.end());
    }
    put("fuzz_session_protocol", "all", all);
}

void streams() {
    // 12 script bytes, then the content.
    const std::string script1 = lit("\x05\x05\x04\x00\x01\x02\x05\x06\x07\x05\x05\x05");
    // lit keeps the embedded NULs: 07 00 00 00 is the little-endian 7, followed by exactly the 7
    // bytes of "payload".
    put("fuzz_stream", "lines", script1 + lit("first line\r\nsecond\n\x07\x00\x00\x00payload\r\nlast"));
    const std::string script2 = lit("\x00\x01\x02\x03\x04\x04\x05\x06\x00\x02\x04\x05");
    put("fuzz_stream", "values",
        script2 + lit("\xff\x70\x11\xff\xff\xff\xff\x00\x00\xc0\x3f\x00\x00\x00\x00\x02\x00\x00\x00hiline\r\n"));
    // Read as a little-endian 32-bit value, f0 ff ff 7f is 0x7ffffff0, far more than the 3 bytes
    // that follow.
    put("fuzz_stream", "lying", lit("\x04\x05\x04\x05\x00\x00\x00\x00\x00\x00\x00\x00") + lit("\xf0\xff\xff\x7f") + "abc");

    // The save file: window and user as floats, (level, world) x 6, two
    // volumes, six colours.
    Bytes save;
    // memcpy takes the float's IEEE bits without an aliasing cast; they are then written low byte
    // first.
    auto f32 = [&](float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        le32(save, bits);
    };
    f32(1), f32(3);
    // Pairs of 100 + 7n and 1 + n % 4: n = 1 gives 107, 2 and n = 6 gives 142, 3; the whole file
    // is 22 values, 88 bytes.
    for (int n = 1; n <= 6; ++n) le32(save, 100 + n * 7), le32(save, 1 + n % 4);
    f32(0.75f), f32(0.25f);
    for (int n = 1; n <= 6; ++n) le32(save, n * 13);
    put("fuzz_save", "game.prn", save);
    // 30 bytes keep the two floats and 22 more bytes, so the file ends partway through a value in
    // the third pair.
    put("fuzz_save", "short.prn", Bytes(save.begin(), save.begin() + 30));
}

// Small pictures the image and terrain targets start from: an uncompressed
// BMP and a DXT1 DDS, both square powers of two.
void pictures() {
    const int n = 16;
    Bytes bmp = {'B', 'M'};
    // 16 pixels of 3 bytes make 48-byte rows, already a multiple of 4, so no padding is written;
    // the 14-byte file header plus the 40-byte info header put the pixels at 54, and the total is
    // 54 + 768 = 822.
    const uint32_t rowBytes = n * 3, data = 54, total = data + rowBytes * n;
    le32(bmp, total), le32(bmp, 0), le32(bmp, data);
    le32(bmp, 40), le32(bmp, n), le32(bmp, n), le16(bmp, 1), le16(bmp, 24), le32(bmp, 0);
    // 2835 pixels per metre is about 72 dots per inch.
    le32(bmp, rowBytes * n), le32(bmp, 2835), le32(bmp, 2835), le32(bmp, 0), le32(bmp, 0);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) bmp.push_back(static_cast<uint8_t>(x * 16)), bmp.push_back(static_cast<uint8_t>(y * 16)), bmp.push_back(static_cast<uint8_t>((x + y) * 8));
    put("fuzz_imagefile", "ramp.bmp", bmp);
    // 16 is square and a power of two and no more than the terrain target's limit of 256, so this
    // picture goes on to build a terrain.
    put("fuzz_terrain", "ramp.bmp", bmp);
    put("fuzz_movie", "ramp.bmp", bmp);

    Bytes dds = {'D', 'D', 'S', ' '};
    // Flags for caps, height, width, pixel format and mip count; the picture is 8 by 8.
    le32(dds, 124), le32(dds, 0x1 | 0x2 | 0x4 | 0x1000 | 0x20000), le32(dds, 8), le32(dds, 8);
    le32(dds, 0), le32(dds, 0), le32(dds, 4);  // pitch, depth, mip levels
    for (int i = 0; i < 11; ++i) le32(dds, 0);
    le32(dds, 32), le32(dds, 0x4);  // pixel format: size, FOURCC
    dds.insert(dds.end(), {'D', 'X', 'T', '1'});
    for (int i = 0; i < 5; ++i) le32(dds, 0);
    le32(dds, 0x1000), le32(dds, 0), le32(dds, 0), le32(dds, 0), le32(dds, 0);
    // 8x8, 4x4, 2x2, 1x1: 4 + 1 + 1 + 1 blocks of 8 bytes.
    for (int b = 0; b < 7; ++b) le16(dds, 0xf800), le16(dds, 0x001f), le32(dds, 0x1b1b1b1bu * (b + 1));
    put("fuzz_imagefile", "blocks.dds", dds);
    put("fuzz_terrain", "blocks.dds", dds);
}

// A short mono 16-bit WAV.
void sounds() {
    Bytes wav = {'R', 'I', 'F', 'F'};
    const uint32_t frames = 64;
    // The RIFF size counts everything after its own 8 bytes: 36 header bytes plus 64 * 2 sample
    // bytes, 164.
    le32(wav, 36 + frames * 2);
    wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    // PCM format 1, one channel, 22050 Hz, 44100 bytes a second (22050 * 2), 2-byte frames of 16
    // bits.
    le32(wav, 16), le16(wav, 1), le16(wav, 1), le32(wav, 22050), le32(wav, 44100), le16(wav, 2), le16(wav, 16);
    wav.insert(wav.end(), {'d', 'a', 't', 'a'});
    le32(wav, frames * 2);
    // The sine times 12000 stays well within the int16 range.
    for (uint32_t i = 0; i < frames; ++i) le16(wav, static_cast<uint16_t>(static_cast<int16_t>(std::sin(i * 0.3) * 12000)));
    put("fuzz_audio_decode", "tone.wav", wav);
}

}  // namespace

int main(int argc, char** argv) {
    // Exactly one argument, the output folder; anything else prints the usage and exits with 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
        return 2;
    }
    out = argv[1];
    modules();
    models();
    packets();
    streams();
    pictures();
    sounds();
    return 0;
}
