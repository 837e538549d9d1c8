// Level files for the tools: the 1500-byte level file, its readable text form,
// the checks a level must pass, level trees (levels/<world>/level<n>.prn) and
// the numbering of a tree.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "game/board.h"

namespace plinkwood {

// One character per cell kind in the text form; '?' stands for a kind given
// on a `cell` line instead.
char kindChar(int kind);
// The kind of a grid character; false for a character that names none.
bool charKind(char c, int& kind);
bool knownKind(int kind);
const char* kindName(int kind);

// The text form: comments start with ';'. `ball I J` (the centre of cell
// (I, J)) or `ball at X Z` (world coordinates), the same for `tel1` and `tel2`,
// `teleportcount N`, then `board` and 18 lines of 25 characters: the whole
// board with its wall ring of '#'. `cell I J KIND` sets a cell of any kind.
std::string levelToText(const BoardLevel& level, const std::string& title = {});
// Parses the text form; on failure `error` says where and why.
bool parseLevelText(const std::string& text, BoardLevel& level, std::string& error);

// Reads a level: the text form when the file starts like one (or ends in
// .lvl), else the 1500-byte level file.
bool readLevel(const std::string& path, BoardLevel& level, std::string& error);
bool writeLevelFile(const std::string& path, const BoardLevel& level, std::string& error);
bool writeText(const std::string& path, const std::string& text, std::string& error);

// What keeps a level from being playable; empty when it is valid.
std::vector<std::string> checkLevel(const BoardLevel& level);

// A cell's centre as the level's ball start and teleport points give it.
float centreX(int i);
float centreZ(int j);
// The cell whose centre (x, z) is, if it is exactly one.
bool centreCell(float x, float z, int& i, int& j);

// World and number from a path like ".../3/level117.prn" (or .lvl).
bool levelIdFromPath(const std::string& path, int& world, int& number);

// Which levels a tree holds: a world folder per world, level<n>.prn or
// level<n>.lvl files. Filled into board.exists, then counted.
struct LevelTree {
    std::string root;
    std::array<std::array<bool, 100>, 4> exists{};
    std::string path(int world, int number) const;  // the file that exists, or ""
};
bool scanTree(const std::string& root, LevelTree& tree);
// The tree that holds `levelPath` (two folders up), if it looks like one.
bool treeOfLevel(const std::string& levelPath, LevelTree& tree);
void applyTree(const LevelTree& tree, Board& board);

}  // namespace plinkwood
