// The game's own program on its shipped data, unpaired: one frame at the main menu, in the first
// level "New game" begins, in "Level1", and in "Level1" with the avatar projected onto its wall (the
// 2D mode a click enters), with each system's share of it. Its start-up, idle cost and memory are
// measured per launch by the launch benchmark.
#include "GameProgram.h"

#include "Engine/System.h"
#include "Engine/SystemManager.h"
#include "Input/Input.h"
#include "Input/KeyNames.h"
#include "Platform/WindowEvent.h"
#include "Platform/WindowEventInfo.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace Orlavane;

using GameProgram::Game;

namespace {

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
    if (Game* game = GameProgram::AtMenu(state))
        RunFrames(state, *game);
}
BENCHMARK(GameFrameMenu)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void GameFrame3D(benchmark::State& state)
{
    if (Game* game = GameProgram::InLevel(state)) {
        RunFrames(state, *game);
        state.SetLabel(game->level);
    }
}
BENCHMARK(GameFrame3D)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void GameFrameLevel1(benchmark::State& state)
{
    Game* game = GameProgram::InLevel(state);
    if (game && !game->EnterLevel("Level1"))
        state.SkipWithError("Level1 did not begin");
    else if (game)
        RunFrames(state, *game);
}
BENCHMARK(GameFrameLevel1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Clicks the left mouse button as the window hands a click to the input system: "Project" in a
// level, as a player projects the avatar where it stands in the view.
void Click()
{
    Input* input = GetInput();
    if (!input)
        return;
    WindowEventInfo click;
    click.key.id = KeyNameToCode(StringRange("LeftClick"));
    input->HandleWindowEvent(WindowEvent::keyPressed, click);
    input->HandleWindowEvent(WindowEvent::keyReleased, click);
}

void GameFrame2D(benchmark::State& state)
{
    Game* game = GameProgram::InLevel(state);
    if (game && !game->EnterLevel("Level1")) {
        state.SkipWithError("Level1 did not begin");
        return;
    }
    if (!game)
        return;
    const GameplaySpace* flow = GetMainGameplaySpace();
    if (!flow->m_space2D) {
        Click();
        // The click is read by the next frame; a few more let the avatar land on the wall.
        if (!game->FramesUntil([flow] { return flow->m_space2D != nullptr; })) {
            state.SkipWithError("the click did not project the avatar");
            return;
        }
        for (int i = 0; i < 30; ++i)
            game->loop.RunFrame();
    }
    RunFrames(state, *game);
    state.SetLabel(game->level);
    if (!flow->m_space2D)
        state.SkipWithError("the game left the 2D mode while measured");
}
BENCHMARK(GameFrame2D)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}

int main(int argc, char** argv)
{
    GameProgram::RunBenchmarks(argc, argv);
}
