/* The sound commands from the program's side; SCENARIO picks a program. The
   fixture files are made by the test in the working folder. */
#include "probe.h"

static int waitChannel(int ch) {
    int start = MilliSecs();
    while (ChannelPlaying(ch) && MilliSecs() - start < 5000) Delay(5);
    return MilliSecs() - start;
}

void __MAIN(void) {
#if SCENARIO == 1 /* samples heard through the wave writer: four plays, then a loop */
    int s = LoadSound(str("tone.wav"));
    logInt("loaded ", s != 0);
    int ch = PlaySound(s);
    logInt("playing ", ChannelPlaying(ch));
    logInt("length ms ", waitChannel(ch));
    logInt("playing after ", ChannelPlaying(ch));
    Delay(300);
    SoundVolume(s, 0.5f);
    waitChannel(PlaySound(s));
    Delay(300);
    SoundVolume(s, 1.0f);
    SoundPan(s, -1.0f);
    waitChannel(PlaySound(s));
    Delay(300);
    SoundPan(s, 0.0f);
    SoundPitch(s, 88200);
    waitChannel(PlaySound(s));
    Delay(300);
    SoundPitch(s, 44100);
    LoopSound(s);
    ch = PlaySound(s);
    Delay(1000);
    logInt("loop playing ", ChannelPlaying(ch));
    StopChannel(ch);
    logInt("loop stopped ", ChannelPlaying(ch));
    /* 0 and made-up channels do nothing */
    logInt("play 0 ", PlaySound(0));
    StopChannel(0);
    PauseChannel(0);
    ResumeChannel(0);
    ChannelPitch(0, 100);
    ChannelVolume(0, 0.5f);
    ChannelPan(0, 1.0f);
    ChannelVolume(12344, 0.5f);
    logInt("channel 0 ", ChannelPlaying(0) + ChannelPlaying(12344));
    FreeSound(0);
    LoopSound(0);
    SoundVolume(0, 1.0f);
    logInt("broken ", LoadSound(str("broken.wav")) + LoadSound(str("empty.ogg")) + LoadSound(str("missing.wav")) +
                          Load3DSound(str("broken.wav")) + PlayMusic(str("broken.mid")) + PlayMusic(str("missing.mod")));
    logInt("3d ", Load3DSound(str("tone.wav")) != 0);
#elif SCENARIO == 2 /* one piece of music: MUSIC 1 a stream, 2 a tracker song, 3 a MIDI song */
    const char* name = MUSIC == 1 ? "song.ogg" : MUSIC == 2 ? "song.mod" : "song.mid";
    const char* upper = MUSIC == 1 ? "SONG.OGG" : MUSIC == 2 ? "SONG.MOD" : "SONG.MID";
    int ch = PlayMusic(str(name));
    logInt("music ", ch != 0);
    Delay(1200);
    logInt("music playing ", ChannelPlaying(ch));
    PauseChannel(ch);
    logInt("paused playing ", ChannelPlaying(ch));
    ResumeChannel(ch);
    logInt("again ", PlayMusic(str(upper)) == ch);
    Delay(300);
    StopChannel(ch);
    logInt("music stopped ", ChannelPlaying(ch));
#elif SCENARIO == 3 /* the CD channel, then a freed sound used again */
    int cd = PlayCDTrack(1, 1);
    logInt("cd ", cd != 0);
    logInt("cd same ", PlayCDTrack(2, 2) == cd);
    StopChannel(cd);
    logInt("cd playing ", ChannelPlaying(cd));
    int s = LoadSound(str("tone.wav"));
    FreeSound(s);
    PlaySound(s);
#elif SCENARIO == 4 /* nothing to play on: every command answers 0 */
    int s = LoadSound(str("tone.wav"));
    logInt("load ", s + Load3DSound(str("tone.wav")));
    logInt("music ", PlayMusic(str("tone.wav")) + PlayCDTrack(1, 1));
    logInt("play ", PlaySound(s) + PlaySound(12345));
    SoundVolume(12345, 0.5f);
    FreeSound(12345);
    logInt("channel ", ChannelPlaying(12345));
#elif SCENARIO == 5 /* a sound freed twice */
    int s = LoadSound(str("tone.wav"));
    FreeSound(s);
    logText("before");
    FreeSound(s);
    logText("after");
#elif SCENARIO == 6 /* a channel where a sound belongs */
    int s = LoadSound(str("tone.wav"));
    int ch = PlaySound(s);
    logText("before");
    SoundVolume(ch, 0.5f);
    logText("after");
#elif SCENARIO == 7 /* channels are never checked: stopped, made up, a sound's
                       handle, or of a freed sound, every channel command does
                       nothing (and ChannelPlaying answers 0) */
    int s = LoadSound(str("tone.wav"));
    int stopped = PlaySound(s);
    StopChannel(stopped);
    int orphan = PlaySound(s);
    FreeSound(s);
    int music = PlayMusic(str("tone.wav"));
    StopChannel(music);
    logText("before");
    int dead[] = {stopped, orphan, music, s, 12345, -1};
    int playing = 0;
    for (int i = 0; i < 6; i++) {
        int c = dead[i];
        ChannelVolume(c, 0.5f);
        ChannelPitch(c, 22050);
        ChannelPan(c, -1);
        PauseChannel(c);
        ResumeChannel(c);
        StopChannel(c);
        StopChannel(c);
        playing += ChannelPlaying(c);
    }
    logInt("playing ", playing);
    logText("after");
#endif
    logText("end");
}
