// The comparison side of the 3D benchmark: the same scenes drawn by a
// packaged engine's OpenGL driver (lighting off, no vsync), built only for
// this benchmark. Usage: render3d_reference cubes N | sprites N | mesh |
// terrain | md2 FILE N | bsp MAP ARCHIVE...; prints "fps F" (and "tris T"
// for the terrain and the map). With VANTOR_BENCH_SHOT set, the last frame is
// saved there as a picture.
#include <GL/gl.h>
#include <irrlicht/irrlicht.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/render3d/camera_path.h"
#include "bench/render3d/scene_layout.h"

using namespace irr;
using clk = std::chrono::steady_clock;

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    bool mesh = std::strcmp(argv[1], "mesh") == 0;
    bool terrain = std::strcmp(argv[1], "terrain") == 0;
    bool sprites = std::strcmp(argv[1], "sprites") == 0;
    bool map = std::strcmp(argv[1], "bsp") == 0;
    int cubes = argc > 2 ? std::atoi(argv[2]) : 100;
    IrrlichtDevice* device = createDevice(video::EDT_OPENGL, core::dimension2d<u32>(800, 600), 32, false, false,
                                          false);
    if (!device) {
        std::printf("no device\n");
        return 1;
    }
    video::IVideoDriver* driver = device->getVideoDriver();
    scene::ISceneManager* smgr = device->getSceneManager();
    driver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, false);

    // The shared 64x64 texture: a checker of two colours.
    video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2d<u32>(64, 64));
    for (u32 y = 0; y < 64; ++y)
        for (u32 x = 0; x < 64; ++x) image->setPixel(x, y, bench3d::texel(x, y));
    video::ITexture* texture = driver->addTexture("checker", image);
    image->drop();

    auto setMaterial = [&](video::SMaterial& m) {
        m.Lighting = false;
        m.setTexture(0, texture);
        m.setFlag(video::EMF_BILINEAR_FILTER, true);
    };
    scene::ITerrainSceneNode* ground = nullptr;
    bench3d::CameraPath path;
    if (map) {
        // bsp MAP ARCHIVE...: the level MAP (a name inside the archives, such
        // as "maps/x.bsp") with the engine's own level loader, drawn through an
        // octree with its lightmaps, flown along the path the harness wrote.
        // The level's textures are mipmapped, as the program side's are.
        driver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, true);
        for (int i = 3; i < argc; ++i) device->getFileSystem()->addFileArchive(argv[i], true, false);
        const char* pathFile = std::getenv("VANTOR_BENCH_BSP_PATH");
        scene::IAnimatedMesh* level = argc > 2 ? smgr->getMesh(argv[2]) : nullptr;
        if (!level || !pathFile || !path.read(pathFile)) {
            std::printf("no map\n");
            return 1;
        }
        scene::ISceneNode* node = smgr->addOctreeSceneNode(level->getMesh(0), nullptr, -1, 1024);
        // Filtered between mip levels too, as the program side's textures are.
        for (u32 i = 0; i < node->getMaterialCount(); ++i) {
            node->getMaterial(i).setFlag(video::EMF_BILINEAR_FILTER, false);
            node->getMaterial(i).setFlag(video::EMF_TRILINEAR_FILTER, true);
        }
    } else if (terrain) {
        // The height map the harness wrote (VANTOR_BENCH_HEIGHTMAP), 4 units a
        // cell and 300 high, the texture repeated once a cell.
        const char* file = std::getenv("VANTOR_BENCH_HEIGHTMAP");
        ground = smgr->addTerrainSceneNode(file ? file : "", nullptr, -1, core::vector3df(0, 0, 0),
                                           core::vector3df(0, 0, 0), core::vector3df(4, 300.0f / 255, 4));
        if (!ground) {
            std::printf("no terrain\n");
            return 1;
        }
        setMaterial(ground->getMaterial(0));
        ground->scaleTexture(1024);
    } else if (mesh) {
        // One mesh of bench3d::kMeshTriangles triangles in buffers of at most
        // 65536 vertices (16-bit indices).
        scene::SMesh* m = new scene::SMesh();
        bench3d::forEachMeshChunk([&](const bench3d::Chunk& chunk) {
            scene::SMeshBuffer* b = new scene::SMeshBuffer();
            for (const bench3d::Vertex& v : chunk.vertices)
                b->Vertices.push_back(video::S3DVertex(v.x, v.y, v.z, 0, 0, -1, video::SColor(255, 255, 255, 255), v.u, v.v));
            for (unsigned short i : chunk.indices) b->Indices.push_back(i);
            setMaterial(b->Material);
            b->recalculateBoundingBox();
            m->addMeshBuffer(b);
            b->drop();
        });
        m->recalculateBoundingBox();
        scene::IMeshSceneNode* node = smgr->addMeshSceneNode(m);
        m->drop();
        setMaterial(node->getMaterial(0));
        for (u32 i = 0; i < node->getMaterialCount(); ++i) setMaterial(node->getMaterial(i));
    } else if (std::strcmp(argv[1], "md2") == 0 && argc > 3) {
        // md2 FILE N: N nodes of one MD2 model at the cubes' places, scaled
        // as the program side scales them, each looping through all frames.
        scene::IAnimatedMesh* model = smgr->getMesh(argv[2]);
        if (!model) {
            std::printf("no model\n");
            return 1;
        }
        const int count = std::atoi(argv[3]);
        for (int i = 0; i < count; ++i) {
            float x, y, z;
            bench3d::cubePosition(i, count, x, y, z);
            scene::IAnimatedMeshSceneNode* node =
                smgr->addAnimatedMeshSceneNode(model, nullptr, -1, core::vector3df(x, y, z), core::vector3df(0, 0, 0),
                                               core::vector3df(0.08f, 0.08f, 0.08f));
            for (u32 m = 0; m < node->getMaterialCount(); ++m) setMaterial(node->getMaterial(m));
            node->setFrameLoop(0, static_cast<s32>(model->getFrameCount()) - 1);
            node->setAnimationSpeed(model->getAnimationSpeed() * (1.0f + static_cast<float>(i % 7) * 0.2f));
        }
    } else if (sprites) {
        // Billboards in the cubes' grid, each 0.8 of the spacing wide.
        float spacing = 90.0f / std::ceil(std::sqrt(static_cast<float>(cubes)));
        for (int i = 0; i < cubes; ++i) {
            float x, y, z;
            bench3d::cubePosition(i, cubes, x, y, z);
            scene::IBillboardSceneNode* node = smgr->addBillboardSceneNode(
                nullptr, core::dimension2d<f32>(spacing * 0.8f, spacing * 0.8f), core::vector3df(x, y, z));
            setMaterial(node->getMaterial(0));
        }
    } else {
        for (int i = 0; i < cubes; ++i) {
            float x, y, z;
            bench3d::cubePosition(i, cubes, x, y, z);
            scene::IMeshSceneNode* node = smgr->addCubeSceneNode(2.0f, nullptr, -1, core::vector3df(x, y, z));
            setMaterial(node->getMaterial(0));
        }
    }
    scene::ICameraSceneNode* camera = smgr->addCameraSceneNode(nullptr, core::vector3df(0, 0, 0), core::vector3df(0, 0, 1));
    camera->setFOV(bench3d::kFieldOfViewY);
    camera->setAspectRatio(800.0f / 600.0f);
    camera->setNearValue(1);
    camera->setFarValue(map ? bench3d::kMapRange : terrain ? 3000 : 1000);

    int frames = 0;
    const int timed = terrain ? bench3d::kTerrainFrames : map ? static_cast<int>(path.points.size()) : 0;
    clk::time_point start;
    while (device->run()) {
        if (frames == 20) start = clk::now();  // warmed up
        if (terrain) {
            // The program's flight: round the middle at height 420, looking
            // along the way (yaw −a − 90°) and 25° down.
            const float a = frames * 0.6f * core::DEGTORAD, yaw = -a - core::HALF_PI, pitch = 25 * core::DEGTORAD;
            const core::vector3df at(2048 + 1200 * std::sin(a), 420, 2048 + 1200 * std::cos(a));
            camera->setPosition(at);
            camera->setTarget(at + core::vector3df(-std::sin(yaw) * std::cos(pitch), -std::sin(pitch),
                                                   std::cos(yaw) * std::cos(pitch)));
        }
        if (map) {
            // The path is in the program's axes (x, y, z); the loader here
            // puts the file's (x, y, z) at (x, z, y), and the program's at
            // (-y, z, x), so a program point (x, y, z) is (z, y, -x) here.
            const bench3d::PathPoint& p = path.at(frames);
            float fx, fy, fz;
            p.forward(fx, fy, fz);
            const core::vector3df at(p.z, p.y, -p.x);
            camera->setPosition(at);
            camera->setTarget(at + core::vector3df(fz, fy, -fx));
        }
        driver->beginScene(true, true, video::SColor(255, 0, 0, 64));
        smgr->drawAll();
        driver->endScene();
        ++frames;
        if (frames > 20 && (timed ? frames - 20 >= timed : clk::now() - start > std::chrono::seconds(bench3d::kSeconds)))
            break;
    }
    double seconds = std::chrono::duration<double>(clk::now() - start).count();
    std::printf("fps %.1f\n", (frames - 21) / seconds);
    if (terrain || map) std::printf("tris %u\n", driver->getPrimitiveCountDrawn());
    if (const char* shot = std::getenv("VANTOR_BENCH_SHOT")) {
        // The last frame again, read back before it is shown.
        driver->beginScene(true, true, video::SColor(255, 0, 0, 64));
        smgr->drawAll();
        video::IImage* picture = driver->createImage(video::ECF_A8R8G8B8, core::dimension2d<u32>(800, 600));
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, 800, 600, GL_BGRA, GL_UNSIGNED_BYTE, picture->lock());
        picture->unlock();
        // Rows come bottom first.
        video::IImage* upright = driver->createImage(video::ECF_A8R8G8B8, core::dimension2d<u32>(800, 600));
        for (u32 y = 0; y < 600; ++y)
            for (u32 x = 0; x < 800; ++x) upright->setPixel(x, y, picture->getPixel(x, 599 - y));
        driver->writeImageToFile(upright, shot);
        upright->drop();
        picture->drop();
        driver->endScene();
    }
    device->drop();
    return 0;
}
