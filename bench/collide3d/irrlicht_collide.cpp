// The comparison side of the collision benchmark: the same ground, movers,
// moves and rays (collide_layout.h) through a packaged engine's null device,
// built only for this benchmark. Usage: collide3d_reference update | pick;
// prints "rate R" (updates or rays per second) and a "check" line.
//   update: each mover has a collision response animator (no gravity: the
//     downward part is in the move, as on our side) over an octree triangle
//     selector of the ground; an update moves every node by its step and runs
//     every animator once.
//   pick: the collision manager's nearest collision point of each ray with an
//     octree triangle selector of the ground.
#include <irrlicht/irrlicht.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/collide3d/collide_layout.h"

using namespace irr;
using clk = std::chrono::steady_clock;

namespace {

scene::SMesh* groundMesh(const bench3d::Ground& g) {
    scene::SMeshBuffer* b = new scene::SMeshBuffer();
    for (const bench3d::Point& p : g.vertices)
        b->Vertices.push_back(video::S3DVertex(p.x, p.y, p.z, 0, 1, 0, video::SColor(255, 255, 255, 255), 0, 0));
    for (uint32_t i : g.indices) b->Indices.push_back(static_cast<u16>(i));
    b->recalculateBoundingBox();
    scene::SMesh* m = new scene::SMesh();
    m->addMeshBuffer(b);
    b->drop();
    m->recalculateBoundingBox();
    return m;
}

double seconds(clk::time_point since) { return std::chrono::duration<double>(clk::now() - since).count(); }

int update(scene::ISceneManager* smgr) {
    const bench3d::Ground g = bench3d::walkGround();
    scene::SMesh* mesh = groundMesh(g);
    scene::IMeshSceneNode* ground = smgr->addMeshSceneNode(mesh);
    ground->updateAbsolutePosition();
    scene::ITriangleSelector* selector = smgr->createOctreeTriangleSelector(mesh, ground);
    mesh->drop();
    std::vector<scene::ISceneNode*> movers;
    std::vector<scene::ISceneNodeAnimator*> animators;
    const core::vector3df radius(bench3d::kMoverRadiusX, bench3d::kMoverRadiusY, bench3d::kMoverRadiusX);
    for (const bench3d::Point& p : bench3d::moverStarts(g)) {
        scene::ISceneNode* node = smgr->addEmptySceneNode(nullptr);
        node->setPosition(core::vector3df(p.x, p.y, p.z));
        node->updateAbsolutePosition();
        scene::ISceneNodeAnimator* a =
            smgr->createCollisionResponseAnimator(selector, node, radius, core::vector3df(0, 0, 0));
        node->addAnimator(a);
        movers.push_back(node);
        animators.push_back(a);
    }
    u32 timeMs = 1;
    // The animators take their first run as the start point.
    for (size_t i = 0; i < movers.size(); ++i) animators[i]->animateNode(movers[i], timeMs);
    auto step = [&](int frame) {
        ++timeMs;
        for (size_t i = 0; i < movers.size(); ++i) {
            const core::vector3df at = movers[i]->getPosition();
            bench3d::Point d = bench3d::moverStep(static_cast<int>(i), frame, at.X, at.Z);
            movers[i]->setPosition(at + core::vector3df(d.x, d.y, d.z));
            animators[i]->animateNode(movers[i], timeMs);
        }
    };
    int frame = 0;
    for (; frame < 200; ++frame) step(frame);
    double height = 0, spread = 0;
    for (scene::ISceneNode* n : movers) {
        const core::vector3df p = n->getPosition();
        height += p.Y - bench3d::groundHeight(p.X, p.Z);
        spread = std::max(spread, static_cast<double>(std::hypot(p.X, p.Z)));
    }
    const int first = frame;
    const clk::time_point start = clk::now();
    while (seconds(start) < bench3d::kCollideSeconds) step(frame++);
    std::printf("rate %.1f\n", (frame - first) / seconds(start));
    std::printf("check after 200 updates mean height %.6f, farthest out %.4f\n", height / movers.size(), spread);
    for (scene::ISceneNodeAnimator* a : animators) a->drop();
    selector->drop();
    return 0;
}

int pick(scene::ISceneManager* smgr) {
    const bench3d::Ground g = bench3d::pickGround();
    scene::SMesh* mesh = groundMesh(g);
    scene::IMeshSceneNode* ground = smgr->addMeshSceneNode(mesh);
    ground->updateAbsolutePosition();
    scene::ITriangleSelector* selector = smgr->createOctreeTriangleSelector(mesh, ground);
    mesh->drop();
    scene::ISceneCollisionManager* collisions = smgr->getSceneCollisionManager();
    std::vector<core::line3df> rays;
    for (const bench3d::Ray& r : bench3d::pickRays(g)) {
        core::vector3df from(r.from.x, r.from.y, r.from.z);
        rays.emplace_back(from, from + core::vector3df(r.along.x, r.along.y, r.along.z));
    }
    int hits = 0;
    double distance = 0;
    core::vector3df point;
    core::triangle3df triangle;
    scene::ISceneNode* node = nullptr;
    for (const core::line3df& ray : rays)
        if (collisions->getCollisionPoint(ray, selector, point, triangle, node)) {
            ++hits;
            distance += point.getDistanceFrom(ray.start);
        }
    long passes = 0;
    const clk::time_point start = clk::now();
    while (seconds(start) < bench3d::kCollideSeconds) {
        for (const core::line3df& ray : rays) collisions->getCollisionPoint(ray, selector, point, triangle, node);
        ++passes;
    }
    std::printf("rate %.1f\n", passes * static_cast<double>(rays.size()) / seconds(start));
    std::printf("check hits %d, mean distance %.6f\n", hits, hits ? distance / hits : 0.0);
    selector->drop();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    IrrlichtDevice* device = createDevice(video::EDT_NULL);
    if (!device) {
        std::printf("no device\n");
        return 1;
    }
    scene::ISceneManager* smgr = device->getSceneManager();
    int rc = std::strcmp(argv[1], "update") == 0 ? update(smgr) : std::strcmp(argv[1], "pick") == 0 ? pick(smgr) : 2;
    device->drop();
    return rc;
}
