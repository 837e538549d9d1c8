/* 3D sound heard through the wave writer: a 3D sound emitted at a pivot,
   with the listener at the origin facing +z, picked by the command line:
   left: the pivot 3 units left (-x) for the whole sound;
   near, far: 2 or 20 units ahead;
   moving: 3 units right, then moved 3 units left halfway, with a render
   between (the channel follows its entity at each render). */
#include "probe3d.h"

static int is(const char* name) { return _kzStrCompare(CommandLine(), str(name)) == 0; }

void __MAIN(void) {
    Graphics3D(64, 64, 32, 2);
    CreateListener(0, 1, 1, 1);
    int sound = Load3DSound(str("tone.wav"));
    logInt("loaded ", sound != 0);
    int source = CreatePivot(0);
    float x = 0, z = 0;
    if (is("left")) x = -3;
    if (is("near")) z = 2;
    if (is("far")) z = 20;
    if (is("moving")) x = 3;
    PositionEntity(source, x, 0, z, 0);
    int channel = EmitSound(sound, source);
    logInt("playing ", ChannelPlaying(channel));
    if (is("moving")) {
        Delay(500);
        PositionEntity(source, -3, 0, 0, 0);
        RenderWorld(1);
        Delay(700);
    } else {
        Delay(1200);
    }
    logText("end");
}
