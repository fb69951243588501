// The banks the game ships, played through SeRender as the game's audio thread plays them: each
// sound event is heard at its own pitch and each music loop keeps playing past its end.
#include "AudioAnalysis.h"
#include "RenderedWav.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

const std::filesystem::path Audio = std::filesystem::path(LF_SOURCE_DIR) / "Resources/Audio";

// Renders the script's commands after loading both banks; the left channel of the mix.
std::vector<float> Render(const TestSupport::TempDir& dir, const std::string& commands)
{
    const auto script = dir / "script.txt";
    TestSupport::WriteWholeFile(script,
        "bank " + (Audio / "Init.bnk").string() + "\nbank " + (Audio / "TestBank.bnk").string() + "\n" + commands);
    const auto out = dir / "mix.wav";
    const ContentTest::ToolResult run = ContentTest::RunTool(std::string(LF_SERENDER) + " --media " + Audio.string()
            + " --out " + out.string() + " " + script.string() + " >/dev/null",
        dir.Path());
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    const RenderedWav mix = RenderedWav::Read(out.string());
    EXPECT_GT(mix.channels, 0u) << out;
    return mix.Channel(0);
}

size_t FirstSound(const std::vector<float>& samples)
{
    for (size_t i = 0; i < samples.size(); ++i)
        if (std::abs(samples[i]) > 0.01f)
            return i;
    return samples.size();
}

}

TEST(ShippedBanks, EachSoundEventIsHeardAtItsOwnPitch)
{
    struct Case {
        const char* event;
        double frequency; // 0 for a sweep, noise or speech: heard, with no one pitch
        double skipSeconds; // past the sweep that leads into the held pitch
    };
    const Case cases[] = {
        {"Jump", 880.0, 0.05},
        {"To2D", 1320.0, 0.13},
        {"To3D", 330.0, 0.13},
        {"Play_goal", 1047.0, 0.05},
        {"ProjectionFail", 150.0, 0.05},
        {"Play_Unlock_Mechanism", 1040.0, 0.11},
        {"Play_selection", 1560.0, 0.0},
        {"FirstRotation", 392.0, 0.15},
        {"Begin2D", 659.0, 0.02},
        {"BeginLevel", 494.0, 0.02},
        {"Death", 0.0, 0.0},
        {"OpenDoorEnd", 0.0, 0.1},
        {"Orlavane", 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        TestSupport::TempDir dir;
        const std::vector<float> mix = Render(dir, std::string("post ") + c.event + " 0\nrender 40\n");
        const size_t first = FirstSound(mix);
        const size_t from = first + static_cast<size_t>(c.skipSeconds * 48000);
        ASSERT_LT(from + 4096, mix.size());
        const std::vector<float> held(
            mix.begin() + static_cast<long>(from), mix.begin() + static_cast<long>(from) + 4096);
        if (c.frequency == 0.0)
            EXPECT_GT(TestSupport::RmsDb(held), -40.0);
        else
            EXPECT_NEAR(TestSupport::PeakFrequency(held, 48000.0), c.frequency, c.frequency * 0.03);
    }
}

TEST(ShippedBanks, MusicLoopsPlayOnPastTheirEnd)
{
    // The loops are 2.4 to 4 seconds long. The streamed files are read on the device's own thread
    // while the mix runs ahead of real time, so the mix goes in short steps with a pause after
    // each: at about twice real time the reads keep up even on a loaded machine.
    std::string steps = "render 1\nsleep 300\n";
    for (int step = 0; step < 100; ++step)
        steps += "render 4\nsleep 45\n";
    // Each place's music is as loud as the others, so that moving between them keeps the level.
    std::vector<double> levels;
    for (const char* event : {"BeginMusic", "PlayLayer0", "PlayLevel1Music", "PlayArcadeMusic"}) {
        SCOPED_TRACE(event);
        TestSupport::TempDir dir;
        const std::vector<float> mix = Render(dir, std::string("post ") + event + " 0\n" + steps);
        ASSERT_GT(mix.size(), 8u * 48000u);
        for (double second : {1.0, 4.5, 7.5}) {
            const auto from = mix.begin() + static_cast<long>(second * 48000);
            EXPECT_GT(TestSupport::RmsDb(std::vector<float>(from, from + 24000)), -30.0) << second;
        }
        levels.push_back(TestSupport::RmsDb(std::vector<float>(mix.begin() + 48000, mix.begin() + 8 * 48000)));
    }
    const auto [quietest, loudest] = std::minmax_element(levels.begin(), levels.end());
    EXPECT_LE(*loudest - *quietest, 2.0) << "from " << *quietest << " to " << *loudest << " dB";
}

// The sounds that come together in play, over the music of their place, stay below full scale:
// a goal's chord as a jump lands it, and the credits' bell as their music starts.
TEST(ShippedBanks, TheSoundsThatMeetInPlayDoNotClip)
{
    const char* const meetings[] = {
        "post PlayLevel1Music 0\nrender 1\nsleep 300\nrender 20\npost Play_goal 0\npost Jump 0\n",
        "post BeginMusic 0\npost BeginLevel 0\nrender 1\nsleep 300\n",
        "post PlayArcadeMusic 0\nrender 1\nsleep 300\nrender 20\npost To2D 0\npost Jump 0\npost ProjectionFail 0\n",
    };
    for (const char* meeting : meetings) {
        SCOPED_TRACE(meeting);
        TestSupport::TempDir dir;
        std::string steps = meeting;
        for (int step = 0; step < 20; ++step)
            steps += "render 4\nsleep 45\n";
        const std::vector<float> mix = Render(dir, steps);
        float peak = 0.0f;
        for (float sample : mix)
            peak = std::max(peak, std::abs(sample));
        EXPECT_LT(peak, 0.95f);
    }
}

// A clean build must know who writes the streamed music: each ".wem" beside the banks is a declared
// output of the command that builds its bank.
TEST(ShippedBanks, EveryStreamedFileHasTheBankCommandAsItsMaker)
{
    const std::filesystem::path build(LF_BINARY_DIR);
    if (!std::filesystem::exists(build / "build.ninja"))
        GTEST_SKIP() << "not a Ninja build";
    std::size_t streams = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Audio)) {
        if (entry.path().extension() != ".wem")
            continue;
        ++streams;
        TestSupport::TempDir dir;
        const auto out = dir / "query.txt";
        const ContentTest::ToolResult run = ContentTest::RunTool(
            "ninja -C " + build.string() + " -t query " + entry.path().string() + " >" + out.string(), dir.Path());
        EXPECT_EQ(run.exitCode, 0) << entry.path() << ": " << run.errors;
        EXPECT_NE(TestSupport::ReadWholeFile(out).find("Sources/Audio/"), std::string::npos) << entry.path();
    }
    EXPECT_GT(streams, 0u);
}
