// The game's own program on its shipped data, once per launch (scripts/bench launches it several
// times and prints the medians), unpaired: the start-up to the main menu's first painted frame and
// the menu's "New game" to the first level's first frame; then, with nobody at the keys, the share
// of a core the program and its browser's processes spend while it runs as the game does at the
// menu and in that level, and the peak resident memory of each there.
#include "GameProgram.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using GameProgram::Clock;
using GameProgram::Game;

namespace {

// A process's parent, processor seconds (user and system, every thread) and peak resident memory
// in megabytes, from /proc; absent when the process has gone.
struct ProcessFigures {
    long parent = 0;
    double cpuSeconds = 0.0;
    double peakMegabytes = 0.0;
};

bool ReadProcess(long pid, ProcessFigures& figures)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text))
        return false;
    // The command's name is in parentheses and may hold spaces: the fields follow the last ')'.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    std::vector<std::string> values;
    while (fields >> field)
        values.push_back(field);
    if (values.size() < 13)
        return false;
    // After the name: state, parent, ..., user time is the 12th and system time the 13th.
    figures.parent = std::stol(values[1]);
    figures.cpuSeconds = static_cast<double>(std::stoll(values[11]) + std::stoll(values[12]))
        / static_cast<double>(sysconf(_SC_CLK_TCK));
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            figures.peakMegabytes = std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    }
    return true;
}

// The program's figures and the sum of those of every process below it (the browser's).
struct Figures {
    ProcessFigures program;
    ProcessFigures browser;
};

Figures ReadFigures()
{
    Figures figures;
    const long self = getpid();
    ReadProcess(self, figures.program);
    std::vector<std::pair<long, ProcessFigures>> processes;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        ProcessFigures process;
        if (name.find_first_not_of("0123456789") == std::string::npos && ReadProcess(std::stol(name), process))
            processes.emplace_back(std::stol(name), process);
    }
    std::vector<long> below{self};
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [pid, process] : processes) {
            if (std::find(below.begin(), below.end(), process.parent) != below.end()
                && std::find(below.begin(), below.end(), pid) == below.end()) {
                below.push_back(pid);
                figures.browser.cpuSeconds += process.cpuSeconds;
                figures.browser.peakMegabytes += process.peakMegabytes;
                grew = true;
            }
        }
    }
    return figures;
}

// Frames as the game's own loop runs them, for two seconds: each iteration is a frame, and the
// counters give the program's and its browser's share of one core meanwhile and their peak memory.
void Idle(benchmark::State& state, Game& game)
{
    const Figures before = ReadFigures();
    const Clock::time_point start = Clock::now();
    for (auto _ : state)
        game.loop.RunFrame();
    const double seconds = GameProgram::SecondsSince(start);
    const Figures after = ReadFigures();
    state.counters["programCpu%"] = 100.0 * (after.program.cpuSeconds - before.program.cpuSeconds) / seconds;
    state.counters["browserCpu%"] = 100.0 * (after.browser.cpuSeconds - before.browser.cpuSeconds) / seconds;
    state.counters["programPeakMB"] = after.program.peakMegabytes;
    state.counters["browserPeakMB"] = after.browser.peakMegabytes;
}

void StartToMenu(benchmark::State& state)
{
    if (Game* game = GameProgram::AtMenu(state)) {
        for (auto _ : state)
            state.SetIterationTime(game->startToMenu);
    }
}
BENCHMARK(StartToMenu)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void MenuIdle(benchmark::State& state)
{
    if (Game* game = GameProgram::AtMenu(state))
        Idle(state, *game);
}
BENCHMARK(MenuIdle)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void StartToLevel(benchmark::State& state)
{
    if (Game* game = GameProgram::InLevel(state)) {
        for (auto _ : state)
            state.SetIterationTime(game->startToLevel);
        state.SetLabel(game->level);
    }
}
BENCHMARK(StartToLevel)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void LevelIdle(benchmark::State& state)
{
    if (Game* game = GameProgram::InLevel(state)) {
        Idle(state, *game);
        state.SetLabel(game->level);
    }
}
BENCHMARK(LevelIdle)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}

int main(int argc, char** argv)
{
    // Launched as scripts/play launches the game: Mesa's software rasteriser gets four threads
    // unless told otherwise, where by itself it starts one per core.
    setenv("LP_NUM_THREADS", "4", 0);
    GameProgram::RunBenchmarks(argc, argv);
}
