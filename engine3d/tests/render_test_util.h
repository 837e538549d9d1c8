// Fixtures for rendering tests: a 64 x 64 display with a 3D device and a
// world, with helpers to place cameras and cubes. RenderFixture renders through
// real GL and probes pixels of the back canvas; RecordingFixture runs the
// world on the recording device, with no window and no GL context.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine3d/camera.h"
#include "engine3d/entity.h"
#include "engine3d/mesh.h"
#include "engine3d/render_queue.h"
#include "engine3d/world.h"
#include "gx/device3d.h"
#include "gx/graphics.h"
#include "gx/gxruntime.h"
#include "gx/null/null_device.h"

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

// The world and the helpers shared by both fixtures; `openDisplay` makes the
// display and its device.
class WorldFixture : public ::testing::Test {
protected:
    virtual void openDisplay() = 0;
    void SetUp() override {
        ASSERT_EQ(Entity::firstRoot(), nullptr);
        openDisplay();
        if (HasFatalFailure()) return;
        world = std::make_unique<World>(dev);
    }
    void TearDown() override {
        // Entities first: lights and surfaces give their device objects back.
        Entity::destroyAll();
        world.reset();
        closeDisplay();
        EXPECT_EQ(RenderQueue::liveOps(), 0);
    }
    virtual void closeDisplay() = 0;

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

    gxGraphics* g = nullptr;
    gxDevice3D* dev = nullptr;
    std::unique_ptr<World> world;
};

class RenderFixture : public WorldFixture {
protected:
    void openDisplay() override {
        rt = gxRuntime::openRuntime(nullptr, "", nullptr);
        ASSERT_NE(rt, nullptr);
        g = rt->openGraphics(kRenderSize, kRenderSize, 32, 0, gxGraphics::Windowed);
        ASSERT_NE(g, nullptr);
        dev = g->createDevice3D();
        ASSERT_NE(dev, nullptr) << "no GL device";
    }
    void closeDisplay() override {
        if (rt) gxRuntime::closeRuntime(rt);
    }

    uint32_t pixel(int x, int y) { return g->backCanvas()->getPixel(x, y) & 0xFFFFFF; }
    uint32_t centre() { return pixel(kRenderSize / 2, kRenderSize / 2); }

    gxRuntime* rt = nullptr;
};

class RecordingFixture : public WorldFixture {
protected:
    // A display of no runtime and no window, holding the recording device.
    void openDisplay() override {
        display_ = std::make_unique<gxGraphics>(nullptr, nullptr, kRenderSize, kRenderSize, 0, gxGraphics::Windowed);
        g = display_.get();
        rec = new gxNullDevice3D(kRenderSize, kRenderSize);
        dev = g->adoptDevice3D(rec);
        ASSERT_EQ(dev, rec);
    }
    void closeDisplay() override { display_.reset(); }

    // The surface colour a draw was made with, as 0xRRGGBB.
    static uint32_t colorOf(const gxNullDevice3D::Draw& d) {
        auto c = [](float v) { return static_cast<uint32_t>(v * 255.0f + 0.5f); };
        return c(d.state.color[0]) << 16 | c(d.state.color[1]) << 8 | c(d.state.color[2]);
    }
    // The colours of the last render's draws, in the order they were made.
    std::vector<uint32_t> drawnColors() const {
        std::vector<uint32_t> out;
        for (const auto& d : rec->draws()) out.push_back(colorOf(d));
        return out;
    }

    gxNullDevice3D* rec = nullptr;

private:
    std::unique_ptr<gxGraphics> display_;
};

}  // namespace vantor
