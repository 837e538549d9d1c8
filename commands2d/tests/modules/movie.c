/* Plays clip.avi from the working folder until it ends. */
#include "probe.h"

void __MAIN(void) {
    Graphics(64, 48, 0, 2);
    int m = OpenMovie(str("clip.avi"));
    logInt("width ", MovieWidth(m));
    logInt("height ", MovieHeight(m));
    logInt("playing ", MoviePlaying(m));
    /* The first draw is stretched to the whole 64x48 window; 30,20 must be strongly red with
       little blue. */
    DrawMovie(m, 0, 0, 64, 48);
    logInt("first frame red ", (ReadPixel(30, 20, 0) & 0xff0000) > 0xc00000 && (ReadPixel(30, 20, 0) & 0xff) < 0x40);
    /* drawn counts that first draw; the loop draws at the movie's own size until DrawMovie answers
       0, keeping the last pixel read at 10,10. */
    int drawn = 1;
    int last = 0;
    while (DrawMovie(m, 0, 0, -1, -1)) {
        drawn++;
        last = ReadPixel(10, 10, 0);
        Delay(20);
    }
    logInt("frames drawn ", drawn);
    logInt("last frame blue ", (last & 0xff) > 0xc0 && (last & 0xff0000) < 0x400000);
    logInt("playing at the end ", MoviePlaying(m));
    logInt("draw after the end ", DrawMovie(m, 0, 0, -1, -1));
    CloseMovie(m);
    /* The second close, and every call on m after it, use a handle that is already closed. */
    CloseMovie(m);
    logInt("missing file ", OpenMovie(str("no_such_movie.avi")));
    logInt("dead handle ", DrawMovie(m, 0, 0, -1, -1) + MovieWidth(m) + MoviePlaying(12345));
    /* An image is not a movie: the movie commands leave it alone. */
    int img = CreateImage(4, 4, 1);
    CloseMovie(img);
    logInt("image as movie ", DrawMovie(img, 0, 0, -1, -1) + MovieWidth(img) + MovieHeight(img) + MoviePlaying(img));
    /* ImageWidth after CloseMovie shows whether the image still exists. */
    logInt("image kept ", ImageWidth(img));
    logText("end");
}
