/* The program side of the 3D benchmark: the scenes of
   bench/render3d/scene_layout.h drawn through the 3D commands at 800x600.
   CUBES=N: N cubes, each its own entity; MESH: one mesh of 100000 triangles;
   HIERARCHIES=N: N cubes with four child cubes each, made into a 20-frame
   sequence that swings the children, played (ANIMATED) or left still, with
   UpdateWorld before every frame either way. MD2_MODELS=N: N animated
   copies of sydney.md2 of Debian's assimp-testmodels. TERRAIN: a 1024x1024 terrain
   from the height map named by VANTOR_BENCH_HEIGHTMAP, flown over.
   SPRITES=N: N sprites facing the camera. BSP_MAP: the level named by
   VANTOR_BENCH_BSP with its lightmaps, flown along the camera path of
   bench/render3d/camera_path.h in the file VANTOR_BENCH_BSP_PATH.
   One 64x64 checker texture without mipmaps, full bright, no lights, no fog.
   Logs "fps" times ten after 20 warm-up frames and 3 seconds of frames (the
   terrain: one circle of 600 frames; the level: its whole camera path). */
#include "probe.h"

#ifdef BSP_MAP
#define MAX_PATH_POINTS 20000
static float path[MAX_PATH_POINTS][5];
static int pathPoints;
#endif

static int texel(int x, int y) { return ((x / 8 + y / 8) & 1) ? 0xFFE0C040 : 0xFF4060C0; }

static float isqrtCeil(int n) {
    int s = 1;
    while (s * s < n) s++;
    return (float)s;
}

void __MAIN(void) {
    Graphics3D(800, 600, 32, 2);
    int tex = CreateTexture(64, 64, 1, 1);
    int buffer = TextureBuffer(tex, 0);
    LockBuffer(buffer);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++) WritePixelFast(x, y, texel(x, y), buffer);
    UnlockBuffer(buffer);

    int cam = CreateCamera(0);
    CameraClsColor(cam, 0, 0, 64);
    CameraRange(cam, 1, 1000);
#ifdef MESH
    int mesh = CreateMesh(0);
    const int cols = 250, rows = 100000 / 2 / cols;
    const float w = 80, h = 60;
    const int rowsPerChunk = 65536 / ((cols + 1) * 2);
    for (int r0 = 0; r0 < rows; r0 += rowsPerChunk) {
        int surf = CreateSurface(mesh, 0);
        int r1 = r0 + rowsPerChunk < rows ? r0 + rowsPerChunk : rows;
        for (int r = r0; r < r1; r++) {
            float y0 = h / 2 - h * r / rows, y1 = h / 2 - h * (r + 1) / rows;
            int base = CountVertices(surf);
            for (int i = 0; i <= cols; i++) {
                float x = -w / 2 + w * i / cols, u = (float)i / 8;
                AddVertex(surf, x, y0, 50, u, (float)r / 8, 1);
                AddVertex(surf, x, y1, 50, u, (float)(r + 1) / 8, 1);
            }
            for (int i = 0; i < cols; i++) {
                int a = base + i * 2;
                AddTriangle(surf, a, a + 2, a + 3);
                AddTriangle(surf, a, a + 3, a + 1);
            }
        }
    }
    EntityTexture(mesh, tex, 0, 0);
    EntityFX(mesh, 1);
#elif defined(HIERARCHIES)
    float side = isqrtCeil(HIERARCHIES), spacing = 90.0f / side;
    for (int i = 0; i < HIERARCHIES; i++) {
        int root = CreateCube(0);
        float x = ((float)(i % (int)side) - (side - 1) * 0.5f) * spacing;
        float y = ((float)(i / (int)side) - (side - 1) * 0.5f) * spacing * 0.75f;
        PositionEntity(root, x, y, 60, 0);
        ScaleEntity(root, 0.5f, 0.5f, 0.5f, 0);
        EntityTexture(root, tex, 0, 0);
        EntityFX(root, 1);
        for (int k = 0; k < 4; k++) {
            int arm = CreateCube(root);
            EntityTexture(arm, tex, 0, 0);
            EntityFX(arm, 1);
            ScaleEntity(arm, 0.4f, 0.4f, 0.4f, 0);
            float dx = k == 0 ? 2.0f : k == 1 ? -2.0f : 0, dy = k == 2 ? 2.0f : k == 3 ? -2.0f : 0;
            PositionEntity(arm, dx, dy, 0, 0);
            SetAnimKey(arm, 0, 1, 1, 0);
            PositionEntity(arm, dx * 1.5f, dy * 1.5f, 0, 0);
            TurnEntity(arm, 0, 0, 90, 0);
            SetAnimKey(arm, 10, 1, 1, 0);
            PositionEntity(arm, dx, dy, 0, 0);
            TurnEntity(arm, 0, 0, 90, 0);
            SetAnimKey(arm, 20, 1, 1, 0);
        }
        AddAnimSeq(root, 20);
#ifdef ANIMATED
        Animate(root, 1, 1.0f + (float)(i % 7) * 0.1f, 0, 0);
#endif
    }
