#pragma once
// The game flow's space component. It carries the game from level to level: the player's
// progress, the level lists, the level played and the one about to begin, the 2D-mode state and
// the flags the other game-flow code shares. It lives on "MainSpace" and on the 2D backdrop's
// space; each instance joins the Gameplay system's spaces and is updated once per frame before
// the update components. Main thread only.
#include "Containers/Array.h"
#include "Containers/HashMap.h"
#include "Containers/String.h"
#include "GameObject/LevelProperties.h"
#include "GameObject/ObjectComponent.h"
#include "GameObject/Transform.h"
#include "GameObject/UnorderedIntrusiveBase.h"
#include "Math/Vector.h"
#include "Meta/MetaData.h"
#include "Meta/Messaging/Messager.h"
#include "Meta/Variants/VariantFunction.h"

#include <memory>

namespace Orlavane {

class Camera;

class GameplaySpace : public ObjectComponent, public UnorderedIntrusiveBase {
public:
    LF_OBJECT(GameplaySpace)

    // One level the player is inside; the save data keeps a stack of them, the hub at the bottom.
    struct PrevLevelData {
        // The avatar's screen point and scale around a portal transition.
        Vector m_projPos{0.0f, 0.0f, 0.0f, 0.0f};
        Vector m_scale{0.0f, 0.0f, 0.0f, 0.0f};
        // The portal through which the player last went on from this level.
        String m_portalName;
        String m_levelName;
        // Not saved: the last completion made while this entry was on top was the first.
        bool m_newlyCompleted = false;
        // Not saved: the next placing restores the entry transforms instead of leaving a portal.
        bool m_restoreEntry = false;
        // Not saved: the properties of m_levelName, looked up when the entry is pushed.
        LevelProperties m_levelProperties;
        // The 3D player's transform and the avatar's world position where the level was entered.
        Transform m_transform;
        Vector m_avatarPos{0.0f, 0.0f, 0.0f, 0.0f};
    };

    // The player's progress, written whole to the save file.
    struct SaveData {
        // A new value is reset.
        SaveData() { Reset(); }

        // No tutorial, no levels, no doors; four default entries on the stack, the top one
        // restoring its entry transforms.
        void Reset();
        // The top of the stack (writable); on an empty stack reported, and a scratch entry.
        PrevLevelData& GetCurrentLevelData();
        // Pushes the entry of level, entered through portal.
        void PushLevelData(const String& level, const String& portal);

        bool m_completedTutorial = false;
        // The levels whose ticket was awarded, in the order awarded.
        StringArray m_completedLevels;
        // The level stack; the last entry is the level being played.
        Array<PrevLevelData> m_prevLevelData;
        StringArray m_openedDoors;
    };

    // Tutorial progress: the conditions of the tutorial hints, their timer and whether one showed.
    struct TutorialState {
        bool m_moved = false;
        bool m_looked = false;
        bool m_projected = false;
        bool m_returned = false;
        float m_timer = 0.0f;
        bool m_done = false;
    };

    GameplaySpace() = default;
    // A copy is in no list and holds no engine connection until initialised.
    GameplaySpace(const GameplaySpace& other);
    GameplaySpace& operator=(const GameplaySpace& other);
    ~GameplaySpace() override;

    // Joins the Gameplay system's spaces and listens to its messages; only the instance on
    // "MainSpace" hears the engine's "StartLevel" and "EndCredits".
    void Initialize(GameObject* space, Engine* engine) override;
    // Leaves the spaces and drops the engine connections.
    void Uninitialize(GameObject* space, Engine* engine) override;
    // Once per frame: begins a pending level, feeds the HUD, points the off-screen indicator at
    // the avatar in 3D, then runs the end-of-frame actions.
    void Update();

    // Lists without duplicates.
    void AddPortalLevel(const String& name);
    void AddUnlockedLevel(const String& name);
    void ClearUnlockedLevels();
    // Called once at the end of this frame's update.
    void AddEndOfFrameAction(const VariantFunction& function);

