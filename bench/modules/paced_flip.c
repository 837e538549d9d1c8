/* The least a 3D program can do each frame: render an empty world and flip
   with the 60 Hz pacing. Its frame times are the floor of this machine. */
#include "vantor.h"

void __MAIN(void) {
    Graphics3D(800, 600, 32, 2);
    SetBuffer(BackBuffer());
    CreateCamera(0);
    int i;
    for (i = 0; i < 960; i++) {
        RenderWorld(0);
        Flip(1);
    }
}
