/* Terrain through the commands: a height map the program draws and saves,
   loaded back and read height by height; a blank terrain edited and queried;
   a draw's statistics and a pick. With a case name on the command line it
   runs that one misuse instead, ending with "end" reported as a runtime error
   if the misuse did not stop it. Runs in a folder of its own: it writes its
   pictures there. */
#include "probe3d.h"

static int is(const char* name) { return _kzStrCompare(CommandLine(), str(name)) == 0; }

/* The height byte the picture holds at column x, row y. */
static int byteAt(int x, int y) { return (x * 37 + y * 11 + 5) & 255; }

/* A w x h picture whose largest channel at each pixel is byteAt, in a channel
   that changes from pixel to pixel, with half of it in another channel. */
static void savePicture(const char* file, int w, int h) {
    int image = CreateImage(w, h, 1);
    int buffer = ImageBuffer(image, 0);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            int b = byteAt(x, y), shift = ((x + y) % 3) * 8, other = ((x + y + 1) % 3) * 8;
            WritePixel(x, y, (int)(0xFF000000u | (unsigned)b << shift | (unsigned)(b / 2) << other), buffer);
        }
    SaveImage(image, str(file), 0);
    FreeImage(image);
}

static int byteOf(float height) { return (int)(height * 255.0f + 0.5f); }

static void misuse(void) {
    Graphics3D(64, 64, 32, 2);
    int cube = CreateCube(0);
    int pivot = CreatePivot(0);
    if (is("size_100")) {
        CreateTerrain(100, 0);
    } else if (is("size_0")) {
        CreateTerrain(0, 0);
    } else if (is("size_too_large")) {
        CreateTerrain(16384, 0);
    } else if (is("not_square")) {
        savePicture("wide.bmp", 256, 128);
        LoadTerrain(str("wide.bmp"), 0);
    } else if (is("picture_size")) {
        savePicture("six.bmp", 6, 6);
        LoadTerrain(str("six.bmp"), 0);
    } else if (is("missing_picture")) {
        LoadTerrain(str("nothing here.bmp"), 0);
    } else if (is("size_of_a_cube")) {
        TerrainSize(cube);
    } else if (is("height_of_a_pivot")) {
        TerrainHeight(pivot, 0, 0);
    } else if (is("freed_terrain")) {
        int terrain = CreateTerrain(4, 0);
        FreeEntity(terrain);
        ModifyTerrain(terrain, 0, 0, 1, 0);
    } else if (is("terrain_freed_twice")) {
        int terrain = CreateTerrain(4, 0);
        FreeEntity(terrain);
        FreeEntity(terrain);
    } else if (is("sprite_command_on_a_terrain")) {
        RotateSprite(CreateTerrain(4, 0), 10);
    } else {
        RuntimeError(str("no such case"));
    }
    RuntimeError(str("end"));
}

void __MAIN(void) {
    if (!is("")) {
        misuse();
        return;
    }
    Graphics3D(64, 64, 32, 2);

    /* A picture read back exactly, row 0 being the far edge. */
    savePicture("heights.bmp", 8, 8);
    int loaded = LoadTerrain(str("heights.bmp"), 0);
    logInt("loaded size ", TerrainSize(loaded));
    int wrong = 0;
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++)
            if (byteOf(TerrainHeight(loaded, x, 7 - y)) != byteAt(x, y)) wrong++;
    logInt("heights wrong ", wrong);
    logInt("far row wraps ", byteOf(TerrainHeight(loaded, 3, 8)) == byteAt(3, 7));
    logStr("class ", EntityClass(loaded));
    int copy = CopyEntity(loaded, 0);
    logStr("copy class ", EntityClass(copy));
    FreeEntity(copy);
    FreeEntity(loaded);

    int terrain = CreateTerrain(128, 0);
    logInt("size ", TerrainSize(terrain));
    ModifyTerrain(terrain, 3, 4, 0.5f, 0);
    logInt("height at 3 4 ", byteOf(TerrainHeight(terrain, 3, 4)));
    ModifyTerrain(terrain, 128, 0, 0.2f, 1);
    logInt("height at 0 0 ", byteOf(TerrainHeight(terrain, 0, 0)));
    logInt("height at -1 0 ", byteOf(TerrainHeight(terrain, -1, 0)));

    /* 0 along x = 0 and 1 along x = 1: half way between is half the height. */
    ModifyTerrain(terrain, 1, 0, 1, 0);
    ModifyTerrain(terrain, 1, 1, 1, 0);
    ModifyTerrain(terrain, 0, 0, 0, 0);
    ScaleEntity(terrain, 1, 10, 1, 0);
    PositionEntity(terrain, 0, -2, 0, 0);
    logMilli("terrain y ", TerrainY(terrain, 0.5f, 100, 0));
    logMilli("terrain x ", TerrainX(terrain, 0.5f, 100, 0));
    logMilli("terrain z ", TerrainZ(terrain, 0.5f, 100, 0.25f));

    /* Hills, seen from above: drawn within the budget, picked from above. */
    for (int z = 0; z < 128; z++)
        for (int x = 0; x < 128; x++) ModifyTerrain(terrain, x, z, (float)((x * 7 + z * 3) % 50) / 100.0f, 0);
    TerrainDetail(terrain, 500, 1);
    TerrainShading(terrain, 1);
    int camera = CreateCamera(0);
    PositionEntity(camera, 64, 30, 20, 0);
    RotateEntity(camera, 30, 0, 0, 0);
    RenderWorld(1);
    int tris = TrisRendered();
    logInt("drawn ", tris > 100 && tris < 600);
    logInt("statistic 2 at least the drawn ", Stats3D(2) >= (float)tris);
    logInt("statistic 1 ", Stats3D(1) > 0);
    EntityPickMode(terrain, 2, 1);
    logInt("picked ", LinePick(20, 50, 30, 0, -100, 0, 0) == terrain);
    logMilli("picked y ", PickedY());
    logInt("surface ", PickedSurface());
    logText("end");
}
