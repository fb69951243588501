#include "Program/GameMain.h"

#include "Engine/Engine.h"
#include "Engine/EngineMessages.h"
#include "GameObject/GameObject.h"
#include "GameObject/Name.h"
#include "Gameplay/GameplayMessages.h"
#include "Meta/Variants/VariantFunction.h"
#include "Program/GameLoop.h"
#include "Program/PlayTrace.h"
#include "Platform/Window.h"
#include "Shared/OutputManager.h"
#include "UI/Browser/DevToolsConnection.h"
#include "UI/UI.h"

#include <cstdio>
#include <cstdlib>

namespace Orlavane {

namespace {

// The statistics a report carries, written to standard output: argument slot 2 holds the array.
void PrintSystemTimes(Variant&, RefVariant** args)
{
    if (Array<float>* times = args[2]->As<Array<float>>()) {
        std::printf("SystemTimes:");
        for (float time : *times)
            std::printf(" %g", static_cast<double>(time));
        std::printf("\n");
        std::fflush(stdout);
    }
}

void PrintSystemNames(Variant&, RefVariant** args)
{
    if (Array<String>* names = args[2]->As<Array<String>>()) {
        std::printf("SystemNames:");
        for (const String& name : *names)
            std::printf(" %s", name.CStr());
        std::printf("\n");
        std::fflush(stdout);
    }
}

void PrintQuitLevel(Variant&, RefVariant**)
{
    std::printf("QuitLevel\n");
}

// For test runs (LF_FRAME_TRACE set to a non-empty value): the engine listens to the reports the HUD receives and to
// the last message "MainSpace" gets.
void Trace(Engine& engine)
{
    if (GameObject* hud = Name::FindObject(StringRange("HUDBrowser"))) {
        engine.Listen(hud, String::FromLiteral(EngineMessages::SystemTimes), VariantFunction(&PrintSystemTimes));
        engine.Listen(hud, String::FromLiteral(EngineMessages::SystemNames), VariantFunction(&PrintSystemNames));
    }
    if (GameObject* mainSpace = Name::FindObject(StringRange("MainSpace")))
        engine.Listen(mainSpace, String::FromLiteral(GameplayMessages::QuitLevel), VariantFunction(&PrintQuitLevel));
}

// The game ends at once (a quit, a lost display), nothing shut down: the browser child and its
// profile folder must not outlive it.
void EndBrowser()
{
    if (std::shared_ptr<DevToolsConnection> browser = UI::Connection())
        browser->Stop(0);
}

}

int GameMain()
{
    // A test run shares its machine with other tests.
    if (std::getenv("LF_TEST"))
        UI::UseLoadedMachineWaits();
    std::at_quick_exit(&EndBrowser);
    GameLoop loop;
    loop.Start();
    // The library runs on without a display, drawing where nobody sees; the game would have no
    // window to be played in or quit from.
    if (!loop.GetWindow()->NativeHandle()) {
        if (OutputManager* output = OutputManager::Instance())
            output->Print("%s", NoDisplayHelp);
        std::fflush(nullptr);
        std::quick_exit(1);
    }
    const char* trace = std::getenv("LF_FRAME_TRACE");
    if (trace && *trace)
        Trace(*loop.GetEngine());
    if (PlayTraceWanted()) {
        PlayTrace play(*loop.GetEngine());
        while (Engine::IsRunning()) {
            loop.RunFrame();
            play.AfterFrame();
        }
        return 0;
    }
    loop.Run();
    return 0;
}

}
