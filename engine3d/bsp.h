// BSP level models: BSPModel, what one compiled level file ("IBSP" version 46)
// gives (the node tree with its leaves, the faces grouped into surfaces by
// shader and lightmap, each surface one device mesh, the shader and lightmap
// textures, the cluster visibility rows and the collision tree), shared by
// reference count among the copies of an entity; and the BSP entity, which
// draws the model through its tree and collides with it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine3d/drawable.h"

namespace vantor {

class gxDevice3D;
class gxGraphics;
class gxMesh;
class MeshTree;
class Texture;
struct gxVertex;

// A vertex as the file stores it, already in the engine's axes.
struct BSPVertex {
    Vector position;
    Vector normal;
    float u = 0, v = 0;    // surface texture coordinates
    float lu = 0, lv = 0;  // lightmap coordinates
    uint8_t color[4] = {255, 255, 255, 255};
};

// The grid a curved patch of width x height control points (both odd and at
// least 3) becomes at level `level`: ((width − 1)·2^level + 1) by
// ((height − 1)·2^level + 1) vertices row by row, and two triangles per cell
// as indices into the grid. Returns the grid width.
int tessellatePatch(const BSPVertex* control, int width, int height, int level, std::vector<BSPVertex>& grid,
                    std::vector<int>& triangles);

class BSPModel {
public:
    // One drawn face's range in its surface's mesh.
    struct Part {
        int surface;
        int firstVertex, vertexCount;
        int firstTriangle, triangleCount;
        unsigned frame = 0;  // the render that last queued it
    };
    // The faces drawn with one shader and one lightmap.
    struct Surface {
        int shader = -1, lightmap = -1;
        Brush brush;
        gxMesh* mesh = nullptr;
        // What the mesh holds, kept to fill it again when the device lost it.
        // Indices count from the mesh's first vertex.
        std::vector<gxVertex> vertices;
        std::vector<uint16_t> indices;
        std::vector<int> queued;  // parts queued for the current render
    };
    struct Node {
        Vector normal;
        float d = 0;  // a point p is in front when normal·p + d ≥ 0
        Box box;
        int child[2];  // a node index, or −(leaf + 1)
    };
    struct Leaf {
        int cluster;
        Box box;
        std::vector<int> parts;
    };

    // The model in `file`, or null when it cannot be read (see read).
    static BSPModel* load(const std::string& file, float gammaAdjust, gxGraphics* graphics, gxDevice3D* device);
    // The model in `size` bytes, or null when the magic or version is wrong,
    // a lump lies outside the file or holds a part of a record, the tree has
    // no node, or a node, leaf or leaf face names something that is not there
    // (a node reached twice, as a child pointing back up makes it, counts).
    // A face naming vertices, mesh vertices or a shader that are not there,
    // or a patch whose size is even or below 3, is left out; a lightmap index
    // past the lightmaps draws without one. Textures come from `graphics`
    // (none without it), meshes from `device`.
    static BSPModel* read(const uint8_t* bytes, size_t size, float gammaAdjust, gxGraphics* graphics,
                          gxDevice3D* device);

    BSPModel(const BSPModel&) = delete;
    BSPModel& operator=(const BSPModel&) = delete;

    // Reference count: a new model is held once; the last release frees it
    // with its textures and device meshes.
    void share() { ++refs_; }
    void release();
    int references() const { return refs_; }

    // BSPAmbientLight: the second ambient colour its surfaces are lit with (0..1).
    void setAmbient(float red, float green, float blue);
    const float* ambient() const { return ambient_; }
    // BSPLighting: lightmaps on, or shader textures lit by vertex colours.
    void setLighting(bool on);
    bool lighting() const { return lighting_; }

    const std::vector<Node>& nodes() const { return nodes_; }
    const std::vector<Leaf>& leaves() const { return leaves_; }
    const std::vector<Part>& parts() const { return parts_; }
    const std::vector<Surface>& surfaces() const { return surfaces_; }
    Texture* shaderTexture(int index) const;
    Texture* lightmap(int index) const;
    int lightmapCount() const { return static_cast<int>(lightmaps_.size()); }
    int triangleCount() const;
    const MeshTree& tree() const { return *tree_; }

    // The cluster of the leaf holding `point`, −1 outside every cluster.
    int clusterAt(const Vector& point) const;
    // Whether cluster `to` can be seen from cluster `from` by the visibility
    // rows. A row or bit past the rows' data reads as visible.
    bool clusterVisible(int from, int to) const;
    // Off: every leaf in the frustum is drawn, as from outside every cluster.
    bool cullByVisibility = true;

    // Walks the tree for the view and queues the parts seen on `entity`.
    void render(Drawable& entity, const RenderView& view);
    // What the last render queued.
    int lastPartsDrawn() const { return lastParts_; }
    int lastTrianglesDrawn() const { return lastTriangles_; }

private:
    BSPModel() = default;
    ~BSPModel();
    friend class BSPReader;

    struct Walk;
    void walk(const Walk& w, int child, int mask);
    void applyLighting();
    // Writes a surface's vertices and indices into its device mesh.
    static void fillMesh(Surface& surface);

    int refs_ = 1;
    float ambient_[3] = {0, 0, 0};
    bool lighting_ = true;
    std::vector<Node> nodes_;
    std::vector<Leaf> leaves_;
    std::vector<Part> parts_;
    std::vector<Surface> surfaces_;
    std::vector<Texture*> shaderTextures_;
    std::vector<Texture*> lightmaps_;
    int rowSize_ = 0;
    std::vector<uint8_t> rows_;
    std::unique_ptr<MeshTree> tree_;

    unsigned frame_ = 0;
    struct Range {
        int vertexEnd, firstTriangle, triangleCount;
    };
    std::vector<Range> ranges_;  // one surface's ranges for the current render
    std::vector<int> listed_;  // surfaces with parts queued, in the order they got their first
    int lastParts_ = 0, lastTriangles_ = 0;
};

class BSP : public Drawable {
public:
    // An entity showing `model`, taking over the caller's share.
    static BSP* create(BSPModel* model) { return new BSP(model); }
    ~BSP() override;

    // A copy shares the model.
    BSP* clone() const override { return new BSP(*this); }
    BSP* asBSP() override { return this; }
    void render(const RenderView& view) override;
    // Swept sphere or line against the model's collision tree placed by `transform`.
    bool collide(const Line& line, float radius, Collision& record, const Transform& transform,
                 int* tested = nullptr) override;

    BSPModel& model() const { return *model_; }

protected:
    explicit BSP(BSPModel* model) : model_(model) {}
    BSP(const BSP& src) : Drawable(src), model_(src.model_) { model_->share(); }

private:
    BSPModel* model_;
};

}  // namespace vantor
