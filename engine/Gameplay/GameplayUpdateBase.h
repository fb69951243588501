#pragma once
// The base of the components that run game logic every frame. While its object lives such a
// component sits in the Gameplay system's update list, which calls Update with the step of the
// component's space while the active flag is set. Subclasses override the hooks, never
// Initialize or Uninitialize. Main thread only.
#include "GameObject/ObjectComponent.h"
#include "GameObject/UnorderedIntrusiveBase.h"

namespace Orlavane {

class GameplayUpdateBase : public ObjectComponent, public UnorderedIntrusiveBase {
public:
    LF_OBJECT(GameplayUpdateBase)

    GameplayUpdateBase() = default;
    // A copy carries the list position and the flag; it joins the list only when initialised.
    GameplayUpdateBase(const GameplayUpdateBase& other);
    // Takes the list position and the flag.
    GameplayUpdateBase& operator=(const GameplayUpdateBase& other);

    // Joins the end of the update list, then OnInitialize.
    void Initialize(GameObject* space, Engine* engine) final;
    // OnUninitialize, then leaves the list: its last member takes this one's place.
    void Uninitialize(GameObject* space, Engine* engine) final;

    virtual void OnInitialize(GameObject*, Engine*) {}
    virtual void OnUninitialize(GameObject*, Engine*) {}
    // Once per frame while active; dt in seconds, 0 while the space is paused.
    virtual void Update(float) {}
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}

    // Writes the flag, then calls OnActivate or OnDeactivate even when the flag had that value.
    void SetActiveFlag(bool active);
    bool IsActive() const { return m_active; }

private:
    bool m_active = true;
};

LF_META_DECLARE(GameplayUpdateBase)

}
