/* Animation through the commands: keys recorded with SetAnimKey made into
   sequences, played by UpdateWorld, posed, extracted and copied. With a case
   name on the command line it runs that one misuse instead, ending with "end"
   reported as a runtime error if the misuse did not stop it. */
#include "probe3d.h"

static int is(const char* name) { return _kzStrCompare(CommandLine(), str(name)) == 0; }

static void misuse(void) {
    Graphics3D(64, 64, 0, 2);
    int pivot = CreatePivot(0);
    if (is("animate_without_animation")) {
        Animate(pivot, 1, 1, 0, 0);
    } else if (is("pose_without_animation")) {
        SetAnimTime(pivot, 1, 0);
    } else if (is("queries_without_animation")) {
        logInt("seq ", AnimSeq(pivot));
        logMilli("time ", AnimTime(pivot));
        logInt("length ", AnimLength(pivot));
        logInt("animating ", Animating(pivot));
        logInt("extract ", ExtractAnimSeq(pivot, 0, 5, 0));
        logText("end");
        return;
    } else if (is("freed_entity")) {
        FreeEntity(pivot);
        AnimTime(pivot);
    } else {
        RuntimeError(str("no such case"));
    }
    RuntimeError(str("end"));
}

void __MAIN(void) {
    if (!is("")) {
        misuse();
        return;
    }
    Graphics3D(64, 64, 0, 2);
    /* A root with one arm: the arm's keys slide it from x 0 to x 10 over ten
       frames; the root is keyed too, standing still. */
    int root = CreatePivot(0);
    int arm = CreatePivot(root);
    SetAnimKey(root, 0, 1, 1, 1);
    SetAnimKey(arm, 0, 1, 0, 0);
    PositionEntity(arm, 10, 0, 0, 0);
    SetAnimKey(arm, 10, 1, 0, 0);
    logInt("first sequence ", AddAnimSeq(root, 10));
    PositionEntity(arm, 0, 4, 0, 0);
    SetAnimKey(arm, 0, 1, 0, 0);
    logInt("second sequence ", AddAnimSeq(root, 4));

    Animate(root, 1, 1, 0, 0);
    logMilli("posed at frame 0 x ", EntityX(arm, 0));
    for (int i = 0; i < 12; i++) UpdateWorld(1);
    logMilli("after 12 updates time ", AnimTime(root));
    logMilli("arm x ", EntityX(arm, 0));
    logInt("seq ", AnimSeq(root));
    logInt("length ", AnimLength(root));
    logInt("animating ", Animating(root));

    SetAnimTime(root, 25, 0);
    logMilli("set time 25 gives ", AnimTime(root));
    logMilli("posed x ", EntityX(arm, 0));
    logInt("posing stops ", Animating(root));

    Animate(root, 3, 2, 1, 0);
    logInt("one-shot seq ", AnimSeq(root));
    logInt("one-shot length ", AnimLength(root));
    logMilli("one-shot y ", EntityY(arm, 0));
    for (int i = 0; i < 3; i++) UpdateWorld(1);
    logMilli("one-shot ends at ", AnimTime(root));
    logInt("one-shot animating ", Animating(root));

    logInt("extracted ", ExtractAnimSeq(root, 5, 10, 0));
    SetAnimTime(root, 0, 2);
    logMilli("extracted frame 0 x ", EntityX(arm, 0));
    logInt("extracted length ", AnimLength(root));
    Animate(root, 1, 1, 7, 0); /* no such sequence: nothing happens */
    logInt("bad sequence keeps ", AnimSeq(root));

    /* A copy plays on its own: animating it leaves the original posed. */
    int copy = CopyEntity(root, 0);
    Animate(copy, 1, 1, 0, 0);
    UpdateWorld(3);
    logMilli("copy time ", AnimTime(copy));
    logMilli("copy arm x ", EntityX(GetChild(copy, 1), 0));
    logMilli("original arm x ", EntityX(arm, 0));
    logMilli("original time ", AnimTime(root));

    /* A freed arm is no longer posed, and its root plays on. */
    FreeEntity(arm);
    Animate(root, 1, 1, 0, 0);
    UpdateWorld(1);
    logMilli("root plays on ", AnimTime(root));
    logText("end");
}
