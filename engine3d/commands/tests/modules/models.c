/* The model commands on 3DS files. Built twice: as cmd3d_model_tree it loads
   the file named on its command line with LoadAnimMesh and logs the tree
   (each entity below the root as "node DEPTH NAME", pre-order) and the
   triangle total; as cmd3d_models it runs through the commands on the files
   the test wrote into its working folder, or one misuse named on its
   command line. */
#include "probe3d.h"

static int is(const char* name) { return _kzStrCompare(CommandLine(), str(name)) == 0; }

static int triangles(int mesh) {
    int total = 0;
    for (int i = 1; i <= CountSurfaces(mesh); i++) total += CountTriangles(GetSurface(mesh, i));
    return total;
}

static int g_total;

static void walk(int entity, int depth) {
    char label[] = "node 0 ";
    g_total += triangles(entity);
    for (int i = 1; i <= CountChildren(entity); i++) {
        int child = GetChild(entity, i);
        label[5] = (char)('0' + depth);
        logStr(label, EntityName(child));
        walk(child, depth + 1);
    }
}

#ifdef TREE
void __MAIN(void) {
    Graphics3D(64, 64, 0, 2);
    int root = LoadAnimMesh(CommandLine(), 0);
    logInt("loaded ", root != 0);
    if (root) {
        walk(root, 1);
        logInt("triangles ", g_total);
    }
    RuntimeError(str("end"));
}
#else

static void misuse(void) {
    Graphics3D(64, 64, 0, 2);
    int pivot = CreatePivot(0);
    FreeEntity(pivot);
    if (is("load_mesh_freed_parent")) {
        LoadMesh(str("kf.3ds"), pivot);
    } else if (is("load_anim_mesh_freed_parent")) {
        LoadAnimMesh(str("kf.3ds"), pivot);
    } else if (is("load_anim_seq_freed_entity")) {
        LoadAnimSeq(pivot, str("kf.3ds"));
    }
    RuntimeError(str("end"));
}

void __MAIN(void) {
    if (!is("")) misuse();
    Graphics3D(64, 64, 0, 2);

    /* LoadMesh: one mesh, the tree's geometry placed by its hierarchy and
       pivots, under the parent given. */
    int holder = CreatePivot(0);
    int flat = LoadMesh(str("KF.3DS"), holder);
    logInt("flat parent ", GetParent(flat) == holder);
    logInt("flat children ", CountChildren(flat));
    logInt("flat surfaces ", CountSurfaces(flat));
    int s = GetSurface(flat, 1);
    logInt("flat vertices ", CountVertices(s));
    logMilli("flat arm x ", VertexX(s, 0));
    logMilli("flat arm y ", VertexY(s, 0));
    logMilli("flat base z ", VertexZ(s, 5));

    /* LoadAnimMesh: the tree, its names for FindChild, posed at frame 0. */
    int root = LoadAnimMesh(str("kf.3ds"), 0);
    int arm = FindChild(root, str("Arm"));
    int axle = FindChild(root, str("Axle"));
    logInt("arm found ", arm != 0);
    logInt("arm under base ", GetParent(arm) == FindChild(root, str("Base")));
    logInt("axle under arm ", axle != 0 && GetParent(axle) == arm);
    logInt("names are exact ", FindChild(root, str("arm")));
    logStr("axle class ", EntityClass(axle));
    logMilli("arm posed x ", EntityX(arm, 0));
    logInt("stopped ", Animating(root));
    logInt("length ", AnimLength(root));

    /* Only files a reader takes give a model. */
    logInt("no extension ", LoadMesh(str("kf"), 0));
    logInt("other extension ", LoadAnimMesh(str("kf.obj"), 0));
    logInt("x not read yet ", LoadMesh(str("kf.x"), 0));
    logInt("missing ", LoadMesh(str("gone.3ds"), 0));
    logInt("cut short ", LoadMesh(str("cut.3ds"), 0));
    logInt("cut short animated ", LoadAnimMesh(str("cut.3ds"), 0));

    /* A material's texture is found beside the model, whatever the letter
       case, and only while it loads. */
    int t = CreateTexture(4, 2, 0, 1);
    logInt("texture saved ", SaveBuffer(TextureBuffer(t, 0), str("sub/wood.bmp")));
    FreeTexture(t);
    int plank = LoadMesh(str("SUB/Tex.3ds"), 0);
    int brush = GetSurfaceBrush(GetSurface(plank, 1));
    logInt("model texture ", GetBrushTexture(brush, 0) != 0);
    logInt("path cleared ", LoadTexture(str("wood.bmp"), 1));

    /* LoadAnimSeq: the file's tracks by exact name, an empty track where no
       name matches. */
    int walker = LoadAnimMesh(str("walk.3ds"), 0);
    int body = FindChild(walker, str("Body"));
    int leg = FindChild(walker, str("Leg"));
    logMilli("body x ", EntityX(body, 0));
    logInt("run sequence ", LoadAnimSeq(walker, str("run.3ds")));
    SetAnimTime(walker, 0, 1);
    logInt("run length ", AnimLength(walker));
    logMilli("leg y ", EntityY(leg, 0));
    logMilli("body x kept ", EntityX(body, 0));
    SetAnimTime(walker, 15, 1);
    logMilli("leg y halfway ", EntityY(leg, 0));
    logInt("second run ", LoadAnimSeq(walker, str("run.3ds")));
    logInt("failed load ", LoadAnimSeq(walker, str("gone.3ds")));
    logInt("without animation ", LoadAnimSeq(CreateCube(0), str("run.3ds")));
    logInt("flat has none ", LoadAnimSeq(flat, str("run.3ds")));

    /* The loader matrix reaches the reader: identity keeps the file's z up. */
    LoaderMatrix(str("3DS"), 1, 0, 0, 0, 1, 0, 0, 0, 1);
    int upright = GetSurface(LoadMesh(str("kf.3ds"), 0), 1);
    logMilli("unswapped arm y ", VertexY(upright, 0));
    logMilli("unswapped arm z ", VertexZ(upright, 0));
    RuntimeError(str("end"));
}
#endif
