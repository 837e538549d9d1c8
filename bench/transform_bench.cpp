// Transform cost of the scene tree: TurnEntity + MoveEntity + EntityX (world)
// for every entity of a 10000-entity tree five levels deep, each frame, as a
// game that moves everything would do. Prints nanoseconds per entity.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "engine3d/entity_ops.h"
#include "engine3d/pivot.h"

using namespace vantor;
using clk = std::chrono::steady_clock;

int main() {
    // Levels of 10, 90, 900, 3000 and 6000 entities; each hangs from a random
    // entity of the level above.
    const int levels[] = {10, 90, 900, 3000, 6000};
    std::mt19937 rng(5);
    std::vector<std::vector<Entity*>> tree;
    for (int count : levels) {
        std::vector<Entity*> level;
        for (int i = 0; i < count; ++i) {
            Entity* e = new Pivot();
            if (!tree.empty()) {
                const auto& above = tree.back();
                entityParent(e, above[rng() % above.size()], false);
            }
            positionEntity(e, static_cast<float>(i % 7), 1, 2, false);
            level.push_back(e);
        }
        tree.push_back(level);
    }
    std::vector<Entity*> all;
    for (auto& level : tree) all.insert(all.end(), level.begin(), level.end());

    std::vector<double> perEntity;
    float sink = 0;
    for (int frame = 0; frame < 60; ++frame) {
        auto t0 = clk::now();
        for (Entity* e : all) {
            turnEntity(e, 0, 1, 0, false);
            moveEntity(e, 0, 0, 0.01f);
            sink += entityX(e, true);
        }
        double ns = std::chrono::duration<double, std::nano>(clk::now() - t0).count();
        perEntity.push_back(ns / static_cast<double>(all.size()));
    }
    std::sort(perEntity.begin(), perEntity.end());
    std::printf("transform: %zu entities, depth %zu: TurnEntity + MoveEntity + EntityX(global) %.0f ns per entity "
                "(median of 60 frames; min %.0f, max %.0f) [%g]\n",
                all.size(), tree.size(), perEntity[perEntity.size() / 2], perEntity.front(), perEntity.back(),
                sink > 0 ? 0.0 : 1.0);
    for (Entity* e : tree.front()) freeEntity(e);
    return 0;
}
