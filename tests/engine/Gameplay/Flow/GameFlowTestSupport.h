#pragma once
// For game-flow tests: "MainSpace" with the game-flow component and a level list, a UI space to
// darken, the players of both modes, a HUD object that records what it is sent, and a few levels.
// Frames end with the object manager's end-of-frame deletions, as the program's loop does. The
// player's files go to the scratch folder.
#include "../../FileIO/FileTestSupport.h"
#include "../GameplayTestSupport.h"

#include "GameObject/GameObject.h"
#include "Gameplay/GameplaySpace.h"

#include <string>
#include <vector>

class GameFlowTest : public GameplayTest {
protected:
    GameFlowTest();

    // A level of the given objects (level-file text of the "objects" array) and properties.
    void WriteLevel(const std::string& name, const std::string& objects, const std::string& properties = "");
    // Started, with the HUD object made and its messages and the engine's sound messages heard.
    void StartFlow();
    // One frame of seconds, then the end-of-frame deletions.
    void Step(double seconds = 0.1);
    void Steps(int count, double seconds = 0.1);

    // Sends name to "MainSpace" with the arguments.
    template <typename... Args>
    void SendToMain(const char* name, Args... arguments)
    {
        Orlavane::GetMessager(MainSpace())->Send(Orlavane::StringRange(name), arguments...);
    }
    template <typename... Args>
    void SendToEngineObject(const char* name, Args... arguments)
    {
        Orlavane::GetMessager(m_engine.get())->Send(Orlavane::StringRange(name), arguments...);
    }
    // The heard lines that start with prefix, taken out of the log; the others stay.
    std::vector<std::string> TakeHeard(const std::string& prefix);
    // Every heard line so far, without taking them.
    const std::vector<std::string>& Heard() const { return m_heard.lines; }

    // The first-person player looking along +Y from the origin and the avatar placed so that the
    // player's camera sees it at the device point ndc.
    Orlavane::GameObject* PlacePlayers(const Orlavane::Vector& ndc);
    void MoveAvatarTo(const Orlavane::Vector& ndc);
    float UIDim();
    Orlavane::GameObject* m_hud = nullptr;
    FileTestSupport::ScopedEnvironment m_dataHome;
};
