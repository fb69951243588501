#pragma once
// The space component that turns game messages into analytics reports. Registered here so the
// component table keeps its order; its reports come with the game flow.
#include "GameObject/ObjectComponent.h"

namespace Orlavane {

class AnalyticsSpace : public ObjectComponent {
public:
    LF_OBJECT(AnalyticsSpace)

    void Initialize(GameObject*, Engine*) override {}
    void Uninitialize(GameObject*, Engine*) override {}
};

LF_META_DECLARE(AnalyticsSpace)

}
