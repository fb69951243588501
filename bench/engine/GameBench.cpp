// The game's own program on its shipped data, unpaired: the start-up in the program's order (the
// main loop, its window and every system of "Systems.trr") to the main menu's first painted frame,
// the menu's "New game" (its fade included) to the first frame of the game's first level, one
// frame at the menu, in that level and in "Level1" with each system's share of it, and the peak
// resident memory of this process (the browser's processes are apart) at each of them.
// The program starts once per process: the start-up figures are counters of the first run.
#include "Engine/Engine.h"
#include "Engine/System.h"
#include "Engine/SystemManager.h"
#include "GameObject/GameObject.h"
#include "Gameplay/FlowSupport.h"
#include "Gameplay/GameplaySpace.h"
#include "Meta/Messaging/Messager.h"
#include "Program/GameLoop.h"
#include "UI/Browser.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace Orlavane;

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The process's peak resident memory in megabytes, as the kernel counts it.
double PeakResidentMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    }
    return 0.0;
}

struct Game {
    Game()
    {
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
        menuPeak = PeakResidentMegabytes();
    }

    // Frames until done holds; false when it has not after a minute.
    bool FramesUntil(const std::function<bool()>& done)
    {
        Clock::time_point start = Clock::now();
        while (!done()) {
            if (!Engine::IsRunning() || SecondsSince(start) > 60.0)
                return false;
            loop.RunFrame();
        }
        return true;
    }

    // Presses "New game" as the menu's page does, then frames until the first level has drawn a
    // frame of its own.
    void StartLevel()
    {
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
        levelPeak = PeakResidentMegabytes();
    }

    // Begins name as a level's own exit does ("StartLevelNoFade" to "MainSpace"), then frames
    // until it has begun and drawn a frame; false when it did not.
    bool EnterLevel(const char* name)
    {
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

    GameLoop loop;
    bool ok = false;
    bool levelStarted = false;
    std::string level;
    double startToMenu = 0.0;
    double startToLevel = 0.0;
    double menuPeak = 0.0;
    double levelPeak = 0.0;
};

Game& TheGame()
{
    static Game* game = new Game;
    return *game;
}

// Frames of the running program, each system's share of them (from the times the system manager
// keeps for the HUD, which restart at each of its reports: frames of a report are left out).
void RunFrames(benchmark::State& state, Game& game)
{
    SystemManager& systems = *game.loop.GetEngine()->GetSystemManager();
    std::vector<double> spent(systems.GetSystems().Size(), 0.0);
    std::vector<float> before;
    for (auto _ : state) {
        const Array<float>& times = systems.GetSystemTimes();
        before.assign(times.begin(), times.end());
        game.loop.RunFrame();
        if (times.Size() == spent.size() && before.size() == spent.size()) {
            for (std::size_t i = 0; i < spent.size(); ++i)
                spent[i] += times[i] - before[i];
        }
    }
    double total = 0.0;
    for (double time : spent)
        total += time;
    for (std::size_t i = 0; i < spent.size(); ++i)
        state.counters[std::string(systems.GetSystems()[i]->GetMeta()->Name().CStr()) + "%"] =
            total > 0.0 ? 100.0 * spent[i] / total : 0.0;
}

void GameFrameMenu(benchmark::State& state)
{
    Game& game = TheGame();
    if (!game.ok || game.levelStarted) {
        state.SkipWithError("the main menu was not painted");
        return;
    }
    RunFrames(state, game);
    state.counters["startToMenuMs"] = game.startToMenu * 1000.0;
    state.counters["peakResidentMB"] = game.menuPeak;
}
BENCHMARK(GameFrameMenu)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void GameFrame3D(benchmark::State& state)
{
    Game& game = TheGame();
    game.StartLevel();
    if (!game.ok) {
        state.SkipWithError("the first level did not begin");
        return;
    }
    RunFrames(state, game);
    state.SetLabel(game.level);
    state.counters["startToLevelMs"] = game.startToLevel * 1000.0;
    state.counters["peakResidentMB"] = game.levelPeak;
}
BENCHMARK(GameFrame3D)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void GameFrameLevel1(benchmark::State& state)
{
    Game& game = TheGame();
    game.StartLevel();
    if (!game.ok || !game.EnterLevel("Level1")) {
        state.SkipWithError("Level1 did not begin");
        return;
    }
    RunFrames(state, game);
    state.counters["peakResidentMB"] = PeakResidentMegabytes();
}
BENCHMARK(GameFrameLevel1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The game ends its process inside its own quit; nothing here takes it down piece by piece.
    std::fflush(nullptr);
    std::_Exit(0);
}
