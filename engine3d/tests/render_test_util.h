// A fixture for rendering tests through real GL: a 64 x 64 display with a 3D
// device, a world, and helpers to place cameras, cubes and quads and to probe
// pixels of the back canvas.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "engine3d/camera.h"
#include "engine3d/entity.h"
#include "engine3d/mesh.h"
#include "engine3d/render_queue.h"
#include "engine3d/world.h"
#include "gx/device3d.h"
#include "gx/graphics.h"
#include "gx/gxruntime.h"

namespace vantor {

inline constexpr int kRenderSize = 64;

// Each channel within `tolerance` of the expected one.
inline ::testing::AssertionResult nearColor(uint32_t got, uint32_t want, int tolerance = 3) {
    for (int shift = 0; shift < 24; shift += 8) {
        int a = (got >> shift) & 255, b = (want >> shift) & 255;
        if (std::abs(a - b) > tolerance)
            return ::testing::AssertionFailure() << std::hex << "got 0x" << got << ", want 0x" << want;
    }
    return ::testing::AssertionSuccess();
}

class RenderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(Entity::firstRoot(), nullptr);
        rt = gxRuntime::openRuntime(nullptr, "", nullptr);
        ASSERT_NE(rt, nullptr);
        g = rt->openGraphics(kRenderSize, kRenderSize, 32, 0, gxGraphics::Windowed);
        ASSERT_NE(g, nullptr);
        dev = g->createDevice3D();
        ASSERT_NE(dev, nullptr) << "no GL device";
        world = std::make_unique<World>(dev);
    }
    void TearDown() override {
        // Entities first: lights and surfaces give their device objects back.
        Entity::destroyAll();
        world.reset();
        if (rt) gxRuntime::closeRuntime(rt);
        EXPECT_EQ(RenderQueue::liveOps(), 0);
    }

    // A camera over the whole display at the origin, looking along +z,
    // clearing to `clear` (0xRRGGBB).
    Camera* camera(uint32_t clear = 0x000000) {
        auto* c = new Camera(0, 0, kRenderSize, kRenderSize);
        c->setClsColor(((clear >> 16) & 255) / 255.0f, ((clear >> 8) & 255) / 255.0f, (clear & 255) / 255.0f);
        return c;
    }
    // A full-bright cube of colour `rgb` centred at (x, y, z).
    Mesh* cube(float x, float y, float z, uint32_t rgb) {
        Mesh* m = Mesh::create(MeshGeometry::createCube());
        m->setFX(FxFullBright);
        m->setColor(((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f);
        m->setLocalPosition({x, y, z});
        return m;
    }
    uint32_t pixel(int x, int y) { return g->backCanvas()->getPixel(x, y) & 0xFFFFFF; }
    uint32_t centre() { return pixel(kRenderSize / 2, kRenderSize / 2); }

    gxRuntime* rt = nullptr;
    gxGraphics* g = nullptr;
    gxDevice3D* dev = nullptr;
    std::unique_ptr<World> world;
};

}  // namespace vantor
