// Brush records: a pool in blocks of 64 with a free list (blocks are never
// returned), reference counts, copy on write, the effective-blend rule, the
// render-state refresh, comparison and combination.
#include "engine3d/brush.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "engine3d/texture.h"
#include "gx/device3d.h"

namespace vantor {

// Brush is a handle to a pooled BrushRecord whose `shares` counts its handles; copying a Brush
// shares the record, and each setter goes through own(), which gives the brush a private duplicate
// when the record is shared. Records come from BrushPool, which grows by blocks of 64 and threads
// returned records onto a free list, dropping their texture references as they return. The
// effective blend and the alpha-test bit are cached in `state` and recomputed lazily once
// `blendValid` is false. renderState also refreshes each layer from its texture before returning
// the state that compare reads byte by byte.
struct BrushRecord {
    // Number of Brush handles on this record; the record returns to the pool when it reaches 0.
    int shares = 1;
    int blend = 0;       // requested
    int layerCount = 0;  // one more than the highest layer with a texture
    // When false, state.blend and the FxAlphaTest bit in state.effects are stale until
    // computeEffectiveBlend runs.
    bool blendValid = true;
    BrushRenderState state;
    Texture* textures[kBrushLayers] = {};
    int frames[kBrushLayers] = {};
    // Link in the pool's free list; meaningful only while the record is free.
    BrushRecord* nextFree = nullptr;
};

namespace {

class BrushPool {
public:
    static constexpr int kBlock = 64;

    BrushRecord* take() {
        if (!free_) grow();
        BrushRecord* r = free_;
        free_ = r->nextFree;
        *r = BrushRecord{};
        ++live_;
        return r;
    }
    void give(BrushRecord* r) {
        // The record drops its texture references here, so a record on the free list holds none.
        for (Texture*& t : r->textures) {
            if (t) t->release();
            t = nullptr;
        }
        r->nextFree = free_;
        free_ = r;
        --live_;
    }
    int live() const { return live_; }

private:
    void grow() {
        blocks_.push_back(std::make_unique<BrushRecord[]>(kBlock));
        BrushRecord* block = blocks_.back().get();
        // Linking from the back leaves block[0] at the head, so records are handed out in address
        // order.
        for (int i = kBlock - 1; i >= 0; --i) {
            block[i].nextFree = free_;
            free_ = &block[i];
        }
    }

