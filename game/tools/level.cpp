// Level files, their text form, their checks and level trees; see level.h.
#include "game/tools/level.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace plinkwood {

namespace {

// One row of the cell table: the int kind as stored in a level, the character that stands for it
// in the text form, and the name used in messages.
struct KindInfo {
    int kind;
    char c;
    const char* name;
};

// Every lookup scans this table in order and takes the first match, so each kind and each
// character must appear once for text to round-trip. A kind missing here is written as '?' plus a
// `cell` line, and checkLevel reports it as unknown. No row may use '?' or ';', since the parser
// gives both other meanings.
const KindInfo kKinds[] = {
    {CELL_EXIT, '@', "exit"},
    {CELL_EMPTY, '.', "empty"},
    {CELL_BLOCK, '#', "block"},
    {CELL_DEFLECT2, '\\', "deflector 2"},
    {CELL_DEFLECT3, '/', "deflector 3"},
    {CELL_BREAKABLE, '%', "breakable block"},
    {CELL_FORBIDDEN, 'x', "forbidden cell"},
    {CELL_TELEPORT_A, 'A', "teleport A"},
    {CELL_TELEPORT_B, 'B', "teleport B"},
    {CELL_COLLECT, 'o', "collectible"},
    {CELL_ENEMY, 'e', "enemy"},
    {CELL_ARMOURED, 'E', "armoured enemy"},
    {CELL_TIMED, 't', "timed collectible"},
    {CELL_TIMED_TAKEN, 'T', "timed collectible (taken)"},
    {CELL_DEADLY, '!', "deadly cell"},
    {CELL_DEADLY_ENEMY, 'd', "deadly enemy"},
    {CELL_DEADLY_ARMOURED, 'D', "armoured deadly enemy"},
    {70, '0', "mystery cell (becomes deadly)"},
    {71, '1', "mystery cell (becomes block)"},
    {72, '2', "mystery cell (becomes deflector 2)"},
    {73, '3', "mystery cell (becomes deflector 3)"},
    {74, '4', "mystery cell (becomes collectible)"},
    {CELL_PLACEHOLDER, '_', "placeholder"},
};

// Written after the title of every text level. Each line starts with ';', so parseLevelText drops
// it as a comment when the file is read back.
const char kLegend[] =
    "; cells: . empty  # block  \\ / deflectors 2 and 3  % breakable block  x forbidden\n"
    ";        A B teleport pads  o collectible  e enemy  E armoured enemy\n"
    ";        t timed collectible  T timed (taken)  ! deadly  d deadly enemy  D armoured deadly\n"
    ";        0-4 mystery cell (becomes ! # \\ / o)  @ exit  _ placeholder  ? see its `cell` line\n";

// The kinds checkLevel counts toward the rule that a level holds at least one of them. Teleports,
// exits and deadly kinds do not count.
bool isCollectible(int kind) {
    return kind == CELL_COLLECT || kind == CELL_ENEMY || kind == CELL_ARMOURED || kind == CELL_TIMED ||
           kind == CELL_MYSTERY_LAST;
}

// Nine significant digits are enough for any float to read back through strtof to the same value,
// so `at X Z` lines reproduce the stored coordinates bit for bit.
std::string fmtFloat(float f) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(f));
    return buf;
}

// Prefers the short `KEY I J` form, but only when the point is exactly a cell centre. Any other
// point keeps its exact floats in the `at` form.
std::string pointLine(const char* key, float x, float z) {
    int i, j;
    if (centreCell(x, z, i, j)) return std::string(key) + " " + std::to_string(i) + " " + std::to_string(j) + "\n";
    return std::string(key) + " at " + fmtFloat(x) + " " + fmtFloat(z) + "\n";
}

// Accepts only a whole decimal integer that fits in an int. Empty text, trailing characters
// ("12x"), errno set by strtol, or a value past the int range all return false and leave v
// untouched.
bool parseInt(const std::string& s, int& v) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long r = std::strtol(s.c_str(), &end, 10);
    if (*end || errno || r < -2147483648L || r > 2147483647L) return false;
    v = static_cast<int>(r);
    return true;
}

// Succeeds when strtof consumes the whole word. A word strtof reads as infinity or NaN still
// passes; centreCell and checkLevel turn such points away later.
bool parseFloat(const std::string& s, float& v) {
    if (s.empty()) return false;
    char* end = nullptr;
    v = std::strtof(s.c_str(), &end);
    return !*end;
}

