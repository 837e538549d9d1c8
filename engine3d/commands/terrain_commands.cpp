// Terrain commands: making terrains blank or from a height-map picture, the
// budget, morph and shading settings, and the height queries and edits. The
// size and picture checks stop the program in every mode, and so do the
// kind checks, since a terrain command reads the terrain's own data.
#include <algorithm>
#include <string>

#include "core/errors.h"
#include "core/registry.h"
#include "engine3d/commands/module3d.h"
#include "engine3d/terrain.h"
#include "gx/canvas.h"
#include "gx/graphics.h"

namespace vantor {

namespace {

// M first, then Te, as for every kind of its own.
Terrain* terrainArg(int handle) {
    Terrain* t = modelOf(entityArg(handle))->asTerrain();
    if (!t) raiseError("Entity is not a terrain");
    return t;
}

bool powerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

// A power of two the engine cannot hold would need more memory than the
// program may have.
void checkSize(int size) {
    if (!powerOfTwo(size)) raiseError("Illegal terrain size");
    if (!Terrain::validSize(size)) raiseError("Out of memory");
}

int CreateTerrain(int gridSize, int parent) {
    checkWorld();
    Entity* p = parentArg(parent);
    checkSize(gridSize);
    return adoptEntity(new Terrain(gridSize), p);
}

int LoadTerrain(const std::string& file, int parent) {
    checkWorld();
    Entity* p = parentArg(parent);
    gxGraphics* graphics = graphics3d();
    gxCanvas* picture = graphics ? graphics->loadCanvas(file, 0) : nullptr;
    if (!picture) raiseError("Unable to load heightmap image");
    const int size = picture->width();
    const char* failure = nullptr;
    if (picture->height() != size)
        failure = "Terrain must be square";
    else if (!powerOfTwo(size))
        failure = "Illegal terrain size";
    else if (!Terrain::validSize(size))
        failure = "Out of memory";
    if (failure) {
        graphics->freeCanvas(picture);
        raiseError(failure);
    }
    auto* terrain = new Terrain(size);
    terrain->setHeightsFromPicture(*picture);
    graphics->freeCanvas(picture);
    return adoptEntity(terrain, p);
}

void TerrainDetail(int terrain, int level, int morph) { terrainArg(terrain)->setDetail(level, morph != 0); }
void TerrainShading(int terrain, int enable) { terrainArg(terrain)->setShading(enable != 0); }
float TerrainX(int terrain, float x, float y, float z) { return terrainArg(terrain)->surfacePoint({x, y, z}).x; }
float TerrainY(int terrain, float x, float y, float z) { return terrainArg(terrain)->surfacePoint({x, y, z}).y; }
float TerrainZ(int terrain, float x, float y, float z) { return terrainArg(terrain)->surfacePoint({x, y, z}).z; }
int TerrainSize(int terrain) { return terrainArg(terrain)->size(); }
float TerrainHeight(int terrain, int x, int z) { return terrainArg(terrain)->height(x, z); }

void ModifyTerrain(int terrain, int x, int z, float height, int realtime) {
    terrainArg(terrain)->modify(x, z, height, realtime != 0);
}

}  // namespace

void terrainCommandsLink() {
    registerCommand("%CreateTerrain%grid_size%parent=0", &CreateTerrain);
    registerCommand("%LoadTerrain$heightmap_file%parent=0", &LoadTerrain);
    registerCommand("TerrainDetail%terrain%detail_level%morph=0", &TerrainDetail);
    registerCommand("TerrainShading%terrain%enable", &TerrainShading);
    registerCommand("#TerrainX%terrain#world_x#world_y#world_z", &TerrainX);
    registerCommand("#TerrainY%terrain#world_x#world_y#world_z", &TerrainY);
    registerCommand("#TerrainZ%terrain#world_x#world_y#world_z", &TerrainZ);
    registerCommand("%TerrainSize%terrain", &TerrainSize);
    registerCommand("#TerrainHeight%terrain%terrain_x%terrain_z", &TerrainHeight);
    registerCommand("ModifyTerrain%terrain%terrain_x%terrain_z#height%realtime=0", &ModifyTerrain);
}

}  // namespace vantor
