// The built game played from a saved game in the ending, through a new game's hub into Level1's exit
// and back into the hub, to the credits from the pause menu and the main menu after them, and checked
// by ear, from the sound card's stand-in (SDL's disk driver): nothing clips; every place's music,
// the ending's while the player pushes and lets go included, is as loud as the menu's; after New
// game's fade the menu's music is not heard again, and the greeting is heard from its first word as
// the hub comes out of the dark; the portals' hum moves between the ears as the player turns; the
// 2D view darkens the music; the pause dulls the music until the resume, alike in 2D and in 3D, and
// lowers the hub's sound as it lowers Level1's; the music hands over from the hub to the level on a
// bar line of the hub's without dropping out; Restart level from the pause in 2D keeps the music at
// its level; two jumps in a row differ; the sweep into 2D comes before the goal's chord, the chord
// starts on a beat of the level's music, and the music goes on from the level back into the hub,
// whose music begins on a bar line of the level's; the credits begin with one level's begin and
// leave the music at its level. Where the starved card
// cut a measured stretch up, the play listens longer; a measurement it could not make fails. The
// program's output holds no warning (every event the run posts is in the game's banks). The capture
// is kept as "heard.wav" beside the pictures, to be listened to.
#include "AudioAnalysis.h"
#include "PlayThrough.h"
#include "RenderedWav.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using PlayThrough::Step;

constexpr double Rate = 48000.0;
// The music's bar at 120 beats a minute in 4/4, in samples.
constexpr long Bar = 96000;

// The portals hum at 98 Hz; the jumps hold one of three pitches; the goal's chord is led by 1047 Hz
// and the sweep into 2D ends on 1320 Hz. The music's ticks: the hub's on its bar lines, the rising
// bar's and the level's on their beats, the chord's at its start.
constexpr double Hum = 98.0;
constexpr double HubBarTick = 2470.0;
constexpr double RiseBeatTick = 3136.0;
constexpr double LevelBeatTick = 3720.0;
constexpr double ChordTick = 4210.0;
// The hub's bass, an octave over its low D: no other music of the hub's, nor the hum, lies there.
constexpr double HubBass = 146.8;
// The menu's pad's C: no other place's music holds it.
constexpr double MenuPadTone = 261.6;
// The music's beat, and the audio frame: what a hand-over may miss its line by.
constexpr long Beat = Bar / 4;
constexpr long AudioFrame = 1024;
const double JumpPitches[] = {880.0, 1109.0, 1397.0};

std::size_t SamplesIn(const std::filesystem::path& file)
{
    std::error_code error;
    const auto bytes = std::filesystem::file_size(file, error);
    return error ? 0 : static_cast<std::size_t>(bytes / 4);
}

// The power at frequency over the window [at, at + length) (Goertzel, Hann-weighted).
double PowerAt(const std::vector<float>& samples, std::size_t at, std::size_t length, double frequency)
{
    return TestSupport::TonePower(samples, at, length, frequency, Rate);
}

double PowerDb(const std::vector<float>& samples, std::size_t from, std::size_t to, double frequency)
{
    double sum = 1e-12;
    for (std::size_t at = from; at + 4096 <= to; at += 2048)
        sum += PowerAt(samples, at, 4096, frequency);
    return 10.0 * std::log10(sum);
}

// The notes at frequency that begin in [from, to): where a 4096-sample window's power, having
// trebled within 1024 samples, first reaches half of what the next quarter second brings; exact
// enough to compare like notes with like, whose rises are the same.
std::vector<long> Onsets(const std::vector<float>& samples, std::size_t from, std::size_t to, double frequency)
{
    constexpr std::size_t Hop = 128, Length = 4096, Back = 1024 / Hop;
    std::vector<double> power;
    for (std::size_t at = from; at + Length <= std::min(to, samples.size()); at += Hop)
        power.push_back(PowerAt(samples, at, Length, frequency));
    const double loudest = power.empty() ? 0.0 : *std::max_element(power.begin(), power.end());
    const std::size_t ahead = static_cast<std::size_t>(0.25 * Rate / Hop);
    const std::size_t rest = static_cast<std::size_t>(0.2 * Rate / Hop);
    std::vector<long> onsets;
    for (std::size_t i = Back; i + ahead < power.size(); ++i) {
        if (power[i] < 0.02 * loudest || power[i] < 3.0 * power[i - Back])
            continue;
        std::size_t rise = i - Back;
        const double peak =
            *std::max_element(power.begin() + static_cast<long>(rise), power.begin() + static_cast<long>(i + ahead));
        while (power[rise] < 0.5 * peak)
            ++rise;
        onsets.push_back(static_cast<long>(from + rise * Hop));
        i = rise + rest;
    }
    return onsets;
}

// A tick heard: where it starts, and its power.
struct Tick {
    long at;
    double power;
};

// The ticks at frequency in [from, to): each starts where a 1024-sample window's power first
// reaches a tenth of the tick's peak, after a tenth of a second 10 dB under it. Every tick is the
// same short burst, so that one start is found as late after its tick's first sample as another,
// and two ticks that sound together are found together: a gap the starved sound card puts in the
// capture moves both alike. Peaks 7 dB or more under the loudest are another sound's spill (a
// footstep's, another tick's).
std::vector<Tick> Ticks(const std::vector<float>& samples, std::size_t from, std::size_t to, double frequency)
{
    constexpr std::size_t Hop = 64, Length = 1024;
    const std::size_t ahead = static_cast<std::size_t>(0.1 * Rate / Hop), back = ahead;
    std::vector<double> power;
    for (std::size_t at = from; at + Length <= std::min(to, samples.size()); at += Hop)
        power.push_back(PowerAt(samples, at, Length, frequency));
    const double loudest = power.empty() ? 0.0 : *std::max_element(power.begin(), power.end());
    const auto at = [&](std::size_t index) { return power.begin() + static_cast<long>(index); };
    std::vector<Tick> ticks;
    for (std::size_t i = back; i + ahead < power.size(); ++i) {
        const double peak = *std::max_element(at(i), at(i + ahead));
        if (peak < 0.2 * loudest || power[i] < 0.1 * peak || power[i - 1] >= 0.1 * peak
            || *std::max_element(at(i - back), at(i - back / 2)) >= 0.1 * peak)
            continue;
        ticks.push_back({static_cast<long>(from + i * Hop + Length), peak});
        i += ahead;
    }
    return ticks;
}

// The samples in [from, to) of the sound card's own silence: both channels exactly zero for whole
// periods of the card's 512 frames, which a starved card plays when the game's ring runs dry.
long CardSilence(const std::vector<float>& left, const std::vector<float>& right, std::size_t from, std::size_t to)
{
    constexpr long Period = 512;
    long silent = 0, run = 0;
    for (std::size_t at = from; at <= std::min({to, left.size(), right.size()}); ++at) {
        if (at < to && at < left.size() && left[at] == 0.0f && right[at] == 0.0f) {
            ++run;
            continue;
        }
        if (run >= Period && run % Period == 0)
            silent += run;
        run = 0;
    }
    return silent;
}