std::string cellName(int i, int j) { return "(" + std::to_string(i) + ", " + std::to_string(j) + ")"; }

// Cells are stored column by column: 1-based column i and row j map to (i-1)*FIELD_ROWS + (j-1),
// so (2, 1) is index FIELD_ROWS. There is no bounds check, so callers keep i in 1..FIELD_COLS and
// j in 1..FIELD_ROWS.
int& cellAt(BoardLevel& level, int i, int j) { return level.cells[(i - 1) * FIELD_ROWS + (j - 1)]; }
int cellAt(const BoardLevel& level, int i, int j) { return level.cells[(i - 1) * FIELD_ROWS + (j - 1)]; }

}  // namespace

// Returns '?' for a kind outside the table. levelToText relies on that to move such a kind into a
// `cell` line.
char kindChar(int kind) {
    for (const auto& k : kKinds)
        if (k.kind == kind) return k.c;
    return '?';
}

// Returns false for any character outside the table. parseLevelText handles '?' itself before
// calling this.
bool charKind(char c, int& kind) {
    for (const auto& k : kKinds)
        if (k.c == c) {
            kind = k.kind;
            return true;
        }
    return false;
}

// Works only because no table row uses '?' as its character.
bool knownKind(int kind) { return kindChar(kind) != '?'; }

const char* kindName(int kind) {
    for (const auto& k : kKinds)
        if (k.kind == kind) return k.name;
    return "unknown kind";
}

// Delegates to the board's own centre functions, so text coordinates match the positions the game
// computes.
float centreX(int i) { return board_cell_x(i); }
float centreZ(int j) { return board_cell_z(j); }

// Inverts the centre formulas with board_int, then converts back and demands exact equality with x
// and z, so a point merely near a centre is rejected. Rows grow as z falls, hence the negation.
// Non-finite input is refused before board_int sees it. The returned i and j are not
// range-checked.
bool centreCell(float x, float z, int& i, int& j) {
    if (!std::isfinite(x) || !std::isfinite(z)) return false;
    i = board_int((x - 0.16f) / 0.32f);
    j = -board_int((z - 0.16f) / 0.32f) - 1;
    return centreX(i) == x && centreZ(j) == z;
}

// Writes, in this order: the title comment, the legend, the ball, the teleport points only when
// set, a nonzero teleportcount, then the board. The board has FIELD_ROWS+2 lines of FIELD_COLS+2
// characters, walled with '#'.
std::string levelToText(const BoardLevel& level, const std::string& title) {
    std::string out = "; Plinkwood level" + (title.empty() ? std::string() : ": " + title) + "\n" + kLegend;
    out += pointLine("ball", level.ballx, level.bally);
    // signbit catches a -0.0 that compares equal to zero, so a stored negative zero is still
    // written out. When all four values are +0 the points are omitted, and the parser's zero-fill
    // restores them.
    bool tel = level.tel1x != 0.0f || level.tel1y != 0.0f || level.tel2x != 0.0f || level.tel2y != 0.0f ||
               std::signbit(level.tel1x) || std::signbit(level.tel1y) || std::signbit(level.tel2x) ||
               std::signbit(level.tel2y);
    if (tel) {
        out += pointLine("tel1", level.tel1x, level.tel1y);
        out += pointLine("tel2", level.tel2x, level.tel2y);
    }
    if (level.teleportcount != 0) out += "teleportcount " + std::to_string(level.teleportcount) + "\n";
    out += "board\n";
    // `cell` lines for unlisted kinds are gathered and written after the board, because the grid
    // lines must stay contiguous.
    std::string extra;
    for (int j = 0; j <= FIELD_ROWS + 1; j++) {
        for (int i = 0; i <= FIELD_COLS + 1; i++) {
            if (i == 0 || j == 0 || i == FIELD_COLS + 1 || j == FIELD_ROWS + 1) {
                out += '#';
                continue;
            }
            int kind = cellAt(level, i, j);
            char c = kindChar(kind);
            out += c;
            if (c == '?')
                extra += "cell " + std::to_string(i) + " " + std::to_string(j) + " " + std::to_string(kind) + "\n";
        }
        out += '\n';
    }
    return out + extra;
}

