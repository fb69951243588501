#pragma once
// The clock of a space. Registered here so that it keeps the first index of the component
// table; its step, pause and game time come with the engine runtime.
#include "GameObject/ObjectComponent.h"

namespace Orlavane {

class TimeSpace : public ObjectComponent {
public:
    LF_OBJECT(TimeSpace)

    void Initialize(GameObject*, Engine*) override {}
    void Uninitialize(GameObject*, Engine*) override {}
};

LF_META_DECLARE(TimeSpace)

}