// How far at lies from the nearest line of music whose lines fall a period apart from line (a bar
// or a beat), counted in the music's own samples: the starved card's silence between them is left
// out. And that silence. The card's silence is told by its form (CardSilence), where the music,
// playing throughout, is never zero.
std::pair<long, long> OffTheGrid(
    const std::vector<float>& left, const std::vector<float>& right, long line, long at, long period)
{
    const long starved = CardSilence(left, right, static_cast<std::size_t>(line), static_cast<std::size_t>(at));
    const long music = at - line - starved;
    return {music - (music + period / 2) / period * period, starved};
}

std::pair<long, long> OffTheBar(const std::vector<float>& left, const std::vector<float>& right, long line, long at)
{
    return OffTheGrid(left, right, line, at, Bar);
}

// The first of ticks with another gap after it: a place's music ticks on, where another sound's
// bright attack comes alone.
std::vector<Tick>::const_iterator FirstFollowed(const std::vector<Tick>& ticks, long gap)
{
    return std::find_if(ticks.begin(), ticks.end(), [&](const Tick& tick) {
        return std::any_of(ticks.begin(), ticks.end(),
            [&](const Tick& next) { return std::abs(next.at - tick.at - gap) <= AudioFrame; });
    });
}

// The first beat of a bar of beats ticks at frequency, given its first tick heard with another a
// beat after it: a beat earlier, and so on, wherever a tick as strong sounds whose start another
// sound's attack hid (a bell's, as the level begins with the rising bar). Counted in the capture's
// samples, the starved card's silence between them included.
long FirstBeatOfBar(
    const std::vector<float>& left, const std::vector<float>& right, const Tick& followed, double frequency, int beats)
{
    constexpr long Hop = 64, TickLength = 2880;
    long first = followed.at;
    for (int beat = 1; beat < beats && first > Beat + AudioFrame; ++beat) {
        const long earlier = first - Beat
            - CardSilence(left, right, static_cast<std::size_t>(first - Beat), static_cast<std::size_t>(first));
        double strongest = 0.0;
        for (long start = earlier - AudioFrame; start < earlier + TickLength; start += Hop)
            strongest = std::max(strongest, PowerAt(left, static_cast<std::size_t>(start), AudioFrame, frequency));
        if (strongest < 0.25 * followed.power)
            break;
        first = earlier;
    }
    return first;
}

// Where the longest run in [from, to) of both ears exactly zero ends: the dark of a level's loading,
// which lasts longer than any starved stretch of the card.
std::size_t EndOfDark(const std::vector<float>& left, const std::vector<float>& right, std::size_t from, std::size_t to)
{
    std::size_t longest = 0, end = from, run = 0;
    for (std::size_t at = from; at < std::min({to, left.size(), right.size()}); ++at) {
        run = left[at] == 0.0f && right[at] == 0.0f ? run + 1 : 0;
        if (run > longest) {
            longest = run;
            end = at + 1;
        }
    }
    return end;
}