    std::vector<std::unique_ptr<BrushRecord[]>> blocks_;
    BrushRecord* free_ = nullptr;
    int live_ = 0;
};

BrushPool& pool() {
    static BrushPool p;
    return p;
}

void release(BrushRecord* r) {
    if (--r->shares == 0) pool().give(r);
}

// A copy of a record for a new owner: the textures gain a reference each.
BrushRecord* duplicate(const BrushRecord& from) {
    BrushRecord* r = pool().take();
    r->blend = from.blend;
    r->layerCount = from.layerCount;
    r->blendValid = from.blendValid;
    r->state = from.state;
    for (int i = 0; i < kBrushLayers; ++i) {
        r->textures[i] = from.textures[i];
        r->frames[i] = from.frames[i];
        if (r->textures[i]) r->textures[i]->share();
    }
    return r;
}

// Explicit modes other than default and alpha are used as given. In alpha mode any layer whose
// texture has alpha makes the brush blended; in default mode only a single-layer brush whose
// texture has alpha does. Either way FxForceAlpha or alpha below 1 also blends: default mode, two
// textured layers and alpha 1 give BlendNone, while alpha 0.5 gives BlendAlpha. The alpha-test bit
// follows the first texture's masked flag.
void computeEffectiveBlend(BrushRecord& r) {
    if (r.blendValid) return;
    Texture* first = r.textures[0];
    if (first && first->masked())
        r.state.effects |= FxAlphaTest;
    else
        r.state.effects &= ~FxAlphaTest;

    if (r.blend != Brush::BlendDefault && r.blend != BlendAlpha) {
        r.state.blend = r.blend;
    } else {
        bool alphaTexture = false;
        if (r.blend == BlendAlpha) {
            for (Texture* t : r.textures) alphaTexture = alphaTexture || (t && t->hasAlpha());
        } else {
            alphaTexture = r.layerCount == 1 && first && first->hasAlpha();
        }
        bool blended = alphaTexture || (r.state.effects & FxForceAlpha) || r.state.alpha < 1;
        r.state.blend = blended ? BlendAlpha : BlendNone;
    }
    r.blendValid = true;
}

void refreshLayers(BrushRecord& r) {
    for (int i = 0; i < kBrushLayers; ++i) {
        BrushLayer& layer = r.state.layers[i];
        Texture* t = r.textures[i];
        if (!t) {
            // Empty layers are reset to defaults, so no data from a removed texture stays in the
            // state.
            layer = BrushLayer{};
            continue;
        }
        layer.canvas = t->frame(r.frames[i]);
        layer.matrix = t->transform();
        layer.blend = t->blend();
        layer.coords = t->coords();
    }
}

}  // namespace

Brush::Brush() : rep_(pool().take()) {}

Brush::Brush(const Brush& other) : rep_(other.rep_) { ++rep_->shares; }

Brush& Brush::operator=(const Brush& other) {
    ++other.rep_->shares;  // first, so assigning a brush to itself keeps its record
    release(rep_);
    rep_ = other.rep_;
    return *this;
}

Brush::~Brush() { release(rep_); }

BrushRecord& Brush::own() {
    // With two or more shares the old record cannot reach zero here, so only its count is dropped.
    if (rep_->shares >= 2) {
        BrushRecord* copy = duplicate(*rep_);
        --rep_->shares;
        rep_ = copy;
    }
    return *rep_;
}

void Brush::setColor(float red, float green, float blue) {
    BrushRecord& r = own();
    r.state.red = red, r.state.green = green, r.state.blue = blue;
}

void Brush::setAlpha(float alpha) {
    BrushRecord& r = own();
    // Only crossing 1 can move the brush between the opaque and blended queues.
    if ((r.state.alpha >= 1) != (alpha >= 1)) r.blendValid = false;
    r.state.alpha = alpha;
}

void Brush::setShininess(float shininess) { own().state.shininess = shininess; }

void Brush::setBlend(int blend) {
    BrushRecord& r = own();
    r.blend = blend;
    r.blendValid = false;
}

void Brush::setEffects(int effects) {
    BrushRecord& r = own();
    r.state.effects = effects;
    r.blendValid = false;
}

void Brush::setTexture(int layer, Texture* texture, int frame) {
    if (layer < 0 || layer >= kBrushLayers) return;
    BrushRecord& r = own();
    // Sharing before releasing keeps a texture alive when it is set again on the same layer.
    // layerCount is then one past the highest textured layer: textures on layers 0 and 2 give 3.
    if (texture) texture->share();
    if (r.textures[layer]) r.textures[layer]->release();
    r.textures[layer] = texture;
    r.frames[layer] = frame;
    r.layerCount = 0;
    for (int i = 0; i < kBrushLayers; ++i)
        if (r.textures[i]) r.layerCount = i + 1;
    r.blendValid = false;
}

float Brush::red() const { return rep_->state.red; }
float Brush::green() const { return rep_->state.green; }
float Brush::blue() const { return rep_->state.blue; }
float Brush::alpha() const { return rep_->state.alpha; }
float Brush::shininess() const { return rep_->state.shininess; }
int Brush::blend() const { return rep_->blend; }
int Brush::effects() const { return rep_->state.effects; }
int Brush::layerCount() const { return rep_->layerCount; }
int Brush::shareCount() const { return rep_->shares; }

Texture* Brush::texture(int layer) const {
    return layer >= 0 && layer < kBrushLayers ? rep_->textures[layer] : nullptr;
}

int Brush::textureFrame(int layer) const { return layer >= 0 && layer < kBrushLayers ? rep_->frames[layer] : 0; }

int Brush::effectiveBlend() const {
    computeEffectiveBlend(*rep_);
    return rep_->state.blend;
}

const BrushRenderState& Brush::renderState() const {
    // The refresh only caches what the textures say, so sharers may see it.
    refreshLayers(*rep_);
    computeEffectiveBlend(*rep_);
    return rep_->state;
}

int Brush::compare(const Brush& a, const Brush& b) {
    // A shared record compares equal without a refresh; otherwise the raw bytes of the full render
    // states give an ordering in which equal states return 0.
    if (a.rep_ == b.rep_) return 0;
    const BrushRenderState& sa = a.renderState();
    const BrushRenderState& sb = b.renderState();
    return std::memcmp(&sa, &sb, sizeof(BrushRenderState));
}

Brush Brush::combined(const Brush& entity) const {
    Brush out;
    // The fresh record from the default constructor is returned and replaced by a duplicate of
    // this brush.
    release(out.rep_);
    out.rep_ = duplicate(*rep_);
    BrushRecord& r = *out.rep_;
    const BrushRecord& e = *entity.rep_;
    // Colours and alpha multiply (0.5 by 0.5 gives 0.25), shininess adds, a nonzero entity blend
    // overrides, effects are combined with OR, and each textured entity layer replaces this
    // brush's layer.
    r.state.red *= e.state.red;
    r.state.green *= e.state.green;
    r.state.blue *= e.state.blue;
    r.state.alpha *= e.state.alpha;
    r.state.shininess += e.state.shininess;
    if (e.blend != 0) r.blend = e.blend;
    r.state.effects |= e.state.effects;
    r.layerCount = std::max(r.layerCount, e.layerCount);
    for (int i = 0; i < kBrushLayers; ++i) {
        if (!e.textures[i]) continue;
        e.textures[i]->share();
        if (r.textures[i]) r.textures[i]->release();
        r.textures[i] = e.textures[i];
        r.frames[i] = e.frames[i];
        r.state.layers[i] = e.state.layers[i];
    }
    // Blend and alpha inputs changed, so the effective blend is recomputed on next use.
    r.blendValid = false;
    return out;
}

// Counts records taken from the pool and not yet given back; pool blocks themselves are kept.
int Brush::liveRecords() { return pool().live(); }

}  // namespace vantor