// Zero-fills the level first, so fields a file leaves out (teleport points, teleportcount) read as
// zero, matching what levelToText omits. On failure, error names the line and the level is left
// partly filled.
bool parseLevelText(const std::string& text, BoardLevel& level, std::string& error) {
    std::memset(&level, 0, sizeof level);
    std::istringstream in(text);
    std::string line;
    int lineno = 0, gridRow = -1;
    bool haveBall = false, haveBoard = false, haveTel1 = false, haveTel2 = false;
    std::vector<std::array<int, 3>> cellLines;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineno) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        lineno++;
        // Drops a trailing CR so files with CRLF line ends parse the same.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Inside the board block, lines are read verbatim: ';' is not stripped, and every line
        // must be exactly FIELD_COLS+2 characters.
        if (gridRow >= 0) {
            if (static_cast<int>(line.size()) != FIELD_COLS + 2)
                return fail("a board line has " + std::to_string(line.size()) + " characters, not " +
                            std::to_string(FIELD_COLS + 2));
            for (int i = 0; i <= FIELD_COLS + 1; i++) {
                char c = line[i];
                bool wall = i == 0 || gridRow == 0 || i == FIELD_COLS + 1 || gridRow == FIELD_ROWS + 1;
                if (wall) {
                    if (c != '#')
                        return fail(std::string("the wall round the field must be '#', found '") + c + "' at column " +
                                    std::to_string(i));
                    continue;
                }
                int kind;
                if (c == '?') {
                    // A sentinel no real kind uses. If no `cell` line overwrites it, the final
                    // scan reports the cell.
                    kind = -1000000;  // must come from a cell line
                } else if (!charKind(c, kind)) {
                    return fail(std::string("unknown cell character '") + c + "' at column " + std::to_string(i));
                }
                cellAt(level, i, gridRow) = kind;
            }
            // After the last wall line the parser returns to keyword lines.
            if (++gridRow == FIELD_ROWS + 2) gridRow = -1;
            continue;
        }
        // Comments are cut only outside the board, since the board block is handled above.
        size_t semi = line.find(';');
        if (semi != std::string::npos) line.resize(semi);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;
        const std::string& key = w[0];
        if (key == "ball" || key == "tel1" || key == "tel2") {
            float x, z;
            // The `at` form takes raw floats with no range check; checkLevel judges them later.
            // The cell form must lie inside the field.
            if (w.size() == 4 && w[1] == "at") {
                if (!parseFloat(w[2], x) || !parseFloat(w[3], z)) return fail("`" + key + " at` needs two numbers");
            } else if (w.size() == 3) {
                int i, j;
                if (!parseInt(w[1], i) || !parseInt(w[2], j)) return fail("`" + key + "` needs a column and a row");
                if (i < 1 || i > FIELD_COLS || j < 1 || j > FIELD_ROWS)
                    return fail("`" + key + "` cell " + cellName(i, j) + " is outside the field (1..23, 1..16)");
                x = centreX(i);
                z = centreZ(j);
            } else {
                return fail("`" + key + "` takes a cell `I J` or a point `at X Z`");
            }
            if (key == "ball") {
                level.ballx = x, level.bally = z, haveBall = true;
            } else if (key == "tel1") {
                level.tel1x = x, level.tel1y = z, haveTel1 = true;
            } else {
                level.tel2x = x, level.tel2y = z, haveTel2 = true;
            }
        } else if (key == "teleportcount") {
            if (w.size() != 2 || !parseInt(w[1], level.teleportcount)) return fail("`teleportcount` needs a number");
        } else if (key == "board") {
            // A second board would overwrite the first, so it is refused.
            if (haveBoard) return fail("a second `board`");
            haveBoard = true;
            gridRow = 0;
        } else if (key == "cell") {
            int i, j, kind;
            if (w.size() != 4 || !parseInt(w[1], i) || !parseInt(w[2], j) || !parseInt(w[3], kind))
                return fail("`cell` needs a column, a row and a kind");
            if (i < 1 || i > FIELD_COLS || j < 1 || j > FIELD_ROWS)
                return fail("`cell` " + cellName(i, j) + " is outside the field (1..23, 1..16)");
            // Deferred so a `cell` line may come before the board and still win over its
            // character. Lines are applied in file order, so the last one for a cell wins, and any
            // character, not only '?', can be overridden.
            cellLines.push_back({i, j, kind});
        } else {
            return fail("unknown word `" + key + "`");
        }
    }
    // The file ended inside the board block.
    if (gridRow >= 0) return fail("the board ends after " + std::to_string(gridRow) + " of 18 lines");
    if (!haveBoard) return fail("no `board`");
    if (!haveBall) return fail("no `ball` start");
    // A single teleport point without its partner is refused. Pad placement itself is left to
    // checkLevel.
    if (haveTel1 != haveTel2) return fail("`tel1` and `tel2` go together");
    // Applied only after every line is read, so `cell` lines overwrite the board's characters,
    // including the '?' sentinels.
    for (auto& c : cellLines) cellAt(level, c[0], c[1]) = c[2];
    for (int i = 1; i <= FIELD_COLS; i++)
        for (int j = 1; j <= FIELD_ROWS; j++)
            if (cellAt(level, i, j) == -1000000)
                return fail("cell " + cellName(i, j) + " is '?' but has no `cell` line");
    return true;
}

