// Texture filters and the texture path: process-wide settings of texture
// loading. Filters add flags to every loaded file whose lowercased name contains
// their text; the texture path is where a model's textures are looked for
// first while the model loads.
#pragma once
#include <string>

namespace vantor {

// Empties the filter list and adds ("", 9), so every loaded texture gets colour
// and mipmaps; called when the 3D world opens.
void resetTextureFilters();
// Empties the filter list (ClearTextureFilters, and closing the 3D world).
void clearTextureFilters();
// Appends a filter; the text is lowercased here, so capitals still match.
void addTextureFilter(const std::string& match, int flags);
// `flags` with the flags of every filter whose text occurs in the lowercased file name.
int filteredTextureFlags(const std::string& file, int flags);

// The lowercased directory of the model file being loaded, with a trailing
// separator; empty when no model loads.
void setTexturePath(const std::string& path);
const std::string& texturePath();

}  // namespace vantor
