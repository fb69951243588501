#pragma once
// The built game played as a person plays it: started under the test's display with its play trace
// on, a data folder of its own and its sound written to a file, driven through the X server's test
// extension (xdotool) one step at a time. Each step sends its input, waits for the trace line it
// brings within its time limit, and keeps a screenshot of the window.
#include "../../engine/Engine/ChildProgram.h"
#include "TestSupport.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace PlayThrough {

// One step of a play: what is sent, then what is waited for.
struct Step {
    const char* name;
    // xdotool's key names, sent one after the other ("Escape Down Return"); empty sends none.
    const char* keys;
    // A key held down until the awaited line comes ("a", "e"), or empty.
    const char* held;
    // xdotool's mouse command sent after the keys ("click 1", "mousemove_relative -- 200 0"), or
    // ClickLowestButton, or empty.
    const char* mouse;
    // The trace line waited for, from its start ("Level Hub0"), among the lines after the previous
    // step's; ProgramExit waits for the program's end with code 0; empty waits for nothing but the
    // step's colour.
    const char* awaited;
    int seconds;
    // A colour (r, g, b) the window shows once the step is done, or empty.
    std::vector<int> shown = {};
    // A key tapped again and again while waiting ("space" to jump whenever the avatar lands), or empty.
    const char* pulsed = "";
};

inline constexpr const char* ProgramExit = "(the program ends with code 0)";

// The mouse command that clicks the middle of the lowest button a menu page shows (the last of a
// column of buttons in the menus' button colour, found in the window's picture).
inline constexpr const char* ClickLowestButton = "click the lowest button";

class Game {
public:
    // The program from the repository's root; pictures go to shots.
    explicit Game(const std::filesystem::path& shots);
    ~Game();

    // Sends the step's input and waits for its line; false with the reason in failure.
    bool Play(const Step& step, std::string& failure);
    // The file of the step's screenshot, once taken.
    std::filesystem::path ShotOf(const Step& step) const;
    const std::vector<std::string>& Lines() const { return m_program.Lines(); }
    const std::filesystem::path& AudioFile() const { return m_audio; }
    const std::filesystem::path& DataHome() const { return m_data.Path(); }

private:
    bool Await(const Step& step, std::size_t from);
    // Takes the step's screenshot until it shows the step's colour or the time is up.
    bool Shoot(const Step& step, std::chrono::steady_clock::time_point deadline);
    // Clicks the lowest button of the window's picture; false when it shows none.
    bool ClickLowest();

    TestSupport::TempDir m_data;
    std::filesystem::path m_shots;
    std::filesystem::path m_audio;
    ChildProgram m_program;
    unsigned long m_window = 0;
    int m_taken = 0;
    // The first trace line after the previous step's awaited line.
    std::size_t m_cursor = 0;
    int m_exitCode = -1;
};

// Whether xdotool and xwd are there to drive and see the game.
bool ToolsPresent();

}