namespace {

// A folder gets its own message instead of an open or read failure. The whole file is read as raw
// bytes.
bool readBytes(const std::string& path, std::string& bytes, std::string& error) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        error = path + ": is a folder, not a level";
        return false;
    }
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        error = path + ": cannot open: " + std::strerror(errno);
        return false;
    }
    std::ostringstream ss;
    ss << f.rdbuf();
    bytes = ss.str();
    return true;
}

// The extension decides first: .lvl is text, .prn is binary. Otherwise a first byte of ';' or a
// letter means text. An empty file falls to binary and fails there on its size.
bool looksLikeText(const std::string& path, const std::string& bytes) {
    if (fs::path(path).extension() == ".lvl") return true;
    if (fs::path(path).extension() == ".prn") return false;
    // A level file starts with the int kind of cell (1, 1): a few small bytes.
    return !bytes.empty() && (bytes[0] == ';' || std::isalpha(static_cast<unsigned char>(bytes[0])));
}

}  // namespace

// Every error is prefixed with the path. The binary reader's failure is reported as a size
// mismatch against LEVEL_FILE_SIZE.
bool readLevel(const std::string& path, BoardLevel& level, std::string& error) {
    std::string bytes;
    if (!readBytes(path, bytes, error)) return false;
    if (looksLikeText(path, bytes)) {
        if (!parseLevelText(bytes, level, error)) {
            error = path + ": " + error;
            return false;
        }
        return true;
    }
    if (!board_parse_level(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()),
                           &level)) {
        error = path + ": a level file has " + std::to_string(LEVEL_FILE_SIZE) + " bytes; this one has " +
                std::to_string(bytes.size());
        return false;
    }
    return true;
}

// Always writes the binary form of exactly LEVEL_FILE_SIZE bytes. The text form goes through
// levelToText and writeText.
bool writeLevelFile(const std::string& path, const BoardLevel& level, std::string& error) {
    unsigned char bytes[LEVEL_FILE_SIZE];
    board_write_level(&level, bytes);
    std::ofstream f(path, std::ios::binary);
    if (!f || !f.write(reinterpret_cast<const char*>(bytes), sizeof bytes)) {
        error = path + ": cannot write: " + std::strerror(errno);
        return false;
    }
    return true;
}

bool writeText(const std::string& path, const std::string& text, std::string& error) {
    std::ofstream f(path, std::ios::binary);
    if (!f || !f.write(text.data(), static_cast<std::streamsize>(text.size()))) {
        error = path + ": cannot write: " + std::strerror(errno);
        return false;
    }
    return true;
}

