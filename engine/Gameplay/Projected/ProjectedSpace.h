#pragma once
// The space component that lists the Projected components of its space, each at the position its
// index records. Main thread only.
#include "Containers/Array.h"
#include "GameObject/ObjectComponent.h"

namespace Orlavane {

class Projected;

class ProjectedSpace : public ObjectComponent {
public:
    LF_OBJECT(ProjectedSpace)

    void Initialize(GameObject*, Engine*) override {}
    void Uninitialize(GameObject*, Engine*) override {}

    // Not owned; a copy shares the pointers (prototype spaces hold none).
    Array<Projected*> m_projected;
};

LF_META_DECLARE(ProjectedSpace)

}
