#pragma once
// The game flow's space component. Least version until the game flow arrives: it joins the
// Gameplay system's spaces, holds the state the game-play components read (the 2D space, the
// level played, the level-transition flag, the completed levels) and counts the calls of the two
// mode switches, which do not switch anything yet.
#include "Containers/HashMap.h"
#include "Containers/String.h"
#include "GameObject/ObjectComponent.h"
#include "GameObject/UnorderedIntrusiveBase.h"

namespace Orlavane {

class LevelProperties;

class GameplaySpace : public ObjectComponent, public UnorderedIntrusiveBase {
public:
    LF_OBJECT(GameplaySpace)

    GameplaySpace() = default;
    // A copy is in no list until initialised.
    GameplaySpace(const GameplaySpace& other);
    GameplaySpace& operator=(const GameplaySpace& other);

    // Joins the Gameplay system's spaces.
    void Initialize(GameObject* space, Engine* engine) override;
    // Leaves them.
    void Uninitialize(GameObject* space, Engine* engine) override;
    // Once per frame, before the update components.
    void Update() {}

    // Each returns whether it switched the mode; until the game flow arrives they count their
    // calls and switch nothing.
    bool SwitchTo2D();
    bool SwitchTo3D();

    // The settings of the level being played; null until the game flow plays levels.
    const LevelProperties* GetLevelProperties() const { return m_levelProperties; }
    // Whether "ProjectedPlayer" exists and could not be placed on the view this frame.
    bool ProjectedPlayerCannotProject() const;

    // Whether level has been completed.
    bool IsLevelCompleted(StringRange level) const { return m_completedLevelSet.Find(level) != nullptr; }

    // The "Space2D" object while the 2D mode is on; not owned.
    GameObject* m_space2D = nullptr;
    // Not owned.
    const LevelProperties* m_levelProperties = nullptr;
    // The level begun last.
    String m_currentLevel;
    // A level change is under way.
    bool m_inTransition = false;
    // Every completed level; the value is always true.
    HashMap<String, bool> m_completedLevelSet;

    u32 m_switchTo2DCalls = 0;
    u32 m_switchTo3DCalls = 0;
};

LF_META_DECLARE(GameplaySpace)

// The GameplaySpace of the object's space (of the object itself when it is a space); null,
// reported, when there is none.
GameplaySpace* GetGameplaySpaceOf(GameObject* object);
// The GameplaySpace of "MainSpace"; null when that object does not exist.
GameplaySpace* GetMainGameplaySpace();

}
