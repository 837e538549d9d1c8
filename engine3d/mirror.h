// Mirror: a reflecting plane for the render pass, the x-z plane of its own
// placement. The world draws the scene reflected in each visible mirror before
// drawing it as seen; the mirror itself holds nothing else.
#pragma once
#include "engine3d/worldobject.h"

namespace vantor {

class Mirror : public WorldObject {
public:
    Mirror() = default;
    Mirror* clone() const override { return new Mirror(*this); }
    Mirror* asMirror() override { return this; }

protected:
    Mirror(const Mirror& src) = default;
};

}  // namespace vantor