// Keeps the capture (16-bit stereo at 48 kHz) as a WAV file.
void KeepAsWav(const std::filesystem::path& raw, const std::filesystem::path& wav)
{
    const std::string samples = TestSupport::ReadWholeFile(raw.string());
    const auto word = [](std::string& out, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    std::string header = "RIFF";
    word(header, static_cast<uint32_t>(36 + samples.size()), 4);
    header += "WAVEfmt ";
    word(header, 16, 4);
    word(header, 1, 2);
    word(header, 2, 2);
    word(header, 48000, 4);
    word(header, 48000 * 4, 4);
    word(header, 4, 2);
    word(header, 16, 2);
    header += "data";
    word(header, static_cast<uint32_t>(samples.size()), 4);
    TestSupport::WriteWholeFile(wav, header + samples);
}

// Whether [at, at + length) holds the sound card's silence: both ears exactly zero for 64 samples
// or more, which the music never is.
bool HasCardSilence(const std::vector<float>& left, const std::vector<float>& right, std::size_t at, std::size_t length)
{
    std::size_t run = 0;
    for (std::size_t i = at; i < at + length && i < left.size(); ++i) {
        run = left[i] == 0.0f && right[i] == 0.0f ? run + 1 : 0;
        if (run >= 64)
            return true;
    }
    return false;
}

// How far the spectrum (300 Hz to 3 kHz, both ears) of the capture strays in [from, to) from the
// hub's music a loop (its 4 s segment) before, at most, in dB of that music's energy: the music
// repeats itself to the sample, a voice over it does not. Below -10 dB where nothing else sounds.
// Windows where the card's silence cuts into either are passed over.
double StrayFromTheLoop(
    const std::vector<float>& left, const std::vector<float>& right, std::size_t from, std::size_t to)
{
    constexpr std::size_t Loop = 2 * Bar, Window = 4096;
    double most = -120.0;
    for (std::size_t at = std::max(from, Loop); at + Window <= std::min(to, left.size()); at += Window / 2) {
        if (HasCardSilence(left, right, at, Window) || HasCardSilence(left, right, at - Loop, Window))
            continue;
        double stray = 0.0, music = 1e-12;
        for (const std::vector<float>* ear : {&left, &right}) {
            const auto spectrum = [&](std::size_t start) {
                return TestSupport::MagnitudeSpectrum(std::vector<float>(
                    ear->begin() + static_cast<long>(start), ear->begin() + static_cast<long>(start + Window)));
            };
            const std::vector<double> now = spectrum(at), before = spectrum(at - Loop);
            for (std::size_t bin = 300 * Window / 48000; bin <= 3000 * Window / 48000; ++bin) {
                stray += (now[bin] - before[bin]) * (now[bin] - before[bin]);
                music += before[bin] * before[bin];
            }
        }
        most = std::max(most, 10.0 * std::log10(stray / music + 1e-12));
    }
    return most;
}

constexpr std::size_t HalfSecond = 24000;

// The starts of the half seconds in [from, to), a step apart, where the card kept up.
std::vector<std::size_t> CleanHalfSecondsFrom(const std::vector<float>& left, const std::vector<float>& right,
    std::size_t from, std::size_t to, std::size_t step = HalfSecond)
{
    std::vector<std::size_t> starts;
    for (std::size_t at = from; at + HalfSecond <= std::min(to, left.size()); at += step)
        if (!HasCardSilence(left, right, at, HalfSecond))
            starts.push_back(at);
    return starts;
}

// The level (RMS, dB of full scale, left ear) of the half second from at.
double HalfSecondDb(const std::vector<float>& left, std::size_t at)
{
    return TestSupport::RmsDb(
        std::vector<float>(left.begin() + static_cast<long>(at), left.begin() + static_cast<long>(at + HalfSecond)));
}

// The median level (RMS, dB of full scale) of the half seconds in [from, to) where the card kept up.
double MedianLevelDb(const std::vector<float>& left, const std::vector<float>& right, std::size_t from, std::size_t to)
{
    std::vector<double> levels;
    for (std::size_t at : CleanHalfSecondsFrom(left, right, from, to))
        levels.push_back(HalfSecondDb(left, at));
    if (levels.empty())
        return -120.0;
    std::nth_element(levels.begin(), levels.begin() + static_cast<long>(levels.size() / 2), levels.end());
    return levels[levels.size() / 2];
}

// The quietest 10 ms (RMS, dB of full scale, left ear) in [from, to) where the card kept up, and
// where it starts.
std::pair<double, std::size_t> QuietestWindow(
    const std::vector<float>& left, const std::vector<float>& right, std::size_t from, std::size_t to)
{
    constexpr std::size_t Window = 480;
    std::pair<double, std::size_t> quietest{0.0, from};
    for (std::size_t at = from; at + Window <= std::min(to, left.size()); at += Window) {
        if (HasCardSilence(left, right, at, Window))
            continue;
        const double heard = TestSupport::RmsDb(
            std::vector<float>(left.begin() + static_cast<long>(at), left.begin() + static_cast<long>(at + Window)));
        if (heard < quietest.first)
            quietest = {heard, at};
    }
    return quietest;
}

// The energy above 2 kHz (left ear) in [from, to), in dB, a window's on average, over the windows
// where the card kept up.
double BrightDb(const std::vector<float>& left, const std::vector<float>& right, std::size_t from, std::size_t to)
{
    double bright = 1e-12;
    std::size_t windows = 0;
    for (std::size_t at = from; at + 4096 <= std::min(to, left.size()); at += 4096) {
        if (HasCardSilence(left, right, at, 4096))
            continue;
        const std::vector<double> spectrum = TestSupport::MagnitudeSpectrum(
            std::vector<float>(left.begin() + static_cast<long>(at), left.begin() + static_cast<long>(at + 4096)));
        for (std::size_t bin = 2000 * 4096 / 48000; bin < spectrum.size(); ++bin)
            bright += spectrum[bin] * spectrum[bin];
        ++windows;
    }
    return 10.0 * std::log10(bright / std::max<std::size_t>(windows, 1));
}

// The greeting as the banks say it, rendered alone by SeRender: the left channel from its first
// sound on; empty when it cannot be rendered.
std::vector<float> RenderedGreeting(const std::filesystem::path& folder)
{
    const std::filesystem::path audio = std::filesystem::path(LF_SOURCE_DIR) / "Resources/Audio";
    const std::filesystem::path script = folder / "greeting.txt", out = folder / "greeting.wav";
    TestSupport::WriteWholeFile(script,
        "bank " + (audio / "Init.bnk").string() + "\nbank " + (audio / "TestBank.bnk").string()
            + "\nsay Orlavane Greeting 0\nrender 80\n");
    const std::string command = std::string(LF_SERENDER) + " --media " + audio.string() + " --out " + out.string() + " "
        + script.string() + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        return {};
    const std::vector<float> greeting = RenderedWav::Read(out.string()).Channel(0);
    const auto first = std::find_if(greeting.begin(), greeting.end(), [](float s) { return std::abs(s) > 0.01f; });
    return std::vector<float>(first, greeting.end());
}

// The best likeness of the capture's [at, at + pattern's length) to the pattern over at in
// [from, to): the normalised correlation (1 the same up to a gain) and where it was found. Looked
// for every fourth sample, then about the best of those: a voice's energy lies low enough for the
// coarse steps to come near its peak.
std::pair<double, long> BestLikeness(
    const std::vector<float>& samples, const std::vector<float>& pattern, long from, long to)
{
    const long length = static_cast<long>(pattern.size());
    double patternEnergy = 1e-12;
    for (float s : pattern)
        patternEnergy += static_cast<double>(s) * s;
    const auto likeness = [&](long at) {
        double product = 0.0, energy = 1e-12;
        for (long i = 0; i < length; ++i) {
            product += static_cast<double>(samples[at + i]) * pattern[i];
            energy += static_cast<double>(samples[at + i]) * samples[at + i];
        }
        return product / std::sqrt(energy * patternEnergy);
    };
    const auto search = [&](long first, long last, long step, std::pair<double, long> best) {
        for (long at = std::max(0L, first); at < last && at + length <= static_cast<long>(samples.size()); at += step)
            if (const double here = likeness(at); here > best.first)
                best = {here, at};
        return best;
    };
    constexpr long Coarse = 4;
    const std::pair<double, long> near = search(from, to, Coarse, {0.0, from});
    return search(near.second - Coarse + 1, near.second + Coarse, 1, near);
}

// The mouse's move that turns the player by radians in a window width pixels wide: its x in pixels
// over the window's width turns it by as many radians.
std::string Turn(double radians, int width)
{
    return "mousemove_relative -- " + std::to_string(std::lround(radians * width)) + " 0";
}

// A saved game left in the ending level, where the player stood as it began: Continue goes on there.
const char* const SavedInTheEnding = R"(resource = {
  completedLevels = [
    "Level1",
    "Level2",
    "Level3",
    "Level4",
  ],
  completedTutorial = true,
  prevLevelData = [
    {
      levelName = "Ending1",
      transform = { position = ( 0, -6, 1.5, 1 ), rotation = ( ( 1, 0, 0, 0 ), ( 0, -0.258819, 0.965926, 0 ), ( 0, -0.965926, -0.258819, 0 ), ( 0, 0, 0, 1 ) ), },
    },
  ],
  openedDoors = [
  ],
}
)";

// The half seconds of [from, to) where the card kept up.
std::size_t CleanHalfSeconds(
    const std::vector<float>& left, const std::vector<float>& right, std::size_t from, std::size_t to)
{
    return CleanHalfSecondsFrom(left, right, from, to).size();
}

// The samples of [from, to) at full scale in either ear: clipped.
long Clipped(const std::vector<float>& left, const std::vector<float>& right, std::size_t from, std::size_t to)
{
    long clipped = 0;
    for (std::size_t at = from; at < std::min({to, left.size(), right.size()}); ++at)
        clipped += std::abs(left[at]) >= 32767.0f / 32768.0f || std::abs(right[at]) >= 32767.0f / 32768.0f;
    return clipped;
}

