// The two scratch rings. Everything runs on the program's thread, so plain
// counters are enough.
#include "engine3d/scratch.h"

namespace vantor {

Transform ScratchTransforms::transforms_[kSlots];
Matrix ScratchTransforms::matrices_[kSlots];
int ScratchTransforms::nextTransform_ = 0;
int ScratchTransforms::nextMatrix_ = 0;

Transform& ScratchTransforms::nextTransform() {
    Transform& t = transforms_[nextTransform_];
    nextTransform_ = (nextTransform_ + 1) % kSlots;
    return t;
}

Matrix& ScratchTransforms::nextMatrix() {
    Matrix& m = matrices_[nextMatrix_];
    nextMatrix_ = (nextMatrix_ + 1) % kSlots;
    return m;
}

}  // namespace vantor
