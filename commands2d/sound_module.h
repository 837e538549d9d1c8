// What the sound command module shares with the 3D sound commands: its audio
// object and its check of sound handles.
#pragma once

namespace vantor {

class gxAudio;
class gxSound;

// Null when nothing can be heard.
gxAudio* soundAudio();
// Null for 0 and without audio; "Sound does not exist" for a handle that is
// not a loaded sound.
gxSound* soundArg(int handle);

}  // namespace vantor
