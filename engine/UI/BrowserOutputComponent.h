#pragma once
// Shows a page's image on its object. Registered here so the component table keeps its order; its
// members and behaviour come with the user interface.
#include "GameObject/ObjectComponent.h"

namespace Orlavane {

class BrowserOutputComponent : public ObjectComponent {
public:
    LF_OBJECT(BrowserOutputComponent)

    void Initialize(GameObject*, Engine*) override {}
    void Uninitialize(GameObject*, Engine*) override {}
};

LF_META_DECLARE(BrowserOutputComponent)

}
