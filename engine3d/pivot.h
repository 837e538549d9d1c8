// Pivot: an entity with nothing of its own beyond a place in the tree, used to
// group and move other entities.
#pragma once
#include "engine3d/worldobject.h"

namespace vantor {

class Pivot : public WorldObject {
public:
    Pivot() = default;
    Pivot* clone() const override { return new Pivot(*this); }

protected:
    Pivot(const Pivot& src) = default;
};

}  // namespace vantor