#elif defined(MD2_MODELS)
    /* MD2_MODELS copies of one MD2 model at the cubes' places, scaled to
       fit them, each looping through all its frames at its own speed;
       copies share the model's data. */
    float side = isqrtCeil(MD2_MODELS), spacing = 90.0f / side;
    int model = LoadMD2(str("/usr/share/assimp/models/MD2/sydney.md2"), 0);
    if (!model) RuntimeError(str("no model"));
    EntityTexture(model, tex, 0, 0);
    EntityFX(model, 1);
    ScaleEntity(model, 0.08f, 0.08f, 0.08f, 0);
    for (int i = 0; i < MD2_MODELS; i++) {
        int m = i ? CopyEntity(model, 0) : model;
        float x = ((float)(i % (int)side) - (side - 1) * 0.5f) * spacing;
        float y = ((float)(i / (int)side) - (side - 1) * 0.5f) * spacing * 0.75f;
        PositionEntity(m, x, y, 60, 0);
        AnimateMD2(m, 1, 0.25f + (float)(i % 7) * 0.05f, 0, 9999, 0);
    }
#elif defined(TERRAIN)
    /* The height map the harness wrote, 4 units a cell and 300 high, drawn
       with the default budget of 2000 triangles, morphed; the camera circles
       the middle at height 420, looking ahead and down. */
    int terrain = LoadTerrain(GetEnv(str("VANTOR_BENCH_HEIGHTMAP")), 0);
    ScaleEntity(terrain, 4, 300, 4, 0);
    TerrainDetail(terrain, 2000, 1);
    EntityTexture(terrain, tex, 0, 0);
    EntityFX(terrain, 1);
    CameraRange(cam, 1, 3000);
#elif defined(SPRITES)
    /* SPRITES=N: N textured sprites facing the camera (view mode 1), in the
       cubes' grid, each 0.8 of the spacing wide. */
    float side = isqrtCeil(SPRITES), spacing = 90.0f / side;
    for (int i = 0; i < SPRITES; i++) {
        int s = CreateSprite(0);
        float x = ((float)(i % (int)side) - (side - 1) * 0.5f) * spacing;
        float y = ((float)(i / (int)side) - (side - 1) * 0.5f) * spacing * 0.75f;
        PositionEntity(s, x, y, 60, 0);
        ScaleSprite(s, spacing * 0.4f, spacing * 0.4f);
        EntityTexture(s, tex, 0, 0);
    }
#elif defined(BSP_MAP)
    int level = LoadBSP(GetEnv(str("VANTOR_BENCH_BSP")), 0, 0);
    if (!level) RuntimeError(str("no map"));
    int file = ReadFile(GetEnv(str("VANTOR_BENCH_BSP_PATH")));
    if (!file) RuntimeError(str("no camera path"));
    pathPoints = ReadInt(file);
    if (pathPoints < 1 || pathPoints > MAX_PATH_POINTS) RuntimeError(str("bad camera path"));
    for (int i = 0; i < pathPoints; i++)
        for (int k = 0; k < 5; k++) path[i][k] = ReadFloat(file);
    CloseFile(file);
    CameraRange(cam, 1, 8000);
#else
    float side = isqrtCeil(CUBES), spacing = 90.0f / side;
    for (int i = 0; i < CUBES; i++) {
        int c = CreateCube(0);
        float x = ((float)(i % (int)side) - (side - 1) * 0.5f) * spacing;
        float y = ((float)(i / (int)side) - (side - 1) * 0.5f) * spacing * 0.75f;
        PositionEntity(c, x, y, 60, 0);
        EntityTexture(c, tex, 0, 0);
        EntityFX(c, 1);
    }
#endif
    /* The flown scenes time a fixed flight (bench/render3d/scene_layout.h). */
    int timed = 0;
#ifdef TERRAIN
    timed = 600;
#endif
#ifdef BSP_MAP
    timed = pathPoints;
#endif
    int frames = 0, start = 0;
    for (;;) {
        if (frames == 20) start = MilliSecs();
#ifdef HIERARCHIES
        UpdateWorld(1);
#endif
#ifdef MD2_MODELS
        UpdateWorld(1);
#endif
#ifdef TERRAIN
        float a = (float)frames * 0.6f;
        PositionEntity(cam, 2048 + 1200 * Sin(a), 420, 2048 + 1200 * Cos(a), 0);
        RotateEntity(cam, 25, -a - 90, 0, 0);
#endif
#ifdef BSP_MAP
        {
            const float* p = path[frames % pathPoints];
            PositionEntity(cam, p[0], p[1], p[2], 0);
            RotateEntity(cam, p[4], p[3], 0, 0);
        }
#endif
        RenderWorld(1);
        Flip(0);
        frames++;
        if (frames > 20 && (timed ? frames - 20 >= timed : MilliSecs() - start > 3000)) break;
    }
    logInt("tris ", TrisRendered());
#ifdef BSP_MAP
    /* The last frame again, into the back buffer, saved as a picture. */
    if (_kzStrCompare(GetEnv(str("VANTOR_BENCH_SHOT")), str("")) != 0) {
        RenderWorld(1);
        SaveBuffer(BackBuffer(), GetEnv(str("VANTOR_BENCH_SHOT")));
    }
#endif
    logInt("fps x10 ", (frames - 21) * 10000 / (MilliSecs() - start));
}
