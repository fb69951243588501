#pragma once
// For the renderer's benchmarks: the engine with the given systems on a hidden 1280 × 720 window,
// the demo scene (or another level, or none) in "MainSpace", kept windowed, and frames stepped by a
// fixed clock.
// "MainSpace" holds physics and input spaces: list "Physics" and "Input" among the systems.
#include "BenchEngine.h"

#include "GameObject/GameObject.h"
#include "GameObject/GameObjectManager.h"
#include "GameObject/Level.h"
#include "GameObject/TimeSpace.h"
#include "Graphics/Graphics.h"
#include "Meta/Messaging/Messager.h"
#include "Platform/Window/Window.h"

#include <initializer_list>

struct DemoEngine {
    static constexpr int Width = 1280;
    static constexpr int Height = 720;

    DemoEngine(std::initializer_list<const char*> systemNames, const char* title, const char* level = "DemoScene")
        : window(Orlavane::IVector2(Width, Height), Orlavane::IVector2(0, 0), title)
    {
        using namespace Orlavane;
        engine = StartBenchEngine();
        Array<String> systems;
        for (const char* name : systemNames)
            systems.PushBack(String::FromCString(name));
        engine->GetSystemManager()->CreateSystems(systems);
        mainSpace = engine->GetObjectManager()->Create(
            String::FromLiteral("MainSpace"), nullptr, String::FromLiteral("MainSpace"));
        graphics = engine->GetSystemManager()->GetSystem<Graphics>();
        graphics->SetWindow(&window, window.NativeHandle());
        engine->GetSystemManager()->InitializeAll();
        bool windowed = false;
        GetMessager(engine)->Send(StringRange("SetFullscreen"), windowed);
        if (level)
            GetLevel(StringRange(level))->Instantiate(mainSpace);
        for (int frame = 0; frame < 3; ++frame)
            Frame();
    }
    // The clocks stepped, then the Graphics frame alone.
    void Frame()
    {
        StepClocks();
        graphics->Update();
    }
    // The clocks stepped, then everything a frame of the program runs.
    void ProgramFrame()
    {
        StepClocks();
        engine->GetSystemManager()->Update();
        engine->GetObjectManager()->Update();
    }
    void StepClocks()
    {
        counter += 10;
        for (Orlavane::TimeSpace* clock : engine->GetTimeSpaces())
            clock->Update(counter, 600);
    }

    Orlavane::Window window;
    Orlavane::Engine* engine = nullptr;
    Orlavane::GameObject* mainSpace = nullptr;
    Orlavane::Graphics* graphics = nullptr;
    Orlavane::u64 counter = 1000;
};
