// What a model load can leave behind: the entities, brush records and
// textures alive, counted before and after a load that should leave nothing.
#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "engine3d/brush.h"
#include "engine3d/entity.h"
#include "engine3d/texture.h"
#include "engine3d/texture_image.h"

namespace vantor::testloaders {

struct Census {
    int entities, brushes, textures;
    bool operator==(const Census&) const = default;
};

inline Census census() {
    int entities = 0;
    for (Entity* r = Entity::firstRoot(); r; r = r->nextSibling()) r->forEachInSubtree([&](Entity*) { ++entities; });
    return {entities, Brush::liveRecords(), activeTextures()};
}

inline std::ostream& operator<<(std::ostream& out, const Census& c) {
    return out << c.entities << " entities, " << c.brushes << " brushes, " << c.textures << " textures";
}

// Material textures as image records with no frames, so no graphics are
// needed and every one made shows in the census; the names asked for are kept.
inline std::vector<std::string> texturesAsked;
inline Texture* frameless(const std::string& name) {
    texturesAsked.push_back(name);
    return Texture::fromImage(TextureImage::create(nullptr, 1, 1, 0, 0));
}

}  // namespace vantor::testloaders
