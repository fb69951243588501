#include "PlayThrough.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>

// This program's own copy of the image reader and writer the screenshots use.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
// Last: Xlib's macros would rename words of the engine's headers.
#include "../../engine/Graphics/Screenshot.h"

namespace PlayThrough {

namespace {

// How long a program that has not yet run its first frames may use no processor time before it is
// taken as stuck.
constexpr std::chrono::seconds StartStall{30};

bool Run(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

std::string FileName(const std::string& name)
{
    std::string file;
    for (char c : name)
        file += (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
    return file;
}

}

bool ToolsPresent()
{
    return Run("command -v xdotool") && Run("command -v xwd");
}

namespace {

std::vector<std::string> With(std::vector<std::string> variables, const std::vector<std::string>& more)
{
    variables.insert(variables.end(), more.begin(), more.end());
    return variables;
}

}

Game::Game(const std::filesystem::path& shots, const std::filesystem::path& root, const std::filesystem::path& data,
    const std::vector<std::string>& environment)
    : m_dataFolder(data.empty() ? m_data.Path() : data), m_shots(shots), m_audio(m_dataFolder / "audio.raw"),
      m_program(LF_GAME_PROGRAM, root.string(),
          With({"LF_PLAY_TRACE=1", "XDG_DATA_HOME=" + m_dataFolder.string(), "SDL_AUDIODRIVER=disk",
                   "SDL_DISKAUDIOFILE=" + m_audio.string()},
              environment))
{
    std::filesystem::create_directories(m_shots);
}

Game::~Game()
{
    // A step that failed leaves a key held down on the shared display otherwise.
    Run("xdotool keyup a d e Left Right space");
}

std::filesystem::path Game::ShotOf(const Step& step) const
{
    char number[8];
    std::snprintf(number, sizeof number, "%02d-", m_taken);
    return m_shots / (number + FileName(step.name) + ".png");
}

bool Game::Play(const Step& step, std::string& failure)
{
    if (m_program.Pid() <= 0) {
        failure = "the program did not start";
        return false;
    }
    // The program's start is its own work, seconds on a free machine and many times that on a
    // loaded one or under a sanitizer: the first step's time counts from its first ten frames,
    // waited for while it works.
    if (!m_window && !m_program.ReadWhileWorking([&] { return m_program.Count("SystemTimes:") > 0; }, StartStall)) {
        failure = "the program ended or stalled before its first frames";
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(step.seconds);
    const std::size_t from = m_program.Lines().size();
    if (!m_window) {
        Display* display = XOpenDisplay(nullptr);
        if (display) {
            m_program.ReadUntil([&] { return (m_window = FindWindowOf(display, m_program.Pid())) != 0; },
                std::chrono::seconds(step.seconds));
            XCloseDisplay(display);
        }
        if (!m_window) {
            failure = "the program showed no window";
            return false;
        }
        // Keys go where the pointer is on a display without a window manager.
        Run("xdotool mousemove --sync --window " + std::to_string(m_window) + " 40 40");
    }
    // The keys go to the game's window even when another program's window opens under the pointer.
    Run("xdotool windowfocus --sync " + std::to_string(m_window));
    if (*step.keys)
        Run(std::string("xdotool key --delay 120 ") + step.keys);
    if (*step.held)
        Run(std::string("xdotool keydown ") + step.held);
    const std::string mouse = step.mouse;
    const std::string side = ClickSideButton;
    if (mouse.rfind(side, 0) == 0) {
        const int index = std::atoi(mouse.c_str() + side.size());
        while (!ClickButton(index, 140)) {
            if (std::chrono::steady_clock::now() > deadline) {
                failure = "the window shows no such button to click";
                return false;
            }
            // Lets the output drain while the view paints.
            m_program.ReadUntil([] { return false; }, std::chrono::milliseconds(250));
        }
    } else if (mouse.rfind("click button ", 0) == 0) {
        if (!ClickButton(std::atoi(mouse.c_str() + 13))) {
            failure = "the window shows no such button to click";
            return false;
        }
    } else if (mouse == CloseWindow) {
        RequestClose();
    } else if (*step.mouse) {
        Run(std::string("xdotool ") + step.mouse);
    }
    const bool came = Await(step, from);
    if (*step.held)
        Run(std::string("xdotool keyup ") + step.held);
    ++m_taken;
    const bool seen = Shoot(step, deadline);
    if (came && seen)
        return true;
    std::ostringstream text;
    if (came)
        text << "the window never showed the colour " << step.shown[0] << " " << step.shown[1] << " " << step.shown[2];
    else if (step.awaited != std::string(ProgramExit))
        text << "no \"" << step.awaited << "\" within " << step.seconds << " s";
    else
        text << "the program did not end with code 0 within " << step.seconds << " s (code " << m_exitCode << ")";
    text << "; the trace since the step began:";
    for (std::size_t i = from; i < m_program.Lines().size(); ++i)
        if (m_program.Lines()[i].rfind("At ", 0) != 0 && m_program.Lines()[i].rfind("System", 0) != 0)
            text << "\n  " << m_program.Lines()[i];
    failure = text.str();
    return false;
}

bool Game::Shoot(const Step& step, std::chrono::steady_clock::time_point deadline)
{
    do {
        if (!m_program.Running())
            return step.shown.empty();
        const Picture picture = Screenshot(ShotOf(step), m_program.Pid());
        if (step.shown.empty())
            return true;
        for (std::size_t i = 0; i + 2 < picture.rgb.size(); i += 3)
            if (std::abs(picture.rgb[i] - step.shown[0]) <= 12 && std::abs(picture.rgb[i + 1] - step.shown[1]) <= 12
                && std::abs(picture.rgb[i + 2] - step.shown[2]) <= 12)
                return true;
        // Lets the output drain while the page paints.
        m_program.ReadUntil([] { return false; }, std::chrono::milliseconds(250));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

bool Game::Await(const Step& step, std::size_t from)
{
    const auto bound = std::chrono::seconds(step.seconds);
    if (!*step.awaited)
        return true;
    if (step.awaited == std::string(ProgramExit)) {
        m_exitCode = m_program.WaitForExit(bound);
        return m_exitCode == 0;
    }
    const std::string awaited = step.awaited;
    std::size_t next = std::min(m_cursor, from);
    auto found = [&] {
        for (; next < m_program.Lines().size(); ++next)
            if (m_program.Lines()[next].rfind(awaited, 0) == 0) {
                m_cursor = next + 1;
                return true;
            }
        return false;
    };
    if (!*step.tapped)
        return m_program.ReadUntil(found, bound);
    // Each press is held, then released, while the trace is read for the line.
    const auto deadline = std::chrono::steady_clock::now() + bound;
    const auto hold = std::chrono::milliseconds(350);
    const auto rest = std::chrono::milliseconds(400);
    const std::string key = step.tapped;
    while (std::chrono::steady_clock::now() < deadline) {
        if (m_program.ReadUntil(found, rest))
            return true;
        Run("xdotool keydown " + key);
        const bool came = m_program.ReadUntil(found, hold);
        Run("xdotool keyup " + key);
        if (came)
            return true;
    }
    return false;
}

bool Near(const std::vector<int>& pixel, const std::vector<int>& colour)
{
    return pixel.size() >= 3 && std::abs(pixel[0] - colour[0]) <= 12 && std::abs(pixel[1] - colour[1]) <= 12
        && std::abs(pixel[2] - colour[2]) <= 12;
}

std::vector<std::pair<int, int>> Bands(const Picture& picture, int x, const std::vector<int>& colour)
{
    std::vector<std::pair<int, int>> bands;
    for (int y = 0; y < picture.height; ++y) {
        if (!Near(picture.At(x, y), colour))
            continue;
        if (bands.empty() || bands.back().second != y - 1)
            bands.emplace_back(y, y);
        else
            bands.back().second = y;
    }
    return bands;
}

Picture LoadShot(const std::filesystem::path& png)
{
    return LoadPng(png);
}

bool Game::ClickButton(int index, int offset)
{
    const Picture picture = Screenshot(m_shots / "button-search.png", m_program.Pid());
    const int x = picture.width / 2 - offset;
    const std::vector<std::pair<int, int>> bands = Bands(picture, x, MenuButton);
    const int count = static_cast<int>(bands.size());
    const int chosen = index < 0 ? count + index : index;
    if (chosen < 0 || chosen >= count)
        return false;
    const int y = (bands[chosen].first + bands[chosen].second) / 2;
    return Run("xdotool mousemove --sync --window " + std::to_string(m_window) + " " + std::to_string(x) + " "
        + std::to_string(y) + " click 1");
}

void Game::RequestClose()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return;
    ::RequestClose(display, m_window);
    XCloseDisplay(display);
}

}
