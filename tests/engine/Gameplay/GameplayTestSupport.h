#pragma once
// For game-play tests: an engine with Gameplay and Input listed over a scratch resource tree,
// started the way the program starts it, whose space clocks run on a counter of Frequency ticks
// per second so that frame steps are exact; a probe update component that logs its calls; and a
// recorder of named messages.
#include "../Engine/EngineTestSupport.h"

#include "Engine/Engine.h"
#include "Gameplay/Gameplay.h"
#include "Gameplay/GameplaySpace.h"
#include "Gameplay/GameplayUpdateBase.h"
#include "Meta/Messaging/Messager.h"
#include "Meta/Object.h"

#include <list>
#include <string>
#include <vector>

namespace Orlavane {

// Every hook call of the probes, as "<label> <hook>[ <dt>]".
std::vector<std::string>& ProbeLog();

class GameplayProbe : public GameplayUpdateBase {
public:
    LF_OBJECT(GameplayProbe)

    void OnInitialize(GameObject* space, Engine* engine) override;
    void OnUninitialize(GameObject* space, Engine* engine) override;
    void Update(float dt) override;
    void OnActivate() override;
    void OnDeactivate() override;

    // Reflected as "label": how the log names this probe.
    String m_label;
    // Called at the end of every Update, once, then dropped.
    void (*m_onUpdate)(GameplayProbe& probe) = nullptr;
};

LF_META_DECLARE(GameplayProbe)

// Listens for messages and logs each as "<name>[ <argument>...]": text as it is, numbers as %g,
// bools as true/false, objects by name.
class MessageRecorder : public Object {
public:
    LF_OBJECT(MessageRecorder)
    MessageRecorder() : m_own(this) {}

    void Record(Object* sender, const char* name);
    // The log since the last call.
    std::vector<std::string> Take();

    std::vector<std::string> lines;

private:
    struct Entry {
        MessageRecorder* recorder;
        std::string name;
    };
    // Stable addresses: each handler keeps a pointer to its entry.
    std::list<Entry> m_entries;
    Messager m_own;
};

LF_META_DECLARE(MessageRecorder)

}

class GameplayTest : public EngineRuntimeTest {
protected:
    static constexpr Orlavane::u64 Frequency = 600;

    GameplayTest();
    ~GameplayTest() override;

    // "MainSpace" with the given extra components (as written inside the prototype).
    void WriteMainSpace(const std::string& extra);
    // The engine started with its systems initialised and its clocks read once.
    void StartGameplay();
    // One frame of seconds (a whole number of ticks): every clock steps, then every system.
    void Frame(double seconds);

    Orlavane::Gameplay& GameplaySystem() { return *Orlavane::GetGameplay(); }
    Orlavane::GameObject* MainSpace() { return Find("MainSpace"); }
    // The game flow of "MainSpace".
    Orlavane::GameplaySpace& Flow() { return *MainSpace()->Get<Orlavane::GameplaySpace>(); }
    // A new object of the prototype in "MainSpace".
    Orlavane::GameObject* Spawn(const char* prototype, const char* name = "")
    {
        return Create(prototype, MainSpace(), name);
    }
    void Destroy(Orlavane::GameObject* object);

    Orlavane::MessageRecorder m_heard;
    Orlavane::u64 m_counter = 1;
};
