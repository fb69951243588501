#pragma once
// For the benchmarks of the game's own program on its shipped data: the program started as it
// starts (its main loop, its window and every system of "Systems.trr") up to the main menu's first
// painted frame, the menu's "New game" to the first frame of the game's first level, a level entered
// as a level's exit enters it, and what the process and its browser hold and spend meanwhile.
// The program starts once per process.
#include "Engine/Engine.h"
#include "GameObject/GameObject.h"
#include "Gameplay/FlowSupport.h"
#include "Gameplay/GameplaySpace.h"
#include "Meta/Messaging/Messager.h"
#include "Program/GameLoop.h"
#include "UI/Browser.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace GameProgram {

using Clock = std::chrono::steady_clock;

inline double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Game {
    Game()
    {
        using namespace Orlavane;
        // A fresh player folder, so that "New game" starts the game's first level.
        std::filesystem::path home = std::filesystem::temp_directory_path() / "lanternfold-game-bench";
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home);
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // The program reads "./Resources" from the repository's root.
        std::filesystem::current_path(std::filesystem::path(LF_RESOURCES_DIR).parent_path());

        Clock::time_point start = Clock::now();
        loop.Start();
        ok = FramesUntil([] {
            const Browser* menu = ComponentOf<Browser>(FindNamed("MainMenu"));
            return menu && menu->GetLastFrame().width > 0;
        });
        startToMenu = SecondsSince(start);
    }

    // Frames until done holds; false when it has not after a minute.
    bool FramesUntil(const std::function<bool()>& done)
    {
        Clock::time_point start = Clock::now();
        while (!done()) {
            if (!Orlavane::Engine::IsRunning() || SecondsSince(start) > 60.0)
                return false;
            loop.RunFrame();
        }
        return true;
    }

    // Presses "New game" as the menu's page does, then frames until the first level has drawn a
    // frame of its own.
    void StartLevel()
    {
        using namespace Orlavane;
        if (levelStarted)
            return;
        levelStarted = true;
        Clock::time_point start = Clock::now();
        bool newGame = true;
        if (Messager* menu = GetMessager(FindNamed("MainMenu")))
            menu->Send(StringRange("StartGame"), newGame);
        const GameplaySpace* flow = GetMainGameplaySpace();
        ok = ok && flow && FramesUntil([flow] { return !flow->m_currentLevel.Empty() && !flow->m_inTransition; });
        if (ok) {
            loop.RunFrame();
            level = std::string(flow->m_currentLevel.CStr());
        }
        startToLevel = SecondsSince(start);
    }

    // Begins name as a level's own exit does ("StartLevelNoFade" to "MainSpace"), then frames
    // until it has begun and drawn a frame; false when it did not.
    bool EnterLevel(const char* name)
    {
        using namespace Orlavane;
        if (level == name)
            return true;
        String wanted = String::FromCString(name);
        if (Messager* main = GetMessager(FindNamed("MainSpace")))
            main->Send(StringRange("StartLevelNoFade"), wanted);
        const GameplaySpace* flow = GetMainGameplaySpace();
        if (!flow || !FramesUntil([&] { return flow->m_currentLevel == wanted.Range() && !flow->m_inTransition; }))
            return false;
        loop.RunFrame();
        level = name;
        return true;
    }

    Orlavane::GameLoop loop;
    bool ok = false;
    bool levelStarted = false;
    std::string level;
    double startToMenu = 0.0;
    double startToLevel = 0.0;
};

inline Game& TheGame()
{
    static Game* game = new Game;
    return *game;
}

// The game at its main menu; null, the benchmark skipped, when the menu was not painted or has
// been left.
inline Game* AtMenu(benchmark::State& state)
{
    Game& game = TheGame();
    if (!game.ok || game.levelStarted) {
        state.SkipWithError("the main menu was not painted");
        return nullptr;
    }
    return &game;
}

// The game in the first level "New game" begins (begun here the first time); null, the benchmark
// skipped, when it did not begin.
inline Game* InLevel(benchmark::State& state)
{
    Game& game = TheGame();
    game.StartLevel();
    if (!game.ok) {
        state.SkipWithError("the first level did not begin");
        return nullptr;
    }
    return &game;
}

// Runs the benchmarks asked for, then ends the process as the game's own quit does: what is set to
// end with it (the browser, its profile folder) ends, and nothing is taken down piece by piece.
[[noreturn]] inline void RunBenchmarks(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::fflush(nullptr);
    std::quick_exit(0);
}

}
