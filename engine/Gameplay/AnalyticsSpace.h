#pragma once
// The space component that turns game messages into analytics reports. Least version until the
// game flow arrives: it hears "QuitLevel" on its space object and sends no report.
#include "GameObject/ObjectComponent.h"

namespace Orlavane {

class AnalyticsSpace : public ObjectComponent {
public:
    LF_OBJECT(AnalyticsSpace)

    // Listens for "QuitLevel" on the space object.
    void Initialize(GameObject* space, Engine* engine) override;
    void Uninitialize(GameObject*, Engine*) override {}

    // The handler of "QuitLevel", sent when the program ends: the report of the level left.
    void OnQuitLevel();
};

LF_META_DECLARE(AnalyticsSpace)

}
