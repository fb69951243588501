#include "Program/PlayTrace.h"

#include "Engine/Engine.h"
#include "Engine/EngineMessages.h"
#include "GameObject/GameObject.h"
#include "GameObject/Name.h"
#include "GameObject/TimeSpace.h"
#include "GameObject/Transform.h"
#include "Gameplay/FlowSupport.h"
#include "Gameplay/GameplayMessages.h"
#include "Gameplay/GameplaySpace.h"
#include "Gameplay/Projected/ProjectedPlayer.h"
#include "Input/Input.h"
#include "Meta/Variants/RefVariant.h"
#include "Meta/Variants/VariantFunction.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Orlavane {

namespace {

// The messages of the pages a play-through waits on, by the page object that hears them.
constexpr const char* PageMessages[][2] = {
    {"MainMenu", "SplashLoaded"},
    {"MainMenu", "MainMenuLoaded"},
    {"MainMenu", "InitLevelSelect"},
    {"MainMenu", "InitOptionsMenu"},
    {"MainMenu", "StartGame"},
    {"MainMenu", "StartLevel"},
    {"MainMenu", "QuitGame"},
    {"MainMenu", "FetchLevel"},
    {"MainMenu", "UpdatePage"},
    {"MainMenu", "SaveOptions"},
    {"MainMenu", "EndCredits"},
    {"PauseMenu", "InitPauseMenu"},
    {"PauseMenu", "ResumeGame"},
    {"PauseMenu", "RestartLevel"},
    {"PauseMenu", "QuitGame"},
    {"PauseMenu", "InitOptionsMenu"},
    {"PauseMenu", "SetVolume"},
    {"PauseMenu", "SaveOptions"},
    {"CreditsTitles", "LevelTitleRect"},
    {"HUDBrowser", "GetBrowserLevelData"},
};

// The messages pages send to the engine itself, printed as "Page Engine <message>".
constexpr const char* EngineMessagesOfPages[] = {"FakeQuitGame", "EndCredits", "GoToMainMenu", "GoToCredits"};

// The objects whose places are printed: the avatar on the surfaces every PlaceInterval frames, the
// players every frame.
constexpr const char* PlacedObjects[] = {"Player", "ProjectedPlayer", "Player2D"};

constexpr unsigned PlaceInterval = 30;

void PrintLine(const char* format, const char* a, const char* b = "")
{
    std::printf(format, a, b);
    std::fflush(stdout);
}

void PrintPageMessage(Variant&, RefVariant** args)
{
    PrintLine("Page %s%s\n", VariantFunction::BoundPointer<std::string>(args)->c_str());
}

}

PlayTrace::PlayTrace(Engine& engine) : m_engine(engine)
{
    engine.Listen(&engine, String::FromLiteral(EngineMessages::AudioEvent),
        VariantFunction::BindLambda(
            [](Object*, StringRange name) { PrintLine("Sound %s\n", String::FromRange(name).CStr()); }));
    engine.Listen(&engine, String::FromLiteral(EngineMessages::AudioEventStr),
        VariantFunction::BindLambda([](Object*, const String& name) { PrintLine("Sound %s\n", name.CStr()); }));
    engine.Listen(&engine, String::FromLiteral(EngineMessages::AudioParam),
        VariantFunction::BindLambda([](Object*, StringRange name, const RefVariant& value) {
            std::printf("AudioParam %s %g\n", String::FromRange(name).CStr(), value.ToNumber());
            std::fflush(stdout);
        }));
    engine.Listen(&engine, String::FromLiteral(GameplayMessages::TriggerRan),
        VariantFunction::BindLambda([](Object*, const String& object, const String& text) {
            PrintLine("Trigger %s %s\n", object.Empty() ? "-" : object.CStr(), text.CStr());
        }));
    for (const char* message : EngineMessagesOfPages) {
        std::string& label = m_pageLabels.emplace_back(std::string("Engine ") + message);
        engine.Listen(&engine, String::FromCString(message), VariantFunction::BindPointer(&label, &PrintPageMessage));
    }
    ListenToNewPages();
}

