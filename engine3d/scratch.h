// ScratchTransforms: two rings of 64 preallocated transforms and 64 matrices for
// results handed out by reference. Slots are handed out in turn, so a
// result stays valid while 63 further results of the same ring are produced; a
// caller that needs it longer copies it. No heap allocation on these paths.
#pragma once
#include "engine3d/math.h"

namespace vantor {

class ScratchTransforms {
public:
    static constexpr int kSlots = 64;

    // The next slot of each ring; its previous content is overwritten by the caller.
    static Transform& nextTransform();
    static Matrix& nextMatrix();

private:
    static Transform transforms_[kSlots];
    static Matrix matrices_[kSlots];
    static int nextTransform_, nextMatrix_;
};

}  // namespace vantor