// The tone's level at frequency (dB of full scale) over the half seconds of [from, to) where the
// card kept up, a quarter second apart: their loudest, and how many there were.
std::pair<double, std::size_t> LoudestTone(
    const std::vector<float>& left, const std::vector<float>& right, std::size_t from, std::size_t to, double frequency)
{
    double loudest = -120.0;
    const std::vector<std::size_t> starts = CleanHalfSecondsFrom(left, right, from, to, HalfSecond / 2);
    for (std::size_t at : starts)
        loudest = std::max(loudest, TestSupport::ToneLevelDb(PowerAt(left, at, HalfSecond, frequency), HalfSecond));
    return {loudest, starts.size()};
}

// The tone's level at frequency (dB of full scale) over whole half seconds of [from, to) where the
// card kept up, their power summed.
double ToneOverDb(
    const std::vector<float>& left, const std::vector<float>& right, std::size_t from, std::size_t to, double frequency)
{
    const std::vector<std::size_t> starts = CleanHalfSecondsFrom(left, right, from, to);
    if (starts.empty())
        return -120.0;
    double power = 0.0;
    for (std::size_t at : starts)
        power += std::max(PowerAt(left, at, HalfSecond, frequency), 0.0);
    return TestSupport::ToneLevelDb(power / static_cast<double>(starts.size()), HalfSecond);
}

// The loudest level (RMS, dB of full scale, left ear) of the half seconds of [from, to) where the
// card kept up, a sixteenth of a second apart, and where it starts.
std::pair<double, std::size_t> LoudestHalfSecond(
    const std::vector<float>& left, const std::vector<float>& right, std::size_t from, std::size_t to)
{
    std::pair<double, std::size_t> loudest{-120.0, from};
    for (std::size_t at : CleanHalfSecondsFrom(left, right, from, to, HalfSecond / 8))
        if (const double heard = HalfSecondDb(left, at); heard > loudest.first)
            loudest = {heard, at};
    return loudest;
}

}


class PlayThroughAudio : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const std::string why = PlayThrough::WhyNotPlayable(); !why.empty())
            GTEST_SKIP() << why;
        TestSupport::WriteWholeFile(m_data / "Sennacor/Lanternfold/Save.trr", SavedInTheEnding);
        m_game = std::make_unique<PlayThrough::Game>(
            std::filesystem::path(LF_BINARY_DIR) / "playthrough-audio", LF_SOURCE_DIR, m_data.Path());
    }

    // Plays the step; where the sound file stood when its line came.
    std::size_t Play(const Step& step)
    {
        std::string failure;
        EXPECT_TRUE(m_game->Play(step, failure)) << step.name << ": " << failure;
        m_failed = m_failed || !failure.empty();
        return SamplesIn(m_game->AudioFile());
    }

    // Lets the game run, paused or not, in a menu or a level, until the sound file has grown by
    // seconds; where it stood before and after.
    std::pair<std::size_t, std::size_t> Listen(double seconds)
    {
        const std::size_t from = SamplesIn(m_game->AudioFile());
        const auto until = from + static_cast<std::size_t>(seconds * Rate);
        std::string failure;
        if (!m_failed
            && !m_game->HoldUntil(
                "", [&] { return SamplesIn(m_game->AudioFile()) >= until; }, 30.0 + seconds, failure)) {
            ADD_FAILURE() << "listening for " << seconds << " s: " << failure;
            m_failed = true;
        }
        return {from, SamplesIn(m_game->AudioFile())};
    }

    // Listens until the sound file holds seconds of sound the card kept up with, and at most four
    // times as long: a level measured over a stretch the starved card cut up is measured again
    // over more of it. Where it stood before and after.
    std::pair<std::size_t, std::size_t> ListenClean(double seconds, const char* what)
    {
        const std::size_t from = SamplesIn(m_game->AudioFile());
        const auto wanted = static_cast<std::size_t>(seconds * 2.0);
        std::size_t to = from;
        for (double heard = 0.0; !m_failed && heard < 4.0 * seconds; heard += 0.5) {
            to = Listen(0.5).second;
            const std::vector<float> left = m_game->Heard(0), right = m_game->Heard(1);
            if (CleanHalfSeconds(left, right, from, to) >= wanted)
                return {from, to};
        }
        ADD_FAILURE() << what << ": the card starved for most of " << (to - from) / Rate << " s; not measured";
        return {from, to};
    }

    void HoldFor(const char* key, double seconds)
    {
        std::string failure;
        EXPECT_TRUE(m_game->HoldFor(key, seconds, failure)) << "holding " << key << ": " << failure;
        m_failed = m_failed || !failure.empty();
    }

    TestSupport::TempDir m_data;
    std::unique_ptr<PlayThrough::Game> m_game;
    bool m_failed = false;
};

