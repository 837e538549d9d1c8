/* Textures through the commands: frames drawn with 2D commands, the image
   cache, filters and strips; what ClearWorld and a new 3D mode free. */
#include "probe3d.h"

/* Holds the path of the BMP that the texture frame is saved to and loaded back from; path()
   fetches it again for each call that needs it. */
static kzStr* g_path; /* a BMP in the temporary folder */

static kzStr* path(void) { return _kzStrLoad(&g_path); }

void __MAIN(void) {
    Graphics3D(64, 64, 0, 2);
    _kzStrStore(&g_path, _kzStrConcat(SystemProperty(str("tempdir")), str("Strip.bmp")));
    /* Textures that were live before the test. Each count below is logged as a difference from
       this base. */
    int base = ActiveTextures();

    /* The texture is 32 by 8 with flags 0 and one frame. The 8 by 8 strip frames loaded further
       down therefore split it into four. */
    int t = CreateTexture(32, 8, 0, 1);
    logInt("width ", TextureWidth(t));
    logInt("height ", TextureHeight(t));
    logInt("created image ", ActiveTextures() - base);
    int buffer = TextureBuffer(t, 0);
    /* The texture has only frame 0. TextureBuffer gives 0 for any frame whose buffer does not
       exist. */
    logInt("missing frame buffer ", TextureBuffer(t, 3));
    SetBuffer(buffer);
    ClsColor(0, 0, 255);
    Cls();
    Color(255, 0, 0);
    /* Draws a red 8 by 8 square over the left quarter of the blue texture. */
    Rect(0, 0, 8, 8, 1);
    logHex("drawn on the texture ", ReadPixel(1, 1, buffer));
    /* The loads below read this file, so they see the red and blue picture. */
    logInt("saved ", SaveBuffer(buffer, path()));
    /* Drawing goes back to the back buffer so that later 2D drawing and the render do not land on
       the texture. */
    SetBuffer(BackBuffer());

    int a = LoadTexture(path(), 1);
    /* The same file is loaded twice. The next lines log whether the handles differ and how many
       images are live. */
    int b = LoadTexture(path(), 1);
    logInt("loaded ", a != 0);
    logInt("two handles ", a != b);
    logInt("images after two loads ", ActiveTextures() - base);
    logInt("loaded width ", TextureWidth(a));
    logInt("missing file ", LoadTexture(str("no such file.bmp"), 1));
    logInt("strip of 4 ", LoadAnimTexture(path(), 1, 8, 8, 0, 4) != 0);
    /* At 8 pixels a frame, 32 pixels give 4 frames, so a count of 5 asks for one frame more than
       the picture holds. */
    logInt("strip of 5 ", LoadAnimTexture(path(), 1, 8, 8, 0, 5));
    TextureFilter(str("STRIP"), 4);
    ClearTextureFilters();
    TextureBlend(a, 3);
    TextureCoords(a, 1);
    ScaleTexture(a, 2, 2);
    RotateTexture(a, 45);
    PositionTexture(a, 0.5f, 0.5f);
    SetCubeFace(a, 0);
    SetCubeMode(a, 1);
    LoaderMatrix(str("3DS"), 1, 0, 0, 0, 1, 0, 0, 0, 1);
    int lb = LoadBrush(path(), 1, 2, 2);
    logInt("loaded brush ", lb != 0);
    logInt("brush texture has no handle ", GetBrushTexture(lb, 0) != 0);

    /* A textured cube renders the texture's red corner. */
    int camera = CreateCamera(0);
    int cube = CreateCube(0);
    PositionEntity(cube, 0, 0, 2.5f, 0);
    EntityFX(cube, 1);
    EntityTexture(cube, t, 0, 0);
    RenderWorld(1);
    logInt("textured tris ", TrisRendered());
    /* Both reads sample either side of the 64 by 64 screen's centre column, x 32, on the cube's
       face. */
    logHex("red texel ", ReadPixel(16, 32, 0));
    logHex("blue texel ", ReadPixel(40, 32, 0));

    FreeTexture(a);
    FreeTexture(b);
    /* Handle 0 returns at once in FreeTexture. */
    FreeTexture(0);
    logInt("images after freeing both ", ActiveTextures() - base);

    /* Gives the brush-only ClearWorld below a brush to free. */
    int brush = CreateBrush(255, 255, 255);
    /* This call frees brushes only. The next two logs check that the cube and t can still be used. */
    ClearWorld(0, 1, 0);
    logMilli("entity kept ", EntityX(cube, 0));
    logInt("texture kept ", TextureWidth(t));
    /* This call frees entities and textures, including t, but leaves brushes. */
    ClearWorld(1, 0, 1);
    logInt("images after ClearWorld ", ActiveTextures() - base);

    /* Freeing the texture whose frame is the drawing buffer. */
    int drawn = CreateTexture(8, 8, 0, 1);
    /* Makes a frame of a texture the drawing buffer before that texture is freed. */
    SetBuffer(TextureBuffer(drawn, 0));
    FreeTexture(drawn);
    logInt("drawing moved to the back buffer ", GraphicsBuffer() == BackBuffer());
    /* Draws through whatever buffer FreeTexture left current. */
    Rect(0, 0, 4, 4, 1);

    t = CreateTexture(4, 4, 0, 1);
    SetBuffer(TextureBuffer(t, 0));
    brush = CreateBrush(255, 255, 255);
    cube = CreateCube(0);
    EntityTexture(cube, t, 0, 0);
    /* A second Graphics3D runs while a texture, a brush and a textured cube exist and a texture
       frame is the drawing buffer. */
    Graphics3D(64, 64, 0, 2);
    logInt("images after Graphics3D ", ActiveTextures() - base);
    logInt("back buffer after Graphics3D ", GraphicsBuffer() == BackBuffer());
    /* The tests look for this line to know that the program ran to its end. */
    logText("end");
    (void)camera;
    (void)brush;
}
