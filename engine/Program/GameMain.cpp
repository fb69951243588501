#include "Program/GameMain.h"

#include "Engine/Engine.h"
#include "Engine/EngineMessages.h"
#include "GameObject/GameObject.h"
#include "GameObject/Name.h"
#include "Gameplay/GameplayMessages.h"
#include "Meta/Variants/VariantFunction.h"
#include "Program/GameLoop.h"
#include "Program/PlayTrace.h"
#include "Platform/Interrupt.h"
#include "Platform/Window/Window.h"
#include "Shared/OutputManager.h"
#include "Shared/PlayerBoxes.h"
#include "UI/Browser/ChromiumProcess.h"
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

// Ctrl+C while the game starts ends it as a quit does, from the interrupt's own thread: the main
// thread may wait on the browser for seconds yet. It must open no box on the way out, and the
// browser is ended without its connection, which the main thread may be using.
void EndWhileStarting()
{
    EndPlayerBoxes();
    ChromiumProcess::EndAll();
    std::fflush(nullptr);
    std::_Exit(0);
}

}

int GameMain()
{
    WatchInterrupts(&EndWhileStarting);
    // A test run shares its machine with other tests.
    if (std::getenv("LF_TEST"))
        UI::UseLoadedMachineWaits();
    // Without a display the game would have no window to be played in or quit from: asked before
    // anything starts, so that its line is the only one.
    if (!Window::DisplayAvailable()) {
        std::fprintf(stderr, "%s\n", NoDisplayHelp);
        return 1;
    }
    std::at_quick_exit(&EndBrowser);
    GameLoop loop;
    loop.Start();
    // A display that answered and then made no window.
    if (!loop.GetWindow()->NativeHandle()) {
        if (OutputManager* output = OutputManager::Instance())
            output->Print("%s", NoDisplayHelp);
        std::fflush(nullptr);
        std::quick_exit(1);
    }
    TakeInterruptsInFrames();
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