// Collects every problem rather than stopping at the first, and an empty result means the level
// passes. The rules are: known kinds, exactly one exit, at least one collectible, a ball on a cell
// centre inside the field and not in a solid or enemy cell, and at most one A and one B pad,
// paired, with tel1 and tel2 on their centres.
std::vector<std::string> checkLevel(const BoardLevel& level) {
    std::vector<std::string> bad;
    int exits = 0, collect = 0, padA = 0, padB = 0;
    int ai = 0, aj = 0, bi = 0, bj = 0;
    for (int i = 1; i <= FIELD_COLS; i++)
        for (int j = 1; j <= FIELD_ROWS; j++) {
            int kind = cellAt(level, i, j);
            if (!knownKind(kind)) bad.push_back("cell " + cellName(i, j) + " has unknown kind " + std::to_string(kind));
            if (kind == CELL_EXIT) exits++;
            if (isCollectible(kind)) collect++;
            // Only the last pad of each letter is remembered. The position is used only when
            // exactly one was found.
            if (kind == CELL_TELEPORT_A) padA++, ai = i, aj = j;
            if (kind == CELL_TELEPORT_B) padB++, bi = i, bj = j;
        }
    if (exits != 1) bad.push_back("a level has one exit; this one has " + std::to_string(exits));
    if (collect == 0) bad.push_back("no collectible (kinds 10, 11, 12, 13 or 74): the exit would never open");
    int i, j;
    if (!centreCell(level.ballx, level.bally, i, j)) {
        bad.push_back("the ball start (" + fmtFloat(level.ballx) + ", " + fmtFloat(level.bally) +
                      ") is not on a cell centre");
    } else if (i < 1 || i > FIELD_COLS || j < 1 || j > FIELD_ROWS) {
        bad.push_back("the ball starts outside the field, at cell " + cellName(i, j));
    } else {
        int kind = cellAt(level, i, j);
        if (kind == CELL_BLOCK || kind == CELL_BREAKABLE || kind == CELL_ENEMY || kind == CELL_ARMOURED ||
            kind == CELL_DEADLY_ENEMY || kind == CELL_DEADLY_ARMOURED)
            bad.push_back("the ball starts inside a " + std::string(kindName(kind)) + " at " + cellName(i, j));
    }
    if (padA > 1 || padB > 1) {
        bad.push_back("one pair of teleport pads at most (found " + std::to_string(padA) + " A and " +
                      std::to_string(padB) + " B)");
    } else if (padA != padB) {
        bad.push_back("teleport pads come in pairs: pad " + std::string(padA ? "A" : "B") + " has no partner");
    } else if (padA == 1) {
        if (!centreCell(level.tel1x, level.tel1y, i, j) || i != ai || j != aj)
            bad.push_back("tel1 (" + fmtFloat(level.tel1x) + ", " + fmtFloat(level.tel1y) +
                          ") is not the centre of pad A at " + cellName(ai, aj));
        if (!centreCell(level.tel2x, level.tel2y, i, j) || i != bi || j != bj)
            bad.push_back("tel2 (" + fmtFloat(level.tel2x) + ", " + fmtFloat(level.tel2y) +
                          ") is not the centre of pad B at " + cellName(bi, bj));
    }
    return bad;
}

// Expects ROOT/W/levelNNN.ext: an eight-character stem "level" plus the number, in a folder named
// by the world. For example, 4/level133.prn gives world 4, number 133. Only worlds 1..4 and
// numbers 101..200 are accepted.
bool levelIdFromPath(const std::string& path, int& world, int& number) {
    fs::path p(path);
    std::string stem = p.stem().string(), dir = p.parent_path().filename().string();
    if (stem.size() != 8 || stem.compare(0, 5, "level") != 0) return false;
    if (!parseInt(stem.substr(5), number) || !parseInt(dir, world)) return false;
    return world >= 1 && world <= 4 && number >= 101 && number <= 200;
}

// .prn is preferred when both forms exist. Returns an empty string when neither is a regular file.
std::string LevelTree::path(int world, int number) const {
    for (const char* ext : {".prn", ".lvl"}) {
        fs::path p = fs::path(root) / std::to_string(world) / ("level" + std::to_string(number) + ext);
        std::error_code ec;
        if (fs::is_regular_file(p, ec)) return p.string();
    }
    return {};
}

// Fills exists[w-1][n-101] for worlds 1..4 and numbers 101..200. Returns true only when at least
// one level was found and root is a folder.
bool scanTree(const std::string& root, LevelTree& tree) {
    std::error_code ec;
    tree.root = root;
    bool any = false;
    for (int w = 1; w <= 4; w++)
        for (int n = 101; n <= 200; n++) {
            tree.exists[w - 1][n - 101] = !tree.path(w, n).empty();
            any = any || tree.exists[w - 1][n - 101];
        }
    return any && fs::is_directory(root, ec);
}

bool treeOfLevel(const std::string& levelPath, LevelTree& tree) {
    int w, n;
    if (!levelIdFromPath(levelPath, w, n)) return false;
    // The tree root is two folders above the level file, made absolute so relative paths work.
    fs::path root = fs::absolute(levelPath).parent_path().parent_path();
    return scanTree(root.string(), tree);
}

// Copies the found levels into the board, with index n standing for level 101+n, then calls
// board_count_levels on the updated flags.
void applyTree(const LevelTree& tree, Board& board) {
    for (int w = 0; w < 4; w++)
        for (int n = 0; n < 100; n++) board.exists[w][n] = tree.exists[w][n] ? 1 : 0;
    board_count_levels(&board);
}

}  // namespace plinkwood
