// The game's own program on its shipped data, unpaired: one frame at the main menu, in the first
// level "New game" begins, in "Level1", and in "Level1" with the avatar projected onto its wall (the
// 2D mode a click enters), with each system's share of it, and the last two frames split by the
// renderer's passes. Its start-up, idle cost and memory are measured per launch by the launch
// benchmark.
#include "GameProgram.h"

#include "Engine/System.h"
#include "Graphics/Frame/GraphicsPass.h"
#include "Graphics/Graphics.h"
#include "Graphics/GraphicsSpace.h"
#include "Resource/ResourceManager.h"
#include "Engine/SystemManager.h"
#include "Input/Input.h"
#include "Input/KeyNames.h"
#include "Platform/Window/WindowEvent.h"
#include "Platform/Window/WindowEventInfo.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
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

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// What each pass of the drawn spaces adds to a frame: the frame's time less that of the same frame
// with the pass left out (its draw groups emptied, so that it neither clears nor draws, and the
// passes after it draw what they drew). "rest" is the frame with every pass left out: the back
// buffer's clear, the present, the physics image's read-back and every system's other work. Each
// iteration times one frame of each kind, after one frame that lets a changed pass settle; the
// counters are the medians, in milliseconds.
void RunPassFrames(benchmark::State& state, Game& game)
{
    using Clock = std::chrono::steady_clock;
    struct Left {
        std::string name;
        GraphicsPass::Pass* pass;
    };
    std::vector<Left> passes;
    std::vector<const GraphicsPass*> seen;
    ResourceManager* resources = ResourceManager::Instance();
    for (GraphicsSpace* space : GetGraphics()->GetSpaces()) {
        GraphicsPass* file = resources->GetResource<GraphicsPass>(space->m_passName.Range());
        if (!file || std::find(seen.begin(), seen.end(), file) != seen.end())
            continue;
        seen.push_back(file);
        // The bench leaves a pass out and puts it back as it was; the resource has no other way
        // to change one pass.
        for (const GraphicsPass::Pass& pass : file->GetPasses())
            if (!pass.m_drawGroups.Empty())
                passes.push_back({std::string(space->m_passName.CStr()) + "." + pass.m_name.CStr(),
                    const_cast<GraphicsPass::Pass*>(&pass)});
    }
    auto frame = [&] {
        Clock::time_point start = Clock::now();
        game.loop.RunFrame();
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    // Kind 0 is the whole frame, kind i the frame without pass i - 1, the last kind without any.
    std::vector<std::vector<double>> times(passes.size() + 2);
    for (auto _ : state) {
        for (std::size_t kind = 0; kind < times.size(); ++kind) {
            std::vector<std::pair<GraphicsPass::Pass*, StringArray>> kept;
            for (std::size_t i = 0; i < passes.size(); ++i)
                if (kind == times.size() - 1 || kind == i + 1)
                    kept.emplace_back(passes[i].pass, std::move(passes[i].pass->m_drawGroups));
            for (auto& left : kept)
                left.first->m_drawGroups = StringArray();
            frame();
            times[kind].push_back(frame());
            for (auto& left : kept)
                left.first->m_drawGroups = std::move(left.second);
        }
    }
    const double whole = Median(times[0]);
    state.counters["frame ms"] = whole;
    for (std::size_t i = 0; i < passes.size(); ++i)
        state.counters[passes[i].name + " ms"] = whole - Median(times[i + 1]);
    state.counters["rest ms"] = Median(times.back());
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

// The game in "Level1"; null, the benchmark skipped, when it did not begin.
Game* InLevel1(benchmark::State& state)
{
    Game* game = GameProgram::InLevel(state);
    if (game && !game->EnterLevel("Level1")) {
        state.SkipWithError("Level1 did not begin");
        return nullptr;
    }
    return game;
}

void GameFrameLevel1(benchmark::State& state)
{
    if (Game* game = InLevel1(state))
        RunFrames(state, *game);
}
BENCHMARK(GameFrameLevel1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void GameFrameLevel1Passes(benchmark::State& state)
{
    if (Game* game = InLevel1(state))
        RunPassFrames(state, *game);
}
BENCHMARK(GameFrameLevel1Passes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);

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
    Game* game = InLevel1(state);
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

// Run after GameFrame2D, in the same projected state.
void GameFrame2DPasses(benchmark::State& state)
{
    Game* game = GameProgram::InLevel(state);
    const GameplaySpace* flow = GetMainGameplaySpace();
    if (!game || !flow || !flow->m_space2D) {
        state.SkipWithError("the avatar is not projected");
        return;
    }
    RunPassFrames(state, *game);
    if (!flow->m_space2D)
        state.SkipWithError("the game left the 2D mode while measured");
}
BENCHMARK(GameFrame2DPasses)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);

}

int main(int argc, char** argv)
{
    GameProgram::RunBenchmarks(argc, argv);
}
