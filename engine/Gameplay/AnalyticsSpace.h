#pragma once
// The space component of "MainSpace" that reports play analytics: "SessionStart" when it starts,
// a "LevelEnd" whenever a level is completed or quit. It counts what the space's messages tell
// (deaths, switches, jumps) and the real time of each frame. Reports go out on threads of their
// own and nothing waits for an answer.
#include "GameObject/ObjectComponent.h"
#include "Gameplay/Analytics.h"

namespace Orlavane {

class AnalyticsSpace : public ObjectComponent {
public:
    LF_OBJECT(AnalyticsSpace)

    // Starts the session, sends "SessionStart", begins a level record and listens to the space
    // object's messages.
    void Initialize(GameObject* space, Engine* engine) override;
    void Uninitialize(GameObject*, Engine*) override {}

    // Once a frame, from the space's game flow: the frame's real step, paused or not.
    void AddFrameTime();
    // A new level record for the space's current level.
    void BeginLevelRecord();
    void SendSessionStart();
    void SendLevelEnd();

    // The handler of "QuitLevel", sent when the program ends and by the menus: the report of the
    // level left.
    void OnQuitLevel();
    void OnLevelCompleted();

    const Analytics& Record() const { return m_record; }

    // Reflected; nothing reads it.
    bool m_output = true;

private:
    void Send(const String& query);

    Analytics m_record;
};

LF_META_DECLARE(AnalyticsSpace)

// Sends "QuitLevel" to the owner of the main space's analytics, which reports the level left;
// nothing without them.
void SendQuitLevel();

}
