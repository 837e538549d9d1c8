/* One misuse per case, picked by the name on the command line; each must end
   the program with its message before "end" is reported. The case
   release_skips_debug_checks runs outside debug mode and must reach "end": the
   debug-only checks are skipped there. Outside debug mode log lines are
   discarded, so results are reported as runtime errors, which every mode shows. */
#include "probe3d.h"

/* This check is used only by the release case, where log lines are discarded and a runtime error
   is the only result that shows. */
static void expect(int ok, const char* what) {
    if (!ok) RuntimeError(str(what));
}

/* Whether this run is the case `name` (the comparison consumes both strings). */
static int is(const char* name) { return _kzStrCompare(CommandLine(), str(name)) == 0; }

void __MAIN(void) {
    /* The three named cases run without opening a world, so the creations just below also run
       without one. */
    if (!is("no_world") && !is("no_world_render") && !is("release_skips_debug_checks")) Graphics3D(64, 64, 0, 2);
    int pivot = CreatePivot(0);
    int cube = CreateCube(0);
    int surface = GetSurface(cube, 1);
    if (is("no_world")) {
        /* checked in debug mode only */
    } else if (is("no_world_render")) {
        /* rendering needs the world in every mode */
        RenderWorld(1);
    } else if (is("freed_entity")) {
        FreeEntity(pivot);
        EntityX(pivot, 0);
    } else if (is("child_freed_with_parent")) {
        int child = CreatePivot(pivot);
        FreeEntity(pivot);
        PositionEntity(child, 1, 2, 3, 0);
    } else if (is("entity_of_previous_world")) {
        /* The second Graphics3D makes a new world, which leaves the cube belonging to the previous
           one. */
        Graphics3D(64, 64, 0, 2);
        TurnEntity(cube, 0, 1, 0, 0);
    } else if (is("cleared_entity")) {
        /* Only the entities flag is set. */
        ClearWorld(1, 0, 0);
        EntityY(cube, 0);
    } else if (is("missing_parent")) {
        /* 12345 is used as a parent handle although no such entity was ever created. */
        CreateCube(12345);
    } else if (is("freed_texture")) {
        int t = CreateTexture(4, 4, 0, 1);
        FreeTexture(t);
        TextureWidth(t);
    } else if (is("cleared_brush")) {
        int b = CreateBrush(255, 255, 255);
        /* Only brushes are cleared: the cube's x is logged to show the entity survived before the
           cleared brush is used. */
        ClearWorld(0, 1, 0);
        logMilli("entity kept ", EntityX(cube, 0));
        BrushColor(b, 1, 2, 3);
    } else if (is("colour_of_a_pivot")) {
        EntityColor(pivot, 255, 0, 0);
    } else if (is("surfaces_of_a_pivot")) {
        CountSurfaces(pivot);
    } else if (is("zoom_of_a_cube")) {
        CameraZoom(cube, 2);
    } else if (is("colour_of_a_camera_as_light")) {
        LightColor(CreateCamera(0), 255, 255, 255);
    } else if (is("vertex_past_the_end")) {
        VertexX(surface, 24);
    } else if (is("negative_vertex")) {
        VertexCoords(surface, -1, 0, 0, 0);
    } else if (is("texture_coordinate_set")) {
        VertexU(surface, 0, 2);
    } else if (is("sphere_segments")) {
        CreateSphere(2, 0);
        /* The log line marks that 2 segments passed, so the failure can be pinned on 1. */
        logText("sphere of 2");
        CreateSphere(1, 0);
    } else if (is("cylinder_segments")) {
        CreateCylinder(101, 1, 0);
    } else if (is("texture_frames")) {
        CreateTexture(8, 8, 0, 0);
    } else if (is("surface_index_zero")) {
        /* Surfaces are indexed from 1. */
        GetSurface(cube, 0);
    } else if (is("mesh_added_to_itself")) {
        AddMesh(cube, cube);
    } else if (is("parented_to_its_child")) {
        int child = CreatePivot(pivot);
        /* The pivot is made the child of its own child. */
        EntityParent(pivot, child, 1);
    } else if (is("order_of_a_pivot")) {
        EntityOrder(pivot, 1);
    } else if (is("world_mode")) {
        /* Every other call uses mode 2. */
        Graphics3D(64, 64, 0, 4);
    } else if (is("surface_of_a_freed_mesh")) {
        FreeEntity(cube);
        CountVertices(surface);
    } else if (is("triangle_past_the_end")) {
        TriangleVertex(surface, 12, 0);
    } else if (is("made_up_surface")) {
        /* Adding 64 to a real surface handle gives a value that was never handed out. */
        AddVertex(surface + 64, 0, 0, 0, 0, 0, 1);
    } else if (is("brush_zero")) {
        /* a brush 0 where one is required */
        PaintMesh(cube, 0);
    } else if (is("entity_as_texture")) {
        EntityTexture(cube, cube, 0, 0);
    } else if (is("entity_after_endgraphics")) {
        /* EndGraphics ends the 3D mode */
        EndGraphics();
        EntityX(cube, 0);
    } else if (is("sprite_command_on_a_cube")) {
        RotateSprite(cube, 10);
    } else if (is("sprite_command_on_a_pivot")) {
        HandleSprite(pivot, 1, 1);
    } else if (is("plane_segments")) {
        CreatePlane(21, 0);
    } else if (is("second_listener")) {
        /* The first listener is allowed, and the misuse is the second one. */
        CreateListener(0, 1, 1, 1);
        CreateListener(pivot, 1, 1, 1);
    } else if (is("emit_without_listener")) {
        EmitSound(0, pivot);
    } else if (is("emit_at_a_freed_entity")) {
        /* A listener is made first, so the only mistake left is the freed entity. */
        CreateListener(0, 1, 1, 1);
        FreeEntity(pivot);
        EmitSound(0, pivot);
    } else if (is("freed_sprite")) {
        int sprite = CreateSprite(0);
        FreeEntity(sprite);
        SpriteViewMode(sprite, 2);
    } else if (is("sprite_freed_twice")) {
        int sprite = CreateSprite(0);
        FreeEntity(sprite);
        FreeEntity(sprite);
    } else if (is("sprite_command_on_a_plane")) {
        RotateSprite(CreatePlane(1, 0), 10);
    } else if (is("plane_freed_twice")) {
        int plane = CreatePlane(1, 0);
        FreeEntity(plane);
        FreeEntity(plane);
    } else if (is("freed_mirror")) {
        int mirror = CreateMirror(0);
        FreeEntity(mirror);
        PositionEntity(mirror, 0, -1, 0, 0);
    } else if (is("mirror_freed_twice")) {
        int mirror = CreateMirror(0);
        FreeEntity(mirror);
        FreeEntity(mirror);
    } else if (is("sprite_command_on_a_mirror")) {
        HandleSprite(CreateMirror(0), 1, 1);
    } else if (is("listener_freed_twice")) {
        int listener = CreateListener(0, 1, 1, 1);
        FreeEntity(listener);
        FreeEntity(listener);
    } else if (is("emit_after_freeing_the_listener")) {
        int listener = CreateListener(0, 1, 1, 1);
        FreeEntity(listener);
        EmitSound(0, pivot);
    } else if (is("listener_as_a_camera")) {
        CameraZoom(CreateListener(0, 1, 1, 1), 2);
    } else if (is("release_skips_debug_checks")) {
        /* Each check expects what debug mode would refuse to go through, except the cycle, which
           must still not be made. */
        expect(CreatePlane(50, 0) != 0, "plane of 50 segments refused");
        expect(CreateListener(0, 1, 1, 1) != 0 && CreateListener(0, 1, 1, 1) != 0, "second listener refused");
        int child = CreatePivot(pivot);
        EntityParent(pivot, child, 1);
        /* Parenting the pivot to its own child must leave the pivot without a parent. */
        expect(GetParent(pivot) == 0, "cycle made");
        expect(CreateTexture(8, 8, 0, 0) != 0, "no texture without frames");
        /* This case skipped the world at the start, so one is opened here before a fresh cube's
           vertex 0 is expected at x -1. */
        Graphics3D(64, 64, 0, 2);
        expect(VertexX(GetSurface(CreateCube(0), 1), 0) == -1.0f, "vertex getter failed");
    } else {
        RuntimeError(str("no such case"));
    }
    /* Reached only if the chosen misuse did not stop the program. For the release case this is the
       expected ending. */
    RuntimeError(str("end"));
}
