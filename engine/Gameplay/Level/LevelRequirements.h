#pragma once
// The levels a hub object waits for. When its object is created and every level of m_levels has
// been completed, it runs its trigger text once (to open a door, say); otherwise it stays locked,
// which a level portal on the same object reads. Completing a level later changes nothing until
// the object is created again.
#include "Containers/Array.h"
#include "Containers/String.h"
#include "GameObject/ObjectComponent.h"

namespace Orlavane {

class LevelRequirements : public ObjectComponent {
public:
    LF_OBJECT(LevelRequirements)

    // The check, against the completed levels of the space's game flow.
    void Initialize(GameObject* space, Engine* engine) override;
    void Uninitialize(GameObject*, Engine*) override {}

    bool IsLocked() const { return m_locked; }

    Array<String> m_levels;
    // A trigger function's name and its arguments in parentheses.
    String m_trigger;

private:
    bool m_locked = false;
};

LF_META_DECLARE(LevelRequirements)

}
