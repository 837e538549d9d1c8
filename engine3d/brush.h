// Brush: the material of surfaces and drawable entities (colour, alpha,
// shininess, blend, effects and up to eight texture layers). A Brush value is a
// handle on a pooled, reference-counted record; copying a Brush shares the
// record and every setter first copies a shared record (copy on write), so a
// brush handed out by a getter can never change what it was taken from.
#pragma once
#include <cstdint>

#include "engine3d/math.h"

namespace vantor {

class gxCanvas;
class Texture;

inline constexpr int kBrushLayers = 8;

// One texture layer as the 3D device receives it.
struct BrushLayer {
    gxCanvas* canvas = nullptr;
    const Transform* matrix = nullptr;  // the texture transform, null when unused
    int blend = 0;
    int coords = 0;
};

// The block of a brush that the 3D device receives. Brushes compare equal when
// these blocks are equal byte for byte, so the layout has no hidden padding.
struct BrushRenderState {
    float red = 1, green = 1, blue = 1;
    float shininess = 0;
    float alpha = 1;
    int blend = 0;  // the effective blend, which decides the render queue
    int effects = 0;
    int reserved = 0;  // explicit, always 0: puts the layers on a pointer boundary
    BrushLayer layers[kBrushLayers];
};
static_assert(sizeof(BrushLayer) == 2 * sizeof(void*) + 2 * sizeof(int));
static_assert(sizeof(BrushRenderState) == 8 * 4 + kBrushLayers * sizeof(BrushLayer));

struct BrushRecord;

class Brush {
public:
    // The requested blend is a gxBlend, or this: alpha when something about
    // the brush needs it, else none.
    enum Blend { BlendDefault = 0 };

    Brush();  // a default record: white, opaque, no layers
    Brush(const Brush& other);  // shares the record
    Brush& operator=(const Brush& other);
    ~Brush();

    void setColor(float red, float green, float blue);  // 0..1
    void setAlpha(float alpha);
    void setShininess(float shininess);
    void setBlend(int blend);
    void setEffects(int effects);
    // Puts a texture (or none) on a layer 0..7; a layer outside that range is ignored.
    void setTexture(int layer, Texture* texture, int frame);

    float red() const;
    float green() const;
    float blue() const;
    float alpha() const;
    float shininess() const;
    int blend() const;  // as requested
    int effects() const;
    int layerCount() const;
    Texture* texture(int layer) const;  // null outside 0..7
    int textureFrame(int layer) const;

    // The blend that decides the render queue: alpha (1) when the brush needs
    // blending, else the requested blend or 0. Cached until a change can alter it.
    int effectiveBlend() const;
    // The render state with every layer refreshed from its texture (canvas of
    // the layer's frame, texture transform, blend, coordinate set).
    const BrushRenderState& renderState() const;

    // Orders brushes by their refreshed render states, byte for byte: <0, 0, >0.
    static int compare(const Brush& a, const Brush& b);
    bool sameAs(const Brush& other) const { return compare(*this, other) == 0; }

    // The render brush of a mesh surface: this (the surface brush) combined
    // with the entity's render brush. The result has its own record.
    Brush combined(const Brush& entity) const;

    // True when both handles are on one record (tests, and cheap equality).
    bool sharesRecordWith(const Brush& other) const { return rep_ == other.rep_; }
    int shareCount() const;
    // Records currently in use, over the whole process.
    static int liveRecords();

private:
    // Gives this handle a record of its own when others share it.
    BrushRecord& own();

    BrushRecord* rep_;
};

}  // namespace vantor
