#pragma once
// The key bindings of a space. Registered here so the component table keeps its order; its members
// and behaviour come with the input system.
#include "GameObject/ObjectComponent.h"

namespace Orlavane {

class InputSpace : public ObjectComponent {
public:
    LF_OBJECT(InputSpace)

    void Initialize(GameObject*, Engine*) override {}
    void Uninitialize(GameObject*, Engine*) override {}
};

LF_META_DECLARE(InputSpace)

}
