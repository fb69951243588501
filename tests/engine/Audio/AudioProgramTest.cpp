// The built program heard through SDL's disk driver, which stands for the sound card: on a copy of
// the game's data whose banks give each event its own tone, the start's music is heard at once and
// the main space's timeline's sound a second later; without the test bank the program runs on after
// one report. It ends with exit code 0 when its window is closed.
#include "../Engine/ChildProgram.h"
#include "AudioAnalysis.h"
#include "AudioTestSupport.h"

#include "../Platform/Window/X11Windows.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <fstream>

namespace {

constexpr std::size_t Rate = 48000;

std::size_t FirstAbove(const std::vector<float>& samples, std::size_t from, float threshold = 0.01f)
{
    for (std::size_t i = from; i < samples.size(); ++i)
        if (std::abs(samples[i]) > threshold)
            return i;
    return samples.size();
}

class AudioProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* displayName = std::getenv("DISPLAY");
        if (!displayName || !*displayName || !(m_display = XOpenDisplay(nullptr)))
            GTEST_SKIP() << "no display";
        std::filesystem::copy(std::filesystem::path(LF_SOURCE_DIR) / "Resources", m_dir / "Resources",
            std::filesystem::copy_options::recursive);
        // The music of the start is short, so that the timeline's sound is heard alone. The game's
        // package would be read before the loose tone banks: it goes.
        std::filesystem::remove(m_dir / "Resources/Audio/Audio.pck");
        SE::Tools::GameToneBanks::Write(
            m_dir / "Resources/Audio", {{"BeginMusic", 500.0, false, 0.3}, {"Play_goal", 1000.0}});
        // The timeline lives on the main space, whose clock runs from the first frame.
        const std::filesystem::path space = m_dir / "Resources/Default/MainSpace.trr";
        std::string text = TestSupport::ReadWholeFile(space.string());
        const std::string timeline = "    Timeline = { playByDefault = true, triggers = [ { time = 1, triggers = [ "
                                     "\"AudioEvent(Play_goal)\" ], }, ], },\n";
        text.insert(text.rfind("  },"), timeline);
        TestSupport::WriteWholeFile(space, text);
    }
    void TearDown() override
    {
        if (m_display)
            XCloseDisplay(m_display);
    }

    // Runs the program until enough has been played (or for two minutes), closes its window, and gives
    // its exit code. The window is waited for as long as the program works towards it: a sanitizer on
    // a loaded machine stretches the start past any fixed time.
    int Run(ChildProgram& game, const std::function<bool(const std::vector<float>&)>& enough)
    {
        Window window = 0;
        if (!game.ReadWhileWorking(
                [&] { return (window = FindWindowOf(m_display, game.Pid())) != 0; }, std::chrono::seconds(30)))
            return -2;
        game.ReadUntil([&] { return enough(Played()); }, std::chrono::seconds(120));
        RequestClose(m_display, window);
        return game.WaitForExit(std::chrono::seconds(30));
    }
    ChildProgram Start()
    {
        return ChildProgram(LF_GAME_PROGRAM, m_dir.Path().string(),
            {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + Raw(), "LF_CHROMIUM=/nonexistent/chromium"});
    }
    std::string Raw() const { return (m_dir / "sound.raw").string(); }
    // The left channel of what the program played.
    std::vector<float> Played() const
    {
        const std::string bytes = TestSupport::ReadWholeFile(Raw());
        std::vector<int16_t> samples(bytes.size() / 2);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
        return TestSupport::Channel(samples, 2, 0);
    }

    TestSupport::TempDir m_dir;
    Display* m_display = nullptr;
};

double PitchAt(const std::vector<float>& samples, std::size_t from)
{
    if (from + 8192 > samples.size())
        return 0.0;
    return TestSupport::PeakFrequency(std::vector<float>(samples.begin() + from, samples.begin() + from + 8192), Rate);
}

}

TEST_F(AudioProgram, TheStartsMusicAndATimelinesSoundAreHeardOnTime)
{
    ChildProgram game = Start();
    ASSERT_GT(game.Pid(), 0);
    // A second sound begun after the first and played for half a second, or 45 seconds after the
    // first (a loaded machine draws a frame in most of a second). The first may come seconds after
    // the output opened, as the first frames are slow: it is waited for, not cut short.
    EXPECT_EQ(Run(game,
                  [](const std::vector<float>& played) {
                      const std::size_t first = FirstAbove(played, 0);
                      if (first == played.size())
                          return false;
                      const std::size_t second = FirstAbove(played, first + Rate * 4 / 10);
                      return played.size() > std::min(second + Rate / 2, first + 45 * Rate);
                  }),
        0);
    for (const std::string& line : game.Lines())
        EXPECT_EQ(line.find("Y U NO LOAD"), std::string::npos) << line;

    const std::vector<float> played = Played();
    const std::size_t music = FirstAbove(played, 0);
    ASSERT_LT(music, played.size()) << "nothing was heard";
    EXPECT_NEAR(PitchAt(played, music + 1024), 500.0, 5.0);
    // After the short music, silence, then the timeline's sound.
    const std::size_t goal = FirstAbove(played, music + Rate * 4 / 10);
    ASSERT_LT(goal, played.size()) << "the timeline's sound was not heard";
    EXPECT_NEAR(PitchAt(played, goal + 1024), 1000.0, 5.0);
    // A second of the timeline's clock: frames longer than the clock's largest step (0.1 s, as under
    // software rendering on a loaded machine) stretch it, so only its lower bound is firm.
    EXPECT_GT(static_cast<double>(goal - music) / Rate, 0.85) << "music at " << music << ", goal at " << goal;
    std::printf("timeline's sound %.3f s after the music; %zu frames\n", static_cast<double>(goal - music) / Rate,
        game.Count("SystemTimes") * 10);
}

TEST_F(AudioProgram, WithoutTheTestBankTheProgramRunsOnAfterOneReport)
{
    std::filesystem::remove(m_dir / "Resources/Audio/TestBank.bnk");
    ChildProgram game = Start();
    ASSERT_GT(game.Pid(), 0);
    EXPECT_EQ(Run(game, [](const std::vector<float>& played) { return played.size() > 2 * Rate; }), 0);
    std::size_t reports = 0;
    for (const std::string& line : game.Lines())
        reports += line.find("Y U NO LOAD") != std::string::npos;
    EXPECT_EQ(reports, 1u);
}