TEST_F(PlayThroughAudio, TheGameIsHeardFromTheEndingThroughTheHubAndLevel1ToTheCredits)
{
    const std::size_t splash = Play({"splash", "", "", "", "Page MainMenu SplashLoaded", 90});
    Play({"Enter shows the main menu", "Return", "", "", "Page MainMenu MainMenuLoaded", 30, PlayThrough::MenuButton});
    ASSERT_FALSE(m_failed);
    const auto menuBefore = ListenClean(3.0, "the menu's music");

    // The ending, continued from the save: the player stands, pushes forward, lets go and pushes
    // again, into the desktop's wall ahead.
    Play({"Continue goes on in the ending", "", "", "click menu button 0", "Level Ending1", 60});
    Listen(2.0);
    const std::size_t pushed = SamplesIn(m_game->AudioFile());
    HoldFor("w", 2.5);
    Listen(1.5);
    HoldFor("w", 2.0);
    const std::size_t endingHeard = Listen(1.5).second;
    Play({"Escape pauses the ending", "Escape", "", "", "Paused yes", 30});
    Play({"The pause page shows", "", "", "", "Page PauseMenu InitPauseMenu", 60, PlayThrough::MenuButton});
    // Resume, restart, options, controls, credits, main menu, quit.
    Play({"Main menu leaves the ending", "", "", "click side button 5", "Level MainMenuLevel", 60});
    Play({"The splash page comes back", "", "", "", "Page MainMenu SplashLoaded", 60});
    Play({"Enter shows the main menu again", "Return", "", "", "Page MainMenu MainMenuLoaded", 30,
        PlayThrough::MenuButton});
    const auto menuAfterPause = ListenClean(3.0, "the menu's music after the pause");

    // New game, behind the menu's Continue.
    const std::size_t newGame = SamplesIn(m_game->AudioFile());
    const Step hubBegins{"New game begins the hub", "", "", "click menu button 1", "Level Hub0", 60};
    const std::size_t hub = Play(hubBegins);
    ASSERT_FALSE(m_failed);
    const int width = PlayThrough::LoadShot(m_game->ShotOf(hubBegins)).width;
    const std::string quarterTurn = Turn(std::acos(-1.0) / 2, width);
    const std::string halfTurn = Turn(std::acos(-1.0), width);
    // Facing the portals' wall the hums balance; a quarter turn puts them on one side, a half turn
    // more on the other, and a last quarter faces the wall again.
    Listen(2.5);
    Play({"A quarter turn", "", "", quarterTurn.c_str(), "At Player", 30});
    const auto turned = Listen(2.0);
    Play({"A half turn", "", "", halfTurn.c_str(), "At Player", 30});
    // A whole loop of the hub's music (4 s): the highs of its halves differ by a few dB, and the
    // playing and resumed music are compared over the whole of it.
    const auto turnedBack = Listen(4.0);
    Play({"Facing the wall again", "", "", quarterTurn.c_str(), "At Player", 30});
    // O says the game's name over the hub's music, once the music has played a loop (4 s) since
    // the turn.
    const std::size_t unnamed = Listen(4.5).second;
    Play({"O says the game's name", "o", "", "", "Sound Orlavane", 30});
    const std::size_t named = Listen(2.5).second;
    // Paused for long enough for the bar the change waits for, then resumed.
    Play({"Escape pauses", "Escape", "", "", "Paused yes", 30});
    Listen(2.5);
    const auto paused = ListenClean(2.0, "the pause in 3D");
    Play({"Escape resumes", "Escape", "", "", "Paused no", 30});
    Listen(2.5);
    const auto resumed = Listen(4.0);
    const std::size_t projected =
        Play({"A click projects the avatar onto the wall", "", "", "click 1", "Sound To2D", 30});
    // A whole loop of the hub's music in 2D, after the sweep into it.
    const auto in2D = Listen(4.5);
    // Paused in 2D as long as in 3D.
    Play({"Escape pauses in 2D", "Escape", "", "", "Paused yes", 30});
    Listen(2.5);
    const auto paused2D = ListenClean(2.0, "the pause in 2D");
    Play({"Escape resumes in 2D", "Escape", "", "", "Paused no", 30});
    Play({"The avatar walks left onto Portal1's screen", "", "a", "", "Surface Screen1", 60});
    Play({"The avatar walks on to the post beyond the screen", "", "a", "", "At ProjectedPlayer -17.", 30});
    const std::size_t level = Play({"Holding E enters Level1", "", "e", "", "Level Level1", 60});
    // The rising bar, then two bars of the level's music, heard in 3D, where the 2D view does not
    // darken their ticks: the rising bar begins at most a bar after the level and lasts a bar.
    Listen(8.0);
    Play({"A click projects the avatar in Level1", "", "", "click 1", "Mode 2D", 30});
    // Paused in 2D, then restarted from the pause page: the level begins again, in 3D, its music
    // still held by the pause to its bar.
    Play({"Escape pauses Level1 in 2D", "Escape", "", "", "Paused yes", 30});
    Play({"The pause page shows in Level1", "", "", "", "Page PauseMenu InitPauseMenu", 60, PlayThrough::MenuButton});
    Listen(2.5);
    const auto levelPaused = ListenClean(2.0, "the pause in Level1");
    Play({"Restart level begins Level1 again", "", "", "click side button 1", "Sound BeginLevel", 60});
    const std::size_t restartHeard = Listen(4.0).second;
    const std::size_t levelIn2D =
        Play({"A click projects the avatar in Level1 again", "", "", "click 1", "Mode 2D", 30});
    // The sweep into 2D, which passes the jumps' pitches, rings out before the first jump.
    Listen(1.0);
    const std::size_t goal =
        Play({"Running right and jumping reaches the exit", "", "d", "", "Sound Play_goal", 90, {}, "space", "a"});
    const std::size_t completed = Play({"Level1 is completed", "", "", "", "Completed Level1", 30});
    const std::size_t returned = Play({"The hub begins again after Level1", "", "", "", "Level Hub0", 60});
    // Two of the hub's bars, heard before the pause lowers them.
    Listen(5.0);

    // The credits from the pause page, at their own level; a click ends them and the menu comes back.
    Play({"Escape pauses the hub", "Escape", "", "", "Paused yes", 30});
    Play({"The pause page shows in the hub", "", "", "", "Page PauseMenu InitPauseMenu", 60, PlayThrough::MenuButton});
    Play({"Credits roll", "", "", "click side button 4", "Level Credits", 60});
    Listen(1.0);
    const auto creditsHeard = ListenClean(3.0, "the credits' music");
    Play({"A click ends the credits", "", "", "click 1", "Level MainMenuLevel", 60});
    Play({"The splash page comes back after the credits", "", "", "", "Page MainMenu SplashLoaded", 60});
    Play({"Enter shows the main menu after the credits", "Return", "", "", "Page MainMenu MainMenuLoaded", 30,
        PlayThrough::MenuButton});
    const auto menuAfterCredits = ListenClean(3.0, "the menu's music after the credits");
    Play({"Closing the window ends the game", "", "", PlayThrough::CloseWindow, PlayThrough::ProgramExit, 30});
    ASSERT_FALSE(m_failed);
    for (const std::string& line : m_game->Lines())
        EXPECT_EQ(line.find("Warning"), std::string::npos) << line;
    // The new game greets the player once, as the hub begins.
    const std::vector<std::string>& lines = m_game->Lines();
    const auto newGameLine = std::find(lines.begin(), lines.end(), "Level MainMenuLevel");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Sound Orlavane(Greeting)"), 1);
    EXPECT_NE(std::find(newGameLine, lines.end(), "Sound Orlavane(Greeting)"), lines.end())
        << "the greeting is not said after the menu";
    // Level1's goal sounds once.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Sound Play_goal"), 1);
    // The credits' begin sounds once: the 2D mode their ride begins in brings no level's begin of
    // its own.
    const auto creditsLine = std::find(lines.begin(), lines.end(), "Level Credits");
    ASSERT_NE(creditsLine, lines.end());
    EXPECT_EQ(
        std::count(creditsLine, std::find(creditsLine, lines.end(), "Level MainMenuLevel"), "Sound BeginLevel"), 1);

    KeepAsWav(m_game->AudioFile(), std::filesystem::path(LF_BINARY_DIR) / "playthrough-audio" / "heard.wav");
    const std::vector<float> left = m_game->Heard(0), right = m_game->Heard(1);
    const auto earlier = [](std::size_t at, double seconds) {
        const auto back = static_cast<std::size_t>(seconds * Rate);
        return at > back ? at - back : 0;
    };
    ASSERT_GT(left.size(), menuAfterCredits.second - HalfSecond);

    // Nothing clips, from the menu through the ending, the hub, the level and the credits to the
    // menu after them.
    EXPECT_EQ(Clipped(left, right, splash, left.size()), 0) << "samples at full scale";

    const double menuMusic = MedianLevelDb(left, right, menuBefore.first, menuBefore.second);

    // After New game's fade the menu's music is not heard again: its pad's C (262 Hz), which no other
    // place's music holds and the greeting's voice passes over, stays 15 dB under the menu's from
    // the hub's coming out of the dark for two and a half seconds: played on to its bar line, it
    // would come back with the sound under the greeting, at its level in the menu.
    const std::size_t light = EndOfDark(left, right, newGame, hub + static_cast<std::size_t>(3 * Rate));
    const double menuPad = ToneOverDb(left, right, menuBefore.first, menuBefore.second, MenuPadTone);
    const auto [padAfter, padMeasured] =
        LoudestTone(left, right, light, light + static_cast<std::size_t>(2.5 * Rate), MenuPadTone);
    EXPECT_GE(padMeasured, 4u) << "the menu's music after the fade: not measured";
    EXPECT_LT(padAfter, menuPad - 15.0) << "the menu's pad after the fade at " << padAfter << " dB, in the menu at "
                                        << menuPad << " dB";
    std::printf("The menu's pad after New game's fade: %.1f dB at most, %.1f dB in the menu\n", padAfter, menuPad);

    // The greeting is heard from its first word: the sound comes back from the dark of the hub's
    // loading with the greeting's start, found in the capture as it was rendered alone (a likeness
    // near 0.6 with the ducked music under it) where the dark ends. Said into the dark, its first
    // words would be lost there, the best likeness near 0.16.
    const std::vector<float> greeting = RenderedGreeting(std::filesystem::path(LF_BINARY_DIR) / "playthrough-audio");
    ASSERT_GT(greeting.size(), 12000u) << "the greeting does not render";
    const std::vector<float> words(greeting.begin(), greeting.begin() + 12000);
    const auto [likeness, greeted] = BestLikeness(left, words, static_cast<long>(earlier(light, 0.1)),
        static_cast<long>(light + static_cast<std::size_t>(Rate / 2)));
    // Whole periods of the card's silence under the words leave them unmeasured; the dark's own
    // zeros are no such period.
    EXPECT_EQ(
        CardSilence(left, right, static_cast<std::size_t>(greeted), static_cast<std::size_t>(greeted) + words.size()),
        0)
        << "the greeting's first words: not measured, the card starved under them";
    EXPECT_GT(likeness, 0.4) << "the greeting's first words are not heard (likeness " << likeness << ")";
    std::printf("The greeting's first words: likeness %.2f, %.2f s from the dark's end, %.2f s before the hub's line\n",
        likeness, (greeted - static_cast<double>(light)) / Rate, (static_cast<double>(hub) - greeted) / Rate);
    // The hum's louder ear swaps with the half turn, by a clear margin each way.
    const double before =
        PowerDb(left, turned.first, turned.second, Hum) - PowerDb(right, turned.first, turned.second, Hum);
    const double after = PowerDb(left, turnedBack.first, turnedBack.second, Hum)
        - PowerDb(right, turnedBack.first, turnedBack.second, Hum);
    EXPECT_GT(std::abs(before), 3.0) << "left over right " << before << " dB";
    EXPECT_GT(std::abs(after), 3.0) << "left over right " << after << " dB";
    EXPECT_LT(before * after, 0.0) << before << " dB, then " << after << " dB";

    // The name is heard: the capture strays from the hub's music, which it follows to the sample
    // elsewhere, between the press of O and 2.5 s after its line.
    const double voiced = StrayFromTheLoop(left, right, unnamed, named);
    EXPECT_GT(voiced, 0.0) << "the name strays " << voiced << " dB from the music's loop";
    std::printf("The name: the capture strays %.1f dB from the music's loop\n", voiced);

    // Paused, the music's highs fall by 12 dB or more and the music stays heard, 15 dB under its
    // level playing at most; resumed, the highs come back. Unpaused in 2D, the highs fall by 3 dB
    // or more, a whole loop against a whole loop in 3D. Paused in 2D, it sounds as paused in 3D,
    // within 3 dB, the 2D view's filter coming after the pause's.
    const double playing = BrightDb(left, right, turnedBack.first, turnedBack.second);
    const double dull = BrightDb(left, right, paused.first, paused.second);
    const double back = BrightDb(left, right, resumed.first, resumed.second);
    const double dark = BrightDb(left, right, in2D.first + HalfSecond, in2D.second);
    EXPECT_LT(dull, playing - 12.0) << "playing " << playing << " dB, paused " << dull << " dB";
    EXPECT_NEAR(back, playing, 4.0);
    EXPECT_LT(dark, playing - 3.0) << "the 2D view does not darken the music: its highs at " << dark << " dB, in 3D at "
                                   << playing << " dB";
    std::printf("The music's highs: %.1f dB in 3D, %.1f dB in 2D, %.1f dB paused\n", playing, dark, dull);
    const double playingLevel = MedianLevelDb(left, right, turnedBack.first, turnedBack.second);
    const double pausedLevel = MedianLevelDb(left, right, paused.first, paused.second);
    const double paused2DLevel = MedianLevelDb(left, right, paused2D.first, paused2D.second);
    EXPECT_GT(pausedLevel, playingLevel - 15.0) << "the pause in 3D all but silences the music";
    EXPECT_NEAR(paused2DLevel, pausedLevel, 3.0) << "the pause in 2D against the pause in 3D";
    std::printf("Paused: %.1f dB in 3D, %.1f dB in 2D, %.1f dB playing\n", pausedLevel, paused2DLevel, playingLevel);
    // Once the level has begun, the hub's music hands over to the rising bar at the hub's next bar
    // line, then to the level's. The rising bar's first tick lies a whole number of bars after a bar
    // tick of the hub's, counted in the music's own samples (OffTheBar). The rising bar plays only
    // here: it is looked for from the hub on, as the level's line may reach a starved test seconds
    // after the capture has passed it. Its ticks are told by another a beat after them: another
    // sound's bright attack (a bell's as the level begins) comes alone. Its first beat may sound
    // with that bell, whose attack hides the tick's start.
    const std::vector<Tick> riseBeats = Ticks(left, projected, goal, RiseBeatTick);
    const auto firstBeat = FirstFollowed(riseBeats, Beat);
    ASSERT_NE(firstBeat, riseBeats.end()) << "the rising bar is not heard";
    const long rise = FirstBeatOfBar(left, right, *firstBeat, RiseBeatTick, 4);
    // The walk back to the first beat is checked against a mark of its own: the level's music
    // enters a bar after the rising bar's first beat, its first beat the first of its ticks with
    // another a beat after it, in the music's own samples. A hand-over a beat late whose walk went
    // back onto another sound's attack would find the level a bar and a beat later.
    const std::vector<Tick> levelBeats =
        Ticks(left, static_cast<std::size_t>(rise), static_cast<std::size_t>(rise + 3 * Bar), LevelBeatTick);
    const auto levelBeat = FirstFollowed(levelBeats, Beat);
    ASSERT_NE(levelBeat, levelBeats.end()) << "the level's music is not heard after the rising bar";
    const long riseStarved =
        CardSilence(left, right, static_cast<std::size_t>(rise), static_cast<std::size_t>(levelBeat->at));
    const long riseLength = levelBeat->at - rise - riseStarved;
    EXPECT_LE(std::abs(riseLength - Bar), AudioFrame)
        << "the level's first beat comes " << riseLength << " samples after the rising bar's, found "
        << (firstBeat->at - rise) / Beat << " beats before its first tick heard";
    std::printf("The rising bar: its first beat %ld beats before its first tick heard, %ld samples before the "
                "level's first beat\n",
        (firstBeat->at - rise) / Beat, riseLength);
    // The hub's bar ticks are heard in 3D: the 2D view, in which the avatar walks to the portal,
    // darkens them under the bass's plucks. They are looked for while the resumed music played.
    const std::vector<Tick> hubBars = Ticks(left, resumed.first, projected, HubBarTick);
    ASSERT_FALSE(hubBars.empty()) << "no bar tick of the hub's is heard before the projection";
    const long hubBar = hubBars.back().at;
    const auto [handOver, starved] = OffTheBar(left, right, hubBar, rise);
    EXPECT_LE(std::abs(handOver), AudioFrame)
        << "the rising bar starts " << handOver << " samples from the hub's bar line (" << starved
        << " samples of the card's silence left out)";
    std::printf("The hand-over from the hub: %ld samples from the hub's bar line, %.1f s after the last bar tick "
                "heard (%ld samples of the card's silence left out)\n",
        handOver, (rise - hubBar) / Rate, starved);
    // The hub's music fades out over the 300 ms after the line rather than stopping at it: its bass
    // (heard at 147 Hz, clear of the portals' hum and of the rising bar) against what it was after
    // the last bar line heard before, each measured from its own line's tick, where the card kept up.
    const bool lineStarved = HasCardSilence(left, right, static_cast<std::size_t>(hubBar), Bar / 4)
        || HasCardSilence(left, right, static_cast<std::size_t>(rise), Bar / 4);
    EXPECT_FALSE(lineStarved) << "the hub's fade-out: not measured, the card starved around a line";
    if (!lineStarved) {
        const auto faded = [&](long ms) {
            const long at = ms * static_cast<long>(Rate) / 1000;
            return 10.0
                * std::log10((PowerAt(left, static_cast<std::size_t>(rise + at), 4096, HubBass) + 1e-12)
                    / (PowerAt(left, static_cast<std::size_t>(hubBar + at), 4096, HubBass) + 1e-12));
        };
        const double early = faded(20), middle = faded(130), late = faded(400);
        EXPECT_GT(early, -6.0) << "the hub's music stops at the line";
        EXPECT_GT(middle, -15.0) << "the hub's music is gone 130 ms after the line";
        EXPECT_LT(middle, early - 1.0) << "the hub's music does not fade";
        EXPECT_LT(late, -20.0) << "the hub's music still plays 400 ms after the line";
        std::printf("The hub's fade-out after the line: %.1f dB at 20 ms, %.1f dB at 130 ms, %.1f dB at 400 ms\n",
            early, middle, late);
    }
    // Nor does the music drop out between them: the rising bar rings on over the level's first beat.
    // Every 10 ms from the rising bar's first tick to a beat into the level's music stays within
    // 12 dB of that music, where the card kept up.
    const long levelEntry = rise + Bar;
    const double levelMusic = MedianLevelDb(
        left, right, static_cast<std::size_t>(levelEntry + Beat), static_cast<std::size_t>(levelEntry + 3 * Beat));
    const auto [dip, dipAt] =
        QuietestWindow(left, right, static_cast<std::size_t>(rise), static_cast<std::size_t>(levelEntry + Beat));
    EXPECT_GT(dip, levelMusic - 12.0) << "the music falls to " << dip << " dB "
                                      << (static_cast<long>(dipAt) - levelEntry) * 1000 / 48000
                                      << " ms from the level's entry, where it plays at " << levelMusic << " dB";
    std::printf(
        "From the hub into the level: the music at its quietest %.1f dB, the level's %.1f dB\n", dip, levelMusic);

    // The pause lowers the hub's sound as it lowers a level's, within 3 dB, each against its own
    // playing in 3D (Level1 paused in 2D, which sounds as paused in 3D).
    const double levelPlace = MedianLevelDb(
        left, right, static_cast<std::size_t>(levelEntry + Beat), static_cast<std::size_t>(levelEntry + 2 * Bar));
    const double levelPausedLevel = MedianLevelDb(left, right, levelPaused.first, levelPaused.second);
    EXPECT_NEAR(playingLevel - pausedLevel, levelPlace - levelPausedLevel, 3.0)
        << "the pause lowers the hub by " << playingLevel - pausedLevel << " dB, Level1 by "
        << levelPlace - levelPausedLevel << " dB";
    std::printf("The pause lowers the hub by %.1f dB, Level1 by %.1f dB\n", playingLevel - pausedLevel,
        levelPlace - levelPausedLevel);
    // Restart level from the pause in 2D keeps the music at its level: from the pause to 4 s after the
    // level's begin, no half second where the card kept up is more than 3 dB over the level's music
    // (the level's begin in 2D rings its bell with the sweep into 3D; the music comes back from the
    // pause at its bar).
    const auto [restartLoudest, restartLoudestAt] = LoudestHalfSecond(left, right, levelPaused.second, restartHeard);
    EXPECT_LT(restartLoudest, levelPlace + 3.0)
        << "after Restart level the sound rises to " << restartLoudest << " dB for half a second, "
        << (static_cast<double>(restartLoudestAt) - levelPaused.second) / Rate
        << " s after the pause was heard, where the level's music plays at " << levelPlace << " dB";
    std::printf("Restart level: at its loudest %.1f dB for half a second, the level's music %.1f dB\n", restartLoudest,
        levelPlace);

    // The portals' hum, heard loudest as the player glides into Portal1's screen, stays within 3 dB
    // of the menu's music: five portals side by side, humming at full, would drown the music there.
    const auto [hum, humMeasured] = LoudestTone(left, right, projected, level, Hum);
    EXPECT_GE(humMeasured, 4u) << "the portals' hum: not measured";
    EXPECT_LT(hum, menuMusic + 3.0) << "the hum at the portal " << hum << " dB, the menu's music " << menuMusic
                                    << " dB";
    std::printf("The portals' hum at its loudest: %.1f dB, the menu's music %.1f dB\n", hum, menuMusic);

    // The jumps after the projection in Level1: each heard pitch differs from the one before. They
    // are listened for once the sweep into 2D and the rising bar, whose sweeps pass their pitches,
    // have rung out.
    const std::size_t jumpsFrom = std::max(levelIn2D + HalfSecond, static_cast<std::size_t>(levelEntry + 300 * 48));
    std::vector<int> jumps;
    std::size_t quietUntil = 0;
    for (std::size_t at = jumpsFrom; at + 4096 < goal; at += 1024) {
        if (at < quietUntil)
            continue;
        double total = 1e-12;
        for (std::size_t i = at; i < at + 4096; ++i)
            total += left[i] * left[i];
        for (int j = 0; j < 3; ++j)
            if (PowerAt(left, at, 4096, JumpPitches[j]) > 0.25 * total * 4096 / 8.0) {
                jumps.push_back(j);
                quietUntil = at + static_cast<std::size_t>(0.3 * Rate);
                break;
            }
    }
    ASSERT_GE(jumps.size(), 2u) << "jumps heard";
    for (std::size_t i = 1; i < jumps.size(); ++i)
        EXPECT_NE(jumps[i], jumps[i - 1]) << "jumps " << i - 1 << " and " << i;

    // The sweep into 2D comes after the click; the goal's chord over the level's music, which alone
    // plays the chord's tick, soon after the goal, on a beat of the level's music: the beats follow
    // the rising bar's first tick beat by beat, in the music's own samples (the level's own ticks
    // are darkened in 2D under the sounds over them). The trace's lines may reach a starved test
    // seconds after the capture has passed their sounds: the sweep is looked for between the resume
    // and the rising bar, the chord from the rising bar on.
    const std::vector<long> sweeps = Onsets(left, resumed.second, static_cast<std::size_t>(rise), 1320.0);
    ASSERT_FALSE(sweeps.empty());
    const std::vector<Tick> chordTicks = Ticks(left, static_cast<std::size_t>(rise), left.size(), ChordTick);
    ASSERT_FALSE(chordTicks.empty()) << "the chord's start is not heard";
    const long chord = chordTicks.front().at;
    EXPECT_LT(sweeps.front(), chord);
    EXPECT_LE(chord, static_cast<long>(goal) + Beat + static_cast<long>(Rate));
    const auto [sting, starvedToChord] = OffTheGrid(left, right, rise, chord, Beat);
    EXPECT_LE(std::abs(sting), AudioFrame) << "the chord starts " << sting << " samples from the level's beat ("
                                           << starvedToChord << " samples of the card's silence left out)";
    std::printf("The goal's chord: %ld samples from the level's beat (%ld samples of the card's silence left out)\n",
        sting, starvedToChord);

    // Back from Level1 into the hub the hub's music begins on a bar line of the level's, which
    // follow the rising bar's first tick bar by bar: the hub's first bar tick (the first with another
    // a bar after it, where the hub's begin rings a bell of its own) lies a whole number of bars after
    // that tick, in the music's own samples. It is looked for from the goal on, where the hub's line
    // may come late.
    const std::vector<Tick> backBars = Ticks(left, goal, returned + static_cast<std::size_t>(5 * Rate), HubBarTick);
    const auto hubEntry = FirstFollowed(backBars, Bar);
    ASSERT_NE(hubEntry, backBars.end()) << "the hub's bar ticks are not heard after Level1";
    const auto [handBack, starvedInLevel] = OffTheBar(left, right, rise, hubEntry->at);
    EXPECT_LE(std::abs(handBack), AudioFrame)
        << "the hub's music begins " << handBack << " samples from the level's bar line (" << starvedInLevel
        << " samples of the card's silence left out)";
    std::printf("The hand-over back to the hub: %ld samples from the level's bar line (%ld samples of the card's "
                "silence left out)\n",
        handBack, starvedInLevel);
    // And the music goes on: every 10 ms from the level's completion to 3 s after the hub has begun
    // stays within 15 dB of the hub's music then, where the card kept up. The level's music fades out
    // over the 300 ms before that line, and where the line ends a loop its pad has faded too: in the
    // tenth of a second before it the music may fall 15 or 16 dB under, within 20 dB, where music
    // that dropped out would fall 40 dB or more.
    const double hubMusic = MedianLevelDb(left, right, returned, returned + static_cast<std::size_t>(3 * Rate));
    const std::size_t lineFrom = static_cast<std::size_t>(hubEntry->at - static_cast<long>(0.1 * Rate));
    const std::size_t lineTo = static_cast<std::size_t>(hubEntry->at + static_cast<long>(0.03 * Rate));
    const struct {
        const char* when;
        std::size_t from, to;
        double tolerance;
    } stretches[] = {
        {"before the hub's line", completed, lineFrom, 15.0},
        {"at the hub's line", lineFrom, lineTo, 20.0},
        {"after the hub's line", lineTo, returned + static_cast<std::size_t>(3 * Rate), 15.0},
    };
    for (const auto& stretch : stretches) {
        const auto [quietest, quietAt] = QuietestWindow(left, right, stretch.from, stretch.to);
        EXPECT_GT(quietest, hubMusic - stretch.tolerance)
            << stretch.when << " the music falls to " << quietest << " dB "
            << (static_cast<double>(quietAt) - hubEntry->at) / Rate << " s from the hub's line, where it plays at "
            << hubMusic << " dB";
        std::printf("Back from Level1 into the hub, %s: the music at its quietest %.1f dB, the hub's %.1f dB\n",
            stretch.when, quietest, hubMusic);
    }

    // Every place's music as loud as the others', within 3 dB: the menu's before and after the
    // pause and the credits, the hub's and Level1's, the credits', and the ending's while the
    // player pushes and lets go, where a cue played every frame would sound over it.
    const struct {
        const char* place;
        std::size_t from, to;
    } places[] = {
        {"the menu", menuBefore.first, menuBefore.second},
        {"the ending", pushed, endingHeard},
        {"the menu after the pause", menuAfterPause.first, menuAfterPause.second},
        {"the hub", turnedBack.first, turnedBack.second},
        {"the level", static_cast<std::size_t>(levelEntry + Beat), static_cast<std::size_t>(levelEntry + 2 * Bar)},
        {"the credits", creditsHeard.first, creditsHeard.second},
        {"the menu after the credits", menuAfterCredits.first, menuAfterCredits.second},
    };
    for (const auto& place : places) {
        ASSERT_GE(CleanHalfSeconds(left, right, place.from, place.to), 4u) << place.place << ": not measured";
        const double heard = MedianLevelDb(left, right, place.from, place.to);
        EXPECT_NEAR(heard, menuMusic, 3.0) << place.place << " against the menu's music";
        std::printf("%s: %.1f dB (the menu's music %.1f dB)\n", place.place, heard, menuMusic);
    }
}
