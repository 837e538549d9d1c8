// Collider: the collision rules by source type and the per-type object lists
// of one world, the update pass that sweeps moving objects against them and
// answers with stop or slide, and the triangle test of MeshesIntersect.
#pragma once
#include <vector>

#include "engine3d/math.h"
#include "engine3d/pick.h"

namespace vantor {

class World;
class WorldObject;
class Mesh;

class Collider {
public:
    static constexpr int kTypes = 1000;
    // The same tests as picking uses.
    enum Method { kSphere = PickSphere, kPolygon = PickPolygon, kBox = PickBox };
    enum Response { kStop = 1, kSlide = 2, kSlideLevel = 3 };

    struct Rule {
        int destination;
        int method;
        int response;
    };

    // The first rule for a source and destination pair stays; a later one for
    // the same pair is ignored. Types outside 0..999 are ignored.
    void addRule(int source, int destination, int method, int response);
    void clearRules();
    const std::vector<Rule>& rules(int source) const { return rules_[source]; }

    // The update pass over every enabled object; statistic 0 counts the
    // triangles tested.
    void update(World& world, float elapsed);

private:
    void collide(WorldObject* a, int* tested);

    std::vector<Rule> rules_[kTypes];
    std::vector<WorldObject*> byType_[kTypes];
    std::vector<WorldObject*> enumerated_;
};

// True when a triangle of a crosses a triangle of b, each mesh at its current
// world placement.
bool meshesIntersect(Mesh* a, Mesh* b);

}  // namespace vantor
