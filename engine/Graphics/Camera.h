#pragma once
// The view through which a space is drawn. Registered here so the component table keeps its order;
// its members and behaviour come with the renderer.
#include "GameObject/ObjectComponent.h"

namespace Orlavane {

class Camera : public ObjectComponent {
public:
    LF_OBJECT(Camera)

    void Initialize(GameObject*, Engine*) override {}
    void Uninitialize(GameObject*, Engine*) override {}
};

LF_META_DECLARE(Camera)

}