    // Level start and the level sequence.
    // Records level to begin at the next update, wakes the space and takes the menus and the
    // mouse away.
    void StartLevel(const String& level, bool rateAfterCredits);
    // Replaces the space's objects with level's; fromUpdate flushes the deletions at once.
    void BeginLevel(const String& level, bool fromUpdate = false);
    void GoToNextLevel();
    void GoToPreviousLevel();
    void PlayLevelMusic(const String& level, const LevelProperties& properties);
    void SetArcadeVolumes();
    // level's properties without beginning it; the defaults when it has no file.
    static LevelProperties LoadLevelProperties(const String& level);

    // Switching between 3D and 2D.
    // The Project action's switch: back to 3D, or into 2D with the hint when that is refused.
    void ToggleMode();
    // Whether the avatar lies on the player's view and is not hidden; each output may be null.
    bool CanProject(Vector* point, bool* outOfView = nullptr, Vector* projected = nullptr);
    // Each returns whether it switched.
    bool SwitchTo2D();
    bool SwitchTo3D();
    void ProjectionFail(const String& text);
    void SetUpDeathBorder();
    void RemoveDeathBorder();
    void PlaceDeathBorder(Transform& border);
    GameObject* CreatePlayer2D(GameObject* space2D);

    // Save data and the save file.
    bool LoadGame(SaveData& saveData);
    void SaveGame(const SaveData& saveData);
    void ResetProgress();
    void SaveProjPosition();
    void SaveEntryTransforms();
    void PlaceAtPortal();
    void RestoreEntryTransforms();
    // Completes the level being played.
    void MarkLevelCompleted();
    // Completes level, the first time only: the message "LevelCompleted", and its ticket when its
    // properties award one; the top entry records whether the completion was the first.
    void MarkLevelCompleted(const String& level);
    // The top entry's level, marked to restore where it was entered, for continuing a game; when
    // it names no playable level the save file is read again for one. Empty, reported, when
    // there is still none.
    String LevelToResume();

    // Pause, HUD and tickets.
    void TogglePauseMenu();
    void SetPauseMenuVisible(bool show);
    void FinishLevel();
    void AddTicket();
    const String& GetCurrentTagline() const;
    void SendLevelDataToHUD();
    // The HUD's read-out of the level: its name, tagline, layer and 1 (0 when "Player" rides a rail).
    StringArray HudLevelData() const;
    // The handlers of "EndCredits", "DebugMenu", "HideHUDMessage" and "DebugToggleFPSGraph".
    void OnEndCredits();
    void OnDebugMenu();
    void OnHideHUDMessage();
    void OnDebugToggleFPSGraph();

    // The settings of the level being played.
    const LevelProperties* GetLevelProperties() const { return &m_levelProperties; }
    // Whether "ProjectedPlayer" exists and could not be placed on the view this frame.
    bool ProjectedPlayerCannotProject() const;
    // Whether level has been completed.
    bool IsLevelCompleted(StringRange level) const { return m_completedLevelSet.Find(level) != nullptr; }
    // Whether the level being played was begun on its own, outside the saved game's level stack.
    bool PlaysLevelOnItsOwn() const { return !m_levelOnItsOwn.Empty() && m_levelOnItsOwn == m_currentLevel; }

    // Reflected, copied again from the prototype at every level begin.
    StringArray m_levelList;
    StringArray m_levelSelectList;

