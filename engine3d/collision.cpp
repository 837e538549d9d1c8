// The update pass (enumerate, animate, collide, remember), the swept-ellipsoid
// collide with its stop and slide responses, and the triangle-against-triangle
// search of MeshesIntersect through both meshes' triangle trees.
#include "engine3d/collision.h"

#include <cmath>

#include "engine3d/mesh.h"
#include "engine3d/mesh_tree.h"
#include "engine3d/pick.h"
#include "engine3d/swept.h"
#include "engine3d/world.h"
#include "engine3d/worldobject.h"

namespace vantor {

namespace {

// Ten hits in one move means the mover is wedged; it goes back to its start.
constexpr int kMaxHits = 10;
// The contact plane is pushed this far out so the next sweep starts clear of
// the surface it just touched.
constexpr float kSkin = 0.001f;

// Plane n·p + d = 0. distance is positive on the side n points to, and is a true length only when
// n has unit length.
struct SlidePlane {
    Vector n;
    float d;
    float distance(const Vector& p) const { return n.dot(p) + d; }
};

float horizontalLength(const Vector& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

// The point of the line where planes p and q meet that is nearest to `point`.
Vector ontoCrease(const SlidePlane& p, const SlidePlane& q, const Vector& point) {
    // c runs along the crease. onBoth solves for the crease point lying on the plane through the
    // origin perpendicular to c, and the last step slides it along c to the point nearest `point`.
    // cc is zero for parallel planes, which is why the caller rejects near-parallel pairs before
    // calling.
    Vector c = p.n.cross(q.n);
    float cc = c.dot(c);
    Vector onBoth = (q.n.cross(c) * -p.d + c.cross(p.n) * -q.d) / cc;
    return onBoth + c * ((point - onBoth).dot(c) / cc);
}

}  // namespace

void Collider::addRule(int source, int destination, int method, int response) {
    // Type 0 passes this check, but update never sweeps or lists type-0 objects.
    if (source < 0 || source >= kTypes || destination < 0 || destination >= kTypes) return;
    for (const Rule& r : rules_[source])
        if (r.destination == destination) return;
    rules_[source].push_back({destination, method, response});
}

void Collider::clearRules() {
    for (std::vector<Rule>& list : rules_) list.clear();
}

void Collider::update(World& world, float elapsed) {
    world.stats[0] = 0;
    // Every list is emptied, hidden objects' included: their records refer to
    // an update that is over.
    for (Entity* root = Entity::firstRoot(); root; root = root->nextSibling())
        root->forEachInSubtree([](Entity* e) {
            if (WorldObject* o = e->asWorldObject()) o->collisions().clear();
        });

    enumerated_.clear();
    // The type lists are built before any object moves. Sweeps test against each other object's
    // previous transform, so the result does not depend on update order.
    for (Entity* root = Entity::firstRoot(); root; root = root->nextSibling()) root->enumerateEnabled(enumerated_);
    for (WorldObject* o : enumerated_) {
        int type = o->getCollisionType();
        if (type > 0 && type < kTypes) byType_[type].push_back(o);
    }

    int tested = 0;
    for (WorldObject* o : enumerated_) {
        // The order matters: collide reads the previous transform as the move's start, so the
        // previous transform is overwritten only after collide. The velocity is the displacement
        // over elapsed, which must be nonzero.
        o->setElapsed(elapsed);
        o->collisions().clear();
        o->animate(elapsed);
        int type = o->getCollisionType();
        if (type > 0 && type < kTypes) collide(o, &tested);
        o->setVelocity((o->getWorldPosition() - o->getPrevWorldTransform().t) / elapsed);
        o->setPrevWorldTransform(o->getWorldTransform());
    }
    world.stats[0] = static_cast<float>(tested);

    for (WorldObject* o : enumerated_) {
        int type = o->getCollisionType();
        // Clearing through the same objects that filled the lists empties exactly those lists, so
        // the next update rebuilds them from scratch.
        if (type > 0 && type < kTypes) byType_[type].clear();
    }
    enumerated_.clear();
}

void Collider::collide(WorldObject* a, int* tested) {
    const std::vector<Rule>& rules = rules_[a->getCollisionType()];
    if (rules.empty()) return;
    const Vector start = a->getPrevWorldTransform().t;
    Vector s = start;
    Vector dest = a->getWorldPosition();
    // An object that did not move is not swept, so it records no hits from its own rules.
    if (s == dest) return;

    // An ellipsoid is swept as a sphere of the x radius in a space squashed
    // in y by k.
    const float rx = a->getRadii().x, ry = a->getRadii().y;
    // Dividing y by the y radius and multiplying by the x radius turns the ellipsoid into a sphere
    // of radius rx. For example, rx 1 and ry 2 give k 0.5, so a point 2 above the centre maps to
    // 1. The mover and every other object (via squash) are placed in this space.
    const float k = rx != ry ? rx / ry : 1.0f;
    const Transform squash(Matrix({1, 0, 0}, {0, k, 0}, {0, 0, 1}), Vector());
    s.y *= k;
    dest.y *= k;

    const Vector initialMove = dest - s;
    // d3 and dxz are the remaining length budgets of the first move, in full and horizontally;
    // each hit shrinks them.
    float d3 = initialMove.length();
    float dxz = horizontalLength(initialMove);
    SlidePlane planes[2];
    int planeCount = 0;
    int hits = 0;
    bool hit = false;

    for (;;) {
        Collision record;
        const Line line(s, dest - s);
        WorldObject* other = nullptr;
        const Rule* otherRule = nullptr;
        for (const Rule& rule : rules) {
            for (WorldObject* w : byType_[rule.destination]) {
                if (w == a) continue;
                const Transform placed = squash * w->getPrevWorldTransform();
                // record is shared by every candidate, and other becomes the last object for which
                // pickTest reports a hit.
                if (pickTest(line, rx, w, placed, rule.method, record, tested)) {
                    other = w;
                    otherRule = &rule;
                }
            }
        }
        if (!other) break;

        hit = true;
        // The tenth hit within one call restores the start position.
        if (++hits == kMaxHits) {
            a->setWorldPosition(start);
            return;
        }

        const Vector n = record.normal;
        const Vector centre = line.at(record.time);
        // The contact lies on the sphere's surface opposite the normal and is unsquashed back to
        // world y.
        Vector contact = centre - n * rx;
        contact.y /= k;
        CollisionRecord made{other, contact, record.time, n, record.surface, record.triangle};
        a->collisions().push_back(made);
        // Both objects get the same record, each naming the other.
        made.other = a;
        other->collisions().push_back(made);

        // This plane lies kSkin along n from the sphere centre at the hit.
        const SlidePlane plane{n, -n.dot(centre) - kSkin};
        // cut is the line parameter where the line meets that plane. Moving against n, cut falls
        // just before record.time, so s backs off to sit kSkin clear of the surface. The budgets
        // then keep the unused fraction; for example, time 0.25 leaves 75%.
        const float cut = -(n.dot(line.o) + plane.d) / n.dot(line.d);
        if (cut > 0) {
            s = line.at(cut);
            d3 *= 1 - record.time;
            dxz *= 1 - record.time;
        }

        if (otherRule->response == kStop) {
            dest = s;
            break;
        }

        // slid is dest projected onto the plane, which removes the part of the move that points
        // into the surface.
        const Vector slid = dest - n * (n.dot(dest) + plane.d);
        // If sliding on the new plane would pass behind the previous plane, the move follows their
        // crease instead. Planes that are almost parallel have no usable crease, so the start
        // position is restored. Otherwise the earlier plane no longer constrains the move and is
        // dropped.
        if (planeCount == 1) {
            if (planes[0].distance(slid) < 0) {
                if (std::fabs(n.dot(planes[0].n)) >= 0.999999f) {
                    a->setWorldPosition(start);
                    return;
                }
                dest = ontoCrease(plane, planes[0], dest);
            } else {
                dest = slid;
                planeCount = 0;
            }
        } else if (planeCount == 2) {
            if (planes[0].distance(slid) < 0 || planes[1].distance(slid) < 0) {
                dest = s;
                break;
            }
            dest = slid;
        } else {
            dest = slid;
        }

        Vector v = dest - s;
        // A remaining move that turns back against the original direction ends the sweep, so
        // sliding never carries the mover backwards.
        if (v.dot(initialMove) <= 0) {
            dest = s;
            break;
        }
        // kSlideLevel caps only the horizontal travel, while the other responses cap the full
        // length. Moves of at most 1e-6 stop the sweep.
        if (otherRule->response == kSlideLevel) {
            const float h = horizontalLength(v);
            if (h <= 1e-6f) {
                dest = s;
                break;
            }
            if (h > dxz) v *= dxz / h;
        } else {
            const float len = v.length();
            if (len <= 1e-6f) {
                dest = s;
                break;
            }
            if (len > d3) v *= d3 / len;
        }
        dest = s + v;
        // At most two planes are kept; a third replaces the older of the two.
        if (planeCount == 2) {
            planes[0] = planes[1];
            planeCount = 1;
        }
        planes[planeCount++] = plane;
    }

    if (!hit) return;
    // The position is written only when something was hit; otherwise the animated position stands.
    dest.y /= k;
    a->setWorldPosition(dest);
}

// ---- MeshesIntersect ----

namespace {

// Whether an edge of (a0, a1, a2) crosses the plane of (b0, b1, b2) at a point
// inside that triangle.
bool edgeThrough(const Vector a[3], const Vector b[3]) {
    // n is b's unnormalised normal, and n·p + d is zero on b's plane.
    const Vector n = (b[1] - b[0]).cross(b[2] - b[0]);
    const float d = -n.dot(b[0]);
    for (int e = 0; e < 3; ++e) {
        const Vector& p = a[e];
        const Vector& q = a[(e + 1) % 3];
        const float dp = n.dot(p) + d, dq = n.dot(q) + d;
        if (dp == dq) continue;  // along the plane, or a degenerate triangle
        // t is the fraction of the edge where the signed distance reaches zero; for example, dp 2
        // and dq -1 give t = 2/3. A t outside 0..1 means both ends lie on the same side.
        const float t = dp / (dp - dq);
        if (!(t >= 0 && t <= 1)) continue;
        const Vector x = p + (q - p) * t;
        // x must lie on the inner side of all three edges with respect to n, and points on the
        // boundary count.
        if ((b[1] - b[0]).cross(x - b[0]).dot(n) >= 0 && (b[2] - b[1]).cross(x - b[1]).dot(n) >= 0 &&
            (b[0] - b[2]).cross(x - b[2]).dot(n) >= 0)
            return true;
    }
    return false;
}

}  // namespace

bool meshesIntersect(Mesh* a, Mesh* b) {
    const MeshTree& ta = a->geometry().meshTree();
    const MeshTree& tb = b->geometry().meshTree();
    // a is placed in b's local space, so b's tree boxes and vertices are used as stored.
    const Transform aInB = b->getWorldTransform().inverse() * a->getWorldTransform();
    if (!transformBox(ta.nodes()[0].box, aInB).overlaps(tb.nodes()[0].box)) return false;

    std::vector<const MeshTree::Node*> leavesB;
    // b's non-empty leaves are gathered once instead of being rescanned for each leaf of a.
    for (const MeshTree::Node& node : tb.nodes())
        if (node.leaf() && node.count > 0) leavesB.push_back(&node);

    for (const MeshTree::Node& la : ta.nodes()) {
        if (!la.leaf() || la.count == 0) continue;
        const Box boxA = transformBox(la.box, aInB);
        for (const MeshTree::Node* lb : leavesB) {
            if (!boxA.overlaps(lb->box)) continue;
            for (int i = la.first; i < la.first + la.count; ++i) {
                const MeshTree::Tri& triA = ta.triangles()[ta.order()[i]];
                Vector pa[3];
                for (int c = 0; c < 3; ++c) pa[c] = aInB * ta.vertices()[triA.v[c]];
                for (int j = lb->first; j < lb->first + lb->count; ++j) {
                    const MeshTree::Tri& triB = tb.triangles()[tb.order()[j]];
                    Vector pb[3];
                    for (int c = 0; c < 3; ++c) pb[c] = tb.vertices()[triB.v[c]];
                    // Both directions are tested, since two triangles can cross where only the
                    // edges of one pierce the other.
                    if (edgeThrough(pa, pb) || edgeThrough(pb, pa)) return true;
                }
            }
        }
    }
    return false;
}

// ---- World's share ----

Collider& World::collider() {
    // The collider is created on first use, so rules added before the first update are kept.
    if (!collider_) collider_ = std::make_unique<Collider>();
    return *collider_;
}

void World::update(float elapsed) { collider().update(*this, elapsed); }

}  // namespace vantor
