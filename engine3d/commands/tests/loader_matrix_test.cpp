// Loader matrices are looked up by the lower-cased extension of a model file,
// so they are stored lower-cased too: a matrix given for "3DS" must reach
// "model.3ds".
#include <gtest/gtest.h>

#include "engine3d/commands/module3d.h"

namespace vantor {
namespace {

TEST(LoaderMatrix, StoredUnderTheLowerCasedExtension) {
    const Transform swap(Matrix({0, 1, 0}, {1, 0, 0}, {0, 0, 1}), Vector());
    setLoaderMatrix("3DS", swap);
    EXPECT_EQ(swap, loaderMatrix("3ds"));
    EXPECT_EQ(swap, loaderMatrix("3Ds"));
    setLoaderMatrix("3ds", Transform());
    EXPECT_EQ(Transform(), loaderMatrix("3DS"));
    EXPECT_EQ(Transform(), loaderMatrix("v3d"));  // none stored: identity
}

}  // namespace
}  // namespace vantor
