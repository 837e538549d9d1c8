// Collisions and picking against a packaged engine, side by side on the same
// data (bench/collide3d/collide_layout.h):
//   UpdateWorld with 200 ellipsoids sliding over a 20000-triangle ground,
//     against that engine's collision response animators on an octree
//     triangle selector: updates per second;
//   LinePick of 4096 rays against a 100000-triangle ground, against its
//     collision manager's nearest hit through an octree selector: rays per
//     second.
// Our side runs in this process through the engine's own API, the calls the
// commands make (TranslateEntity is translateEntity, UpdateWorld is
// World::update, LinePick is pick() with a counter of triangles tested), so
// no interpreter cost is added or hidden. The other side is the program
// collide3d_reference, run right after on the same machine. Both print a
// check figure (where the movers ended up, how many rays hit and how far) so
// a difference in the work done shows. Run build/bench/collide3d_bench.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/collide3d/collide_layout.h"
#include "engine3d/collision.h"
#include "engine3d/entity_ops.h"
#include "engine3d/mesh.h"
#include "engine3d/pick.h"
#include "engine3d/pivot.h"
#include "engine3d/surface.h"
#include "engine3d/world.h"
#include "tests/process.h"

using namespace vantor;
using clk = std::chrono::steady_clock;

namespace {

Mesh* groundMesh(const bench3d::Ground& g) {
    Mesh* m = Mesh::create(new MeshGeometry());
    Surface* s = m->geometry().createSurface();
    for (const bench3d::Point& p : g.vertices) s->addVertex(p.x, p.y, p.z, 0, 0);
    for (size_t i = 0; i < g.indices.size(); i += 3)
        s->addTriangle(static_cast<int>(g.indices[i]), static_cast<int>(g.indices[i + 1]),
                       static_cast<int>(g.indices[i + 2]));
    return m;
}

double seconds(clk::time_point since) { return std::chrono::duration<double>(clk::now() - since).count(); }

struct Figures {
    double rate = -1;
    std::string check;
};

Figures updateWorld() {
    World world(nullptr);
    const bench3d::Ground g = bench3d::walkGround();
    Mesh* ground = groundMesh(g);
    ground->setCollisionType(2);  // EntityType ground, 2
    world.collider().addRule(1, 2, Collider::kPolygon, Collider::kSlide);  // Collisions 1, 2, 2, 2
    std::vector<Pivot*> movers;
    for (const bench3d::Point& p : bench3d::moverStarts(g)) {
        auto* o = new Pivot();
        positionEntity(o, p.x, p.y, p.z, true);
        o->setCollisionType(1);
        o->reset();
        o->setRadii({bench3d::kMoverRadiusX, bench3d::kMoverRadiusY, bench3d::kMoverRadiusX});
        movers.push_back(o);
    }
    auto step = [&](int frame) {
        for (size_t i = 0; i < movers.size(); ++i) {
            const Vector at = movers[i]->getWorldPosition();
            bench3d::Point d = bench3d::moverStep(static_cast<int>(i), frame, at.x, at.z);
            translateEntity(movers[i], d.x, d.y, d.z, true);
        }
        world.update(1);
    };
    // The check is taken after a fixed number of updates, so it is the same
    // from run to run; the timed updates follow on from there.
    int frame = 0;
    for (; frame < 200; ++frame) step(frame);
    double height = 0, spread = 0;
    for (Pivot* o : movers) {
        const Vector p = o->getWorldPosition();
        height += p.y - bench3d::groundHeight(p.x, p.z);
        spread = std::max(spread, static_cast<double>(std::hypot(p.x, p.z)));
    }
    Figures f;
    char buf[96];
    std::snprintf(buf, sizeof buf, "after 200 updates mean height %.6f, farthest out %.4f", height / movers.size(),
                  spread);
    f.check = buf;
    const int first = frame;
    const clk::time_point start = clk::now();
    while (seconds(start) < bench3d::kCollideSeconds) step(frame++);
    f.rate = (frame - first) / seconds(start);
    Entity::destroyAll();
    return f;
}

Figures linePick() {
    const bench3d::Ground g = bench3d::pickGround();
    Mesh* ground = groundMesh(g);
    ground->setPickGeometry(PickPolygon);  // EntityPickMode ground, 2
    const std::vector<bench3d::Ray> rays = bench3d::pickRays(g);
    PickResult result;
    int hits = 0;
    double distance = 0;
    long tested = 0;
    auto pass = [&](bool count) {
        for (const bench3d::Ray& r : rays) {
            int t = 0;
            const Line line(Vector(r.from.x, r.from.y, r.from.z), Vector(r.along.x, r.along.y, r.along.z));
            WorldObject* hit = pick(line, 0, result, &t);
            if (!count) continue;
            tested += t;
            if (hit) {
                ++hits;
                distance += (result.position - line.o).length();
            }
        }
    };
    pass(true);  // the check figures, and the tree built
    long passes = 0;
    const clk::time_point start = clk::now();
    while (seconds(start) < bench3d::kCollideSeconds) {
        pass(false);
        ++passes;
    }
    Figures f;
    f.rate = passes * static_cast<double>(rays.size()) / seconds(start);
    char buf[128];
    std::snprintf(buf, sizeof buf, "hits %d, mean distance %.6f, statistic 0 per ray %.1f", hits,
                  hits ? distance / hits : 0.0, static_cast<double>(tested) / rays.size());
    f.check = buf;
    Entity::destroyAll();
    return f;
}

// The number after `label` in the output, or -1.
double figure(const std::string& out, const std::string& label) {
    size_t at = out.find(label);
    return at == std::string::npos ? -1 : std::atof(out.c_str() + at + label.size());
}

// The rest of the line after `label`, or "".
std::string rest(const std::string& out, const std::string& label) {
    size_t at = out.find(label);
    if (at == std::string::npos) return "";
    at += label.size();
    return out.substr(at, out.find('\n', at) - at);
}

void report(const char* what, const char* unit, const Figures& ours, const char* mode, double goal) {
    double theirs = -1;
    std::string theirCheck = "(not built: the packaged engine is not installed)";
    if (std::string(REFERENCE_BIN).size()) {
        vantor::test::ProcessResult r = vantor::test::runProcess({REFERENCE_BIN, mode}, {}, 120000);
        theirs = figure(r.out, "rate ");
        theirCheck = theirs > 0 ? rest(r.out, "check ") : "(failed) " + r.out + r.err;
    }
    std::printf("%s\n", what);
    std::printf("  ours      %12.1f %s   check: %s\n", ours.rate, unit, ours.check.c_str());
    std::printf("  reference %12.1f %s   check: %s\n", theirs, unit, theirCheck.c_str());
    if (theirs > 0)
        std::printf("  ratio     %12.2f   (goal %.1f)\n", ours.rate / theirs, goal);
}

}  // namespace

int main(int argc, char** argv) {
    std::string only = argc > 1 ? argv[1] : "";
    if (only.empty() || only == "update")
        report("UpdateWorld: 200 ellipsoids sliding over 20000 triangles", "updates/s", updateWorld(), "update", 1.5);
    if (only.empty() || only == "pick")
        report("LinePick: 4096 rays against 100000 triangles", "rays/s", linePick(), "pick", 2);
    return 0;
}
