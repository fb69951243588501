#pragma once
// An HTML page drawn off screen. Registered here so the component table keeps its order; its
// members and behaviour come with the user interface.
#include "GameObject/ObjectComponent.h"

namespace Orlavane {

class Browser : public ObjectComponent {
public:
    LF_OBJECT(Browser)

    void Initialize(GameObject*, Engine*) override {}
    void Uninitialize(GameObject*, Engine*) override {}
};

LF_META_DECLARE(Browser)

}
