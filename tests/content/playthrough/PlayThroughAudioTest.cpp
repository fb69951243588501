// The built game played into Level1's exit and checked by ear, from the sound card's stand-in
// (SDL's disk driver): the menu's music from the start, the sweep into 2D after the click and the
// goal's chord at the exit, each near the time the play trace posted it and in that order, with no
// warning in the program's output (every event the run posts is in the game's banks).
#include "AudioAnalysis.h"
#include "PlayThrough.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using PlayThrough::Step;

constexpr double Rate = 48000.0;
constexpr std::size_t Window = 4096;

// Walking right towards Level1's high ledge: the trace places the avatar twice a second or so.
const Step WalkRight{"The avatar walks right", "", "d", "", "At Player2D", 30};

const std::vector<Step> AudioPlay = {
    {"splash", "", "", "", "Page MainMenu SplashLoaded", 90},
    {"Enter shows the main menu", "Return", "", "", "Page MainMenu MainMenuLoaded", 30},
    {"Levels lists the levels", "Down Return", "", "", "Page MainMenu InitLevelSelect", 30},
    {"Level1 begins from the list", "", "", "click side button -5", "Level Level1", 60},
    {"A click projects the avatar onto the wall", "", "", "click 1", "Sound To2D", 30},
    WalkRight,
    WalkRight,
    WalkRight,
    WalkRight,
    WalkRight,
    WalkRight,
    WalkRight,
    WalkRight,
    // Against the ledge, jumping until the goal as the run to Level1's exit does: a jump that does not
    // take the avatar up leaves it where it was, and it steps back and jumps again.
    {"The avatar jumps onto the ledge and runs to the exit", "", "d", "", "Sound Play_goal", 30, {}, "space", "a"},
    {"Closing the window ends the game", "", "", PlayThrough::CloseWindow, PlayThrough::ProgramExit, 30},
};

std::size_t SamplesIn(const std::filesystem::path& file)
{
    std::error_code error;
    const auto bytes = std::filesystem::file_size(file, error);
    return error ? 0 : static_cast<std::size_t>(bytes / 4);
}

// The share of a window's energy within 2% of frequency, in dB (0: all of it).
double ShareDb(const std::vector<float>& samples, std::size_t at, double frequency)
{
    const std::vector<float> window(
        samples.begin() + static_cast<std::ptrdiff_t>(at), samples.begin() + static_cast<std::ptrdiff_t>(at + Window));
    const std::vector<double> spectrum = TestSupport::MagnitudeSpectrum(window);
    double band = 0.0;
    double total = 1e-12;
    for (std::size_t bin = 1; bin < spectrum.size(); ++bin) {
        const double energy = spectrum[bin] * spectrum[bin];
        total += energy;
        if (std::abs(bin * Rate / Window - frequency) <= frequency * 0.02)
            band += energy;
    }
    return 10.0 * std::log10(band / total + 1e-12);
}

// The first window from the sample from on, up to seconds later, where frequency holds at least
// the share least (dB) of the sound's energy; -1 when there is none. best gets the largest share seen, in dB.
double HeardAt(
    const std::vector<float>& samples, std::size_t from, double seconds, double frequency, double least, double& best)
{
    best = -120.0;
    const std::size_t end = std::min(samples.size(), from + static_cast<std::size_t>(seconds * Rate));
    for (std::size_t at = from; at + Window <= end; at += Window / 4) {
        if (TestSupport::RmsDb(std::vector<float>(samples.begin() + static_cast<std::ptrdiff_t>(at),
                samples.begin() + static_cast<std::ptrdiff_t>(at + Window)))
            < -40.0)
            continue;
        const double share = ShareDb(samples, at, frequency);
        best = std::max(best, share);
        if (share > least)
            return at / Rate;
    }
    return -1.0;
}

std::size_t Before(std::size_t sample, double seconds)
{
    const auto back = static_cast<std::size_t>(seconds * Rate);
    return sample > back ? sample - back : 0;
}

}

TEST(PlayThroughAudio, TheMusicTheSweepIntoTwoDAndTheGoalAreHeardInOrderWithoutAWarning)
{
    if (const std::string why = PlayThrough::WhyNotPlayable(); !why.empty())
        GTEST_SKIP() << why;
    PlayThrough::Game game(std::filesystem::path(LF_BINARY_DIR) / "playthrough-audio");
    // Where the sound file stood when each step's line came.
    std::vector<std::size_t> reached;
    for (const Step& step : AudioPlay) {
        std::string failure;
        ASSERT_TRUE(game.Play(step, failure)) << step.name << ": " << failure;
        reached.push_back(SamplesIn(game.AudioFile()));
    }
    for (const std::string& line : game.Lines())
        EXPECT_EQ(line.find("Warning"), std::string::npos) << line;

    const std::vector<float> samples = game.Heard(0);
    // The menu's loop plays from the start, before the menu is shown.
    ASSERT_GE(samples.size(), reached[1]);
    const std::vector<float> opening(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(reached[1]));
    EXPECT_GT(TestSupport::RmsDb(opening), -30.0) << "over the first " << reached[1] / Rate << " s";
    // The sweep into 2D ends on 1320 Hz, the goal's chord is led by 1047 Hz (beside two other notes);
    // each is looked for from three seconds before the step that waited for it had its line, over
    // the level's music.
    const std::size_t clicked = reached[4];
    const std::size_t goal = reached[reached.size() - 2];
    double sweepShare = 0.0;
    double chordShare = 0.0;
    const double sweep = HeardAt(samples, Before(clicked, 3.0), 4.0, 1320.0, -8.0, sweepShare);
    const double chord = HeardAt(samples, Before(goal, 3.0), 4.0, 1047.0, -14.0, chordShare);
    EXPECT_GT(sweep, 0.0) << "no sweep near " << clicked / Rate << " s; its largest share " << sweepShare << " dB";
    EXPECT_GT(chord, 0.0) << "no chord near " << goal / Rate << " s; its largest share " << chordShare << " dB";
    EXPECT_LT(sweep, chord);
}
