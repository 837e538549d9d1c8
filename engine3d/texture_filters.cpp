// The texture filter list (in the order added) and the texture path.
#include "engine3d/texture_filters.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

#include "engine3d/texture_image.h"
#include "gx/canvas.h"

namespace vantor {

namespace {

struct Filter {
    std::string match;
    int flags;
};

// Function-local statics are built on first use and shared by the whole process.
std::vector<Filter>& filters() {
    static std::vector<Filter> list;
    return list;
}

std::string& pathSetting() {
    static std::string path;
    return path;
}

std::string lowercase(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

void resetTextureFilters() {
    filters().clear();
    // An empty match text is found in every name, so this default entry adds colour and mipmaps to
    // every load.
    filters().push_back({"", gxCanvas::TexColor | gxCanvas::TexMipmap});
}

void clearTextureFilters() { filters().clear(); }

void addTextureFilter(const std::string& match, int flags) { filters().push_back({lowercase(match), flags}); }

// Bits are only ORed in, never removed: Grass.bmp with the default and a "grass" filter for 4
// gives 9 | 4 = 13.
int filteredTextureFlags(const std::string& file, int flags) {
    std::string name = lowercase(file);
    for (const Filter& f : filters())
        if (name.find(f.match) != std::string::npos) flags |= f.flags;
    return flags;
}

void setTexturePath(const std::string& path) { pathSetting() = path; }

// The returned reference stays valid, but its contents change on the next setTexturePath.
const std::string& texturePath() { return pathSetting(); }

}  // namespace vantor