    SaveData m_saveData;
    // The "Space2D" object while the 2D mode is on; not owned.
    GameObject* m_space2D = nullptr;
    String m_pendingLevel;
    // The level begun last.
    String m_currentLevel;
    // The levels whose portal exists in the current level.
    StringArray m_portalLevels;
    StringArray m_unlockedLevels;
    // A level change is under way.
    bool m_inTransition = false;
    float m_hudTimeSum = 0.0f;
    u32 m_hudFrameCount = 0;
    // The Project action was handled in this frame.
    bool m_projectHandled = false;
    // When the credits end, show the rating page instead of moving on.
    bool m_rateAfterCredits = false;
    // The level the engine's "StartLevel" began (the main menu's level list, a shared level) while
    // it is played, restarts included: it lies beside the saved game's level stack, whose top entry
    // is for whatever level that game was in.
    String m_levelOnItsOwn;
    // The avatar lay outside the player's view at the last test.
    bool m_avatarOutOfView = false;
    // The level whose music was started last.
    String m_musicLevel;
    // Every completed level; the value is always true.
    HashMap<String, bool> m_completedLevelSet;
    // Every opened door; the value is always true.
    HashMap<String, bool> m_openedDoorSet;
    TutorialState m_tutorialState;
    Array<VariantFunction> m_endOfFrameActions;
    // Called once at the start of the next level begin.
    Array<VariantFunction> m_levelStartActions;
    // Called once at the end of the next level begin, the level made and the sound's volume back.
    Array<VariantFunction> m_levelBegunActions;
    // The current level's properties.
    LevelProperties m_levelProperties;

private:
    // The input actions the space's InputSpace sends to the space object.
    void RegisterInputActions(GameObject* space);
    // Calls the actions listed when it starts, and empties the list: actions added while these
    // run are dropped with them, uncalled.
    static void RunOnce(Array<VariantFunction>& actions);
    // The off-screen indicator, the avatar's cannot-project flag and its animation, in 3D.
    void UpdateIndicator();
    // The sounds of a level's begin in the player's space: the music given back from a pause, the
    // level's bell and music, the volumes.
    void SoundLevelBegin(const String& level);
    // Whether this is "MainSpace", where the player plays: the backdrop's space of the 2D mode runs
    // a level of its own, which is neither the HUD's nor the avatar's.
    bool IsPlayersSpace() const;
    // The Project action: at most one switch per frame, none while dead or in transition.
    void OnProject();
    void OnRestartLevel();
    void OnViewportResized();
    // The 2D avatar died: the first death in the deadly frame of the run says on the HUD why.
    void OnKillPlayer2D();
    // "StartLevel" on the engine: behind a fade, or at once while the space is paused.
    void OnStartLevel(const String& level, bool rateAfterCredits);
    void DestroySpace2D();
    void ActivatePlayerController();

    // The component's own messager, through which the instance on "MainSpace" hears the engine;
    // dropping it ends those connections.
    std::unique_ptr<Messager> m_engineMessager;
    // The shape of the view the death border was last fitted to.
    float m_borderAspect = 16.0f / 9.0f;
    // A missing "HUDBrowser" was reported since the level began.
    bool m_hudMissingReported = false;
    // The HUD has said, this run, that the frame of the 2D mode kills.
    bool m_borderDeathExplained = false;
    // The pause lowered the music and nothing has raised it since.
    bool m_musicLowered = false;
};

LF_META_DECLARE(GameplaySpace)

// Shows text on the HUD for seconds; nothing without "HUDBrowser".
void ShowHUDMessage(const String& text, float seconds);
// The ticket counter on the HUD; show false leaves out a ticket just won.
void SendTicketCount(bool show);
void SetTicketVisible(bool visible);
void SendDisplayHub0Credits();

// The GameplaySpace of the object's space (of the object itself when it is a space); null,
// reported, when there is none.
GameplaySpace* GetGameplaySpaceOf(GameObject* object);
// The GameplaySpace of "MainSpace"; null when that object does not exist.
GameplaySpace* GetMainGameplaySpace();
// The width of camera's viewport over its height; 16:9 for a viewport without height.
float ViewAspect(const Camera& camera);
// Where the deadly frame that the 2D mode hangs before camera's eye begins: its inner edge in
// device units from the view's middle, along x in x and along y in y.
Vector DeathBorderInnerEdge(const Camera& camera);

}