// A page object made later (the pause menu, on the first pause) is heard from the frame it appears;
// one made again is a new object with a new id.
void PlayTrace::ListenToNewPages()
{
    // The hints the engine gives the HUD, as its page is told to show them.
    GameObject* hud = Name::FindObject(StringRange("HUDBrowser"));
    if (hud && !m_heardPages.contains(hud->GetHandle().m_id))
        m_engine.Listen(hud, String::FromLiteral("DisplayMessage"),
            VariantFunction::BindLambda([](Object*, const String& text, float seconds) {
                std::printf("Hud %g %s\n", static_cast<double>(seconds), text.CStr());
                std::fflush(stdout);
            }));
    std::set<u32> found;
    for (const auto& [object, message] : PageMessages) {
        GameObject* page = Name::FindObject(StringRange(object));
        if (!page || m_heardPages.contains(page->GetHandle().m_id))
            continue;
        found.insert(page->GetHandle().m_id);
        std::string& label = m_pageLabels.emplace_back(std::string(object) + " " + message);
        m_engine.Listen(page, String::FromCString(message), VariantFunction::BindPointer(&label, &PrintPageMessage));
    }
    m_heardPages.merge(found);
}

void PlayTrace::AfterFrame()
{
    ++m_frame;
    ListenToNewPages();
    if (GameplaySpace* flow = GetMainGameplaySpace()) {
        const TimeSpace* clock = ComponentOf<TimeSpace>(flow->GetOwner());
        if (clock) {
            m_gameSeconds += clock->m_step;
            m_runSeconds += clock->m_realStep;
        }
        const bool paused = clock && clock->m_paused;
        if (paused != m_paused) {
            m_paused = paused;
            PrintLine("Paused %s\n", paused ? "yes" : "no");
        }
        if (!(flow->m_currentLevel == m_level.Range())) {
            m_level = flow->m_currentLevel;
            PrintLine("Level %s\n", m_level.CStr());
        }
        const bool in2D = flow->m_space2D != nullptr;
        if (in2D != m_in2D) {
            m_in2D = in2D;
            PrintLine("Mode %s\n", in2D ? "2D" : "3D");
        }
        const StringArray& completed = flow->m_saveData.m_completedLevels;
        if (completed.Size() < m_completed)
            m_completed = 0;
        for (; m_completed < completed.Size(); ++m_completed)
            PrintLine("Completed %s\n", completed[m_completed].CStr());
    }
    GameObject* avatar = Name::FindObject(StringRange("ProjectedPlayer"));
    const ProjectedPlayer* placed = avatar && avatar->Has<ProjectedPlayer>() ? avatar->Get<ProjectedPlayer>() : nullptr;
    GameObject* surface = placed && placed->m_current.m_surface.IsValid() ? placed->m_current.m_surface.Get() : nullptr;
    const std::string surfaceName = surface ? surface->GetNameText().CStr() : "-";
    const Transform* avatarTransform = avatar ? Transform::Find(avatar) : nullptr;
    const Vector size = avatarTransform ? avatarTransform->GetScale() : Vector();
    if (size.x != m_avatarWidth || size.y != m_avatarHeight) {
        m_avatarWidth = size.x;
        m_avatarHeight = size.y;
        if (avatarTransform) {
            std::printf("Size ProjectedPlayer %g %g\n", static_cast<double>(size.x), static_cast<double>(size.y));
            std::fflush(stdout);
        }
    }
    if (surfaceName != m_surface) {
        m_surface = surfaceName;
        PrintLine("Surface %s\n", m_surface.c_str());
    }
    // A driver outside counts a key's hold from the frame that read it, which on a loaded machine
    // comes frames after the key was sent.
    if (const Input* input = GetInput()) {
        std::string held;
        for (u32 key = 0; key < InputKey::Count; ++key)
            if (input->IsKeyDown(key))
                held += " " + std::to_string(key);
        if (held != m_keys) {
            m_keys = held;
            PrintLine("Keys%s\n", m_keys.c_str());
        }
    }
    // A driver outside counts its waits in the game's own time by it, which a starved or stopped
    // program does not run on as the wall clock does.
    std::printf("Clock %u %.4f %.4f\n", m_frame, m_gameSeconds, m_runSeconds);
    std::fflush(stdout);
    for (const char* name : PlacedObjects) {
        // The players every frame, as the player sees them walk up to a mark or run up to an edge.
        if (m_frame % PlaceInterval != 0 && std::strcmp(name, "ProjectedPlayer") == 0)
            continue;
        GameObject* object = Name::FindObject(StringRange(name));
        Transform* transform = object ? Transform::Find(object) : nullptr;
        if (!transform)
            continue;
        const Vector position = transform->GetPosition();
        std::printf("At %s %g %g %g\n", name, static_cast<double>(position.x), static_cast<double>(position.y),
            static_cast<double>(position.z));
    }
    std::fflush(stdout);
}

bool PlayTraceWanted()
{
    const char* wanted = std::getenv("LF_PLAY_TRACE");
    return wanted && *wanted;
}

}
