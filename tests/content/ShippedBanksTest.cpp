// The banks the game ships, played through SeRender as the game's audio thread plays them: each
// sound event is heard at its own pitch, the jumps vary, and the music follows the places at their
// bars, pauses dulled and plays the goal's chord on the next beat.
#include "AudioAnalysis.h"
#include "RenderedWav.h"
#include "ToolRun.h"

#include "Banks/SeBankFormat.h"
#include "Base/SeIdFromString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <regex>
#include <sstream>

namespace {

const std::filesystem::path Audio = std::filesystem::path(LF_SOURCE_DIR) / "Resources/Audio";

// Renders the script's commands after loading both banks; the left channel of the mix.
std::vector<float> Render(const TestSupport::TempDir& dir, const std::string& commands, const std::string& options = "")
{
    const auto script = dir / "script.txt";
    TestSupport::WriteWholeFile(script,
        "bank " + (Audio / "Init.bnk").string() + "\nbank " + (Audio / "TestBank.bnk").string() + "\n" + commands);
    const auto out = dir / "mix.wav";
    const ContentTest::ToolResult run = ContentTest::RunTool(std::string(LF_SERENDER) + " --media " + Audio.string()
            + " --out " + out.string() + " " + options + " " + script.string() + " >/dev/null",
        dir.Path());
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    const RenderedWav mix = RenderedWav::Read(out.string());
    EXPECT_GT(mix.channels, 0u) << out;
    return mix.Channel(0);
}

// count steps of four buffers, 20 ms apart. A change the music holds to a bar line (a state's) is
// handed back by the audio thread and goes out with the script's next step: rendered in one piece,
// a busy machine could let the audio thread render on for seconds before it goes out.
std::string Steps(int count)
{
    std::string text;
    for (int step = 0; step < count; ++step)
        text += "render 4\nsleep 20\n";
    return text;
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
        {"To2D", 1320.0, 0.13},
        {"To3D", 330.0, 0.13},
        {"ProjectionFail", 150.0, 0.05},
        {"Play_Portal_Hum", 98.0, 0.3},
        {"Play_Footstep", 0.0, 0.0},
        {"Play_Fan_Whir", 0.0, 0.1},
        {"Play_Door_Buzz", 0.0, 0.1},
        {"Play_Unlock_Mechanism", 1040.0, 0.11},
        {"Play_selection", 1560.0, 0.0},
        {"FirstRotation", 392.0, 0.15},
        {"Begin2D", 659.0, 0.02},
        {"BeginLevel", 494.0, 0.02},
        {"Death", 0.0, 0.0},
        {"OpenDoorEnd", 0.0, 0.1},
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

// The game's name is spoken by the dialogue event its argument chooses a line of: the name alone,
// or the greeting that holds it, which takes longer to say; a value no line names says the name.
TEST(ShippedBanks, TheDialogueEventSaysTheLineItsArgumentChooses)
{
    const auto spoken = [](const char* values) {
        TestSupport::TempDir dir;
        const std::vector<float> mix = Render(dir, std::string("say Orlavane ") + values + " 0\nrender 150\n");
        size_t first = mix.size(), last = 0;
        for (size_t at = 0; at + 1024 <= mix.size(); at += 1024)
            if (TestSupport::RmsDb(
                    std::vector<float>(mix.begin() + static_cast<long>(at), mix.begin() + static_cast<long>(at + 1024)))
                > -40.0) {
                first = std::min(first, at);
                last = at + 1024;
            }
        return last > first ? (last - first) / 48000.0 : 0.0;
    };
    const double name = spoken("Name"), greeting = spoken("Greeting"), other = spoken("Farewell");
    EXPECT_GT(name, 0.3);
    EXPECT_GT(greeting, name + 0.3);
    EXPECT_NEAR(other, name, 0.05);
}

TEST(ShippedBanks, JumpsInARowAreNeverTheSameChirp)
{
    TestSupport::TempDir dir;
    std::string steps;
    for (int jump = 0; jump < 6; ++jump)
        steps += "post Jump 0\nrender 12\n";
    const std::vector<float> mix = Render(dir, steps);
    double last = 0.0;
    for (int jump = 0; jump < 6; ++jump) {
        const auto from = mix.begin() + static_cast<long>(jump * 12 * 1024 + 0.08 * 48000);
        const double pitch = TestSupport::PeakFrequency(std::vector<float>(from, from + 4096), 48000.0);
        const bool known =
            std::abs(pitch - 880.0) < 20.0 || std::abs(pitch - 1109.0) < 25.0 || std::abs(pitch - 1397.0) < 30.0;
        EXPECT_TRUE(known) << "jump " << jump << " at " << pitch << " Hz";
        EXPECT_GT(std::abs(pitch - last), 100.0) << "jump " << jump;
        last = pitch;
    }
}

namespace {

// The music's entries and sync points, in frames of the mix, from SeRender's log.
std::vector<long> MusicMoments(const std::filesystem::path& log, const std::string& event)
{
    std::vector<long> frames;
    std::istringstream lines(TestSupport::ReadWholeFile(log));
    for (std::string line; std::getline(lines, line);)
        if (line.find("\"event\":\"" + event + "\"") != std::string::npos)
            frames.push_back(std::stol(line.substr(line.find("\"frames\":") + 9)));
    return frames;
}

double LevelDb(const std::vector<float>& mix, double from, double seconds)
{
    const auto begin = mix.begin() + static_cast<long>(from * 48000);
    return TestSupport::RmsDb(std::vector<float>(begin, begin + static_cast<long>(seconds * 48000)));
}

// The share of energy above 2 kHz, in dB of full scale, over seconds from from.
double BrightDb(const std::vector<float>& mix, double from, double seconds)
{
    double bright = 0.0;
    const std::size_t windows = static_cast<std::size_t>(seconds * 48000 / 4096);
    for (std::size_t w = 0; w < windows; ++w) {
        const auto begin = mix.begin() + static_cast<long>(from * 48000) + static_cast<long>(w * 4096);
        const std::vector<double> spectrum = TestSupport::MagnitudeSpectrum(std::vector<float>(begin, begin + 4096));
        for (std::size_t bin = 2000 * 4096 / 48000; bin < spectrum.size(); ++bin)
            bright += spectrum[bin] * spectrum[bin];
    }
    return 10.0 * std::log10(bright / windows + 1e-20);
}

}

// The menu's music, then the hub's, a pause and the way back, a level's through the rising bar and
// the goal: the menu gives way at once (the game leaves it behind a fade), each other place is
// heard at its own root once the bar it waited for has come, as loud as the others; the pause takes
// the highs away and the resume brings them back; the goal's chord starts on a beat.
TEST(ShippedBanks, TheMusicFollowsThePlacesAtTheirBars)
{
    TestSupport::TempDir dir;
    const std::vector<float> mix = Render(dir,
        "post BeginMusic 0\nrender 1\nsleep 300\n" + Steps(35) + "post PlayLayer0 0\n" + Steps(50)
            + "post LowerMusicVolume 0\n" + Steps(60) + "post RaiseMusicVolume 0\n" + Steps(40)
            + "post PlayLevel1Music 0\n" + Steps(60) + "post PlayArcadeMusic 0\n" + Steps(60) + "post Play_goal 0\n"
            + Steps(25),
        "--log " + (dir / "log.txt").string());
    ASSERT_GT(mix.size(), 27u * 48000u);
    // Menu, hub, level and arcade at their roots: A2, D3, G3, C3 (looked for from 100 Hz, above
    // the bars' first notes an octave lower, and below the pads, which lie above 205 Hz).
    const struct {
        double at;
        double root;
    } places[] = {{1.0, 110.0}, {5.0, 146.8}, {19.5, 196.0}, {24.5, 130.8}};
    std::vector<double> levels;
    for (const auto& place : places) {
        const auto begin = mix.begin() + static_cast<long>(place.at * 48000);
        std::vector<float> window(begin, begin + 16384);
        const std::vector<double> spectrum = TestSupport::MagnitudeSpectrum(window);
        std::size_t best = 100 * 16384 / 48000;
        for (std::size_t bin = best; bin * 48000.0 / 16384 < 205.0; ++bin)
            if (spectrum[bin] > spectrum[best])
                best = bin;
        EXPECT_NEAR(best * 48000.0 / 16384, place.root, 4.0) << "at " << place.at << " s";
        levels.push_back(LevelDb(mix, place.at, 1.5));
    }
    const auto [quietest, loudest] = std::minmax_element(levels.begin(), levels.end());
    EXPECT_LE(*loudest - *quietest, 2.0) << "from " << *quietest << " to " << *loudest << " dB";
    // Paused at about 7.3 s, held to the hub's bar at 9 s; resumed at 12.4 s, back from the bar at 13 s.
    const double before = BrightDb(mix, 4.5, 1.8), paused = BrightDb(mix, 9.4, 2.6), after = BrightDb(mix, 14.5, 1.2);
    EXPECT_LT(paused, before - 12.0) << before << " " << paused;
    EXPECT_NEAR(after, before, 3.0);
    // The hub enters as it is asked for, in the frame after the menu's 141 frames; every later
    // hand-over lands on the hub's bar grid (96000 frames from its entry), and what starts after the
    // goal (the chord) on its beat grid (24000), within the one frame the log's moments are rounded
    // to.
    const auto onGrid = [](long frame, long start, long grid) {
        const long offset = (frame - start) % grid;
        return std::min(offset, grid - offset) <= 1024;
    };
    const std::vector<long> handOvers = MusicMoments(dir / "log.txt", "music-sync-point");
    ASSERT_GE(handOvers.size(), 5u);
    EXPECT_LE(std::abs(handOvers[1] - 141 * 1024), 1024) << "the hub enters at " << handOvers[1];
    for (std::size_t i = 1; i < handOvers.size(); ++i)
        EXPECT_TRUE(onGrid(handOvers[i], handOvers[1], 96000)) << handOvers[i];
    const long goal = 26 * 48000;
    std::size_t chords = 0;
    for (long start : MusicMoments(dir / "log.txt", "voice-start"))
        if (start > goal && start < goal + 48000) {
            ++chords;
            EXPECT_TRUE(onGrid(start, handOvers[1], 24000)) << start;
        }
    EXPECT_GE(chords, 1u);
}

// The sounds that come together in play, over the music of their place, stay below full scale:
// a goal's chord as a jump lands it, the credits' bell as their music starts, and the three switches
// between 2D and 3D their ride begins with.
TEST(ShippedBanks, TheSoundsThatMeetInPlayDoNotClip)
{
    const char* const meetings[] = {
        "post BeginMusic 0\npost PlayLevel1Music 0\nrender 1\nsleep 300\nrender 20\npost Play_goal 0\npost Jump 0\n",
        "post BeginMusic 0\npost BeginLevel 0\nrender 1\nsleep 300\n",
        "post BeginMusic 0\npost BeginLevel 0\npost To2D 0\npost To3D 0\npost To2D 0\nrender 1\nsleep 300\n",
        "post BeginMusic 0\npost PlayArcadeMusic 0\nrender 1\nsleep 300\nrender 20\npost To2D 0\npost Jump 0\n"
        "post ProjectionFail 0\nsay Orlavane Greeting 0\n",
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

// A clean build must know who writes the streamed music: the "<id>.wem" of each streamed medium
// a description names is a declared output of the command that builds its bank.
TEST(ShippedBanks, EveryStreamedFileHasTheBankCommandAsItsMaker)
{
    const std::filesystem::path build(LF_BINARY_DIR);
    if (!std::filesystem::exists(build / "build.ninja"))
        GTEST_SKIP() << "not a Ninja build";
    static const std::regex streamed(R"re((^|\n)\s*media\s+(\S+)\s+stream\b)re");
    std::size_t streams = 0;
    for (const auto& description :
        std::filesystem::directory_iterator(std::filesystem::path(LF_SOURCE_DIR) / "Resources/Sources/Audio")) {
        const std::string text = TestSupport::ReadWholeFile(description.path());
        for (std::sregex_iterator it(text.begin(), text.end(), streamed), end; it != end; ++it) {
            ++streams;
            const auto file =
                Audio / (std::to_string(SE::SoundEngine::GetIDFromString((*it)[2].str().c_str())) + ".wem");
            EXPECT_TRUE(std::filesystem::exists(file)) << file;
            TestSupport::TempDir dir;
            const auto out = dir / "query.txt";
            const ContentTest::ToolResult run = ContentTest::RunTool(
                "ninja -C " + build.string() + " -t query " + file.string() + " >" + out.string(), dir.Path());
            EXPECT_EQ(run.exitCode, 0) << file << ": " << run.errors;
            EXPECT_NE(TestSupport::ReadWholeFile(out).find("Sources/Audio/"), std::string::npos) << file;
        }
    }
    EXPECT_GT(streams, 0u);
}

// The shipped banks hold every kind of item the engine reads, from states to auxiliary buses, so
// that each kind's reader runs when the game starts.
TEST(ShippedBanks, HoldEveryKindOfItemTheEngineReads)
{
    std::set<int> held;
    for (const char* bank : {"Init.bnk", "TestBank.bnk"}) {
        const std::string bytes = TestSupport::ReadWholeFile(Audio / bank);
        const auto u32 = [&](std::size_t at) {
            uint32_t value = 0;
            if (at + 4 <= bytes.size())
                std::memcpy(&value, bytes.data() + at, 4);
            return value;
        };
        for (std::size_t chunk = 0; chunk + 8 <= bytes.size(); chunk += 8 + u32(chunk + 4)) {
            if (bytes.compare(chunk, 4, "HIRC") != 0)
                continue;
            const uint32_t count = u32(chunk + 8);
            std::size_t item = chunk + 12;
            for (uint32_t i = 0; i < count && item + 5 <= bytes.size(); ++i) {
                held.insert(static_cast<uint8_t>(bytes[item]));
                item += 5 + u32(item + 1);
            }
        }
    }
    std::set<int> readable;
    for (int kind = SE::SeHircType_State; kind <= SE::SeHircType_AuxBus; ++kind)
        readable.insert(kind);
    EXPECT_EQ(held, readable);
}

// SeRender's script of the shipped banks, as the README shows it, posts every event the banks hold
// and plays to its end with the music heard throughout.
TEST(ShippedBanks, SeRendersScriptPlaysEveryEventOfTheBanks)
{
    const std::filesystem::path source(LF_SOURCE_DIR);
    const std::string script = TestSupport::ReadWholeFile(source / "tools/SeRender/ShippedBanks.txt");
    static const std::regex posted(R"re((^|\n)post\s+(\S+))re");
    static const std::regex event(R"re((^|\n)(event|dialogue)\s+(\S+))re");
    static const std::regex said(R"re((^|\n)say\s+(\S+))re");
    std::set<std::string> played;
    for (const std::regex* command : {&posted, &said})
        for (std::sregex_iterator it(script.begin(), script.end(), *command), end; it != end; ++it)
            played.insert((*it)[2]);
    for (const auto& description : std::filesystem::directory_iterator(source / "Resources/Sources/Audio")) {
        const std::string text = TestSupport::ReadWholeFile(description.path());
        for (std::sregex_iterator it(text.begin(), text.end(), event), end; it != end; ++it)
            EXPECT_TRUE(played.count((*it)[3])) << (*it)[3] << " of " << description.path().filename();
    }
    TestSupport::TempDir dir;
    const auto out = dir / "mix.wav";
    const ContentTest::ToolResult run = ContentTest::RunTool("cd " + source.string() + " && " + LF_SERENDER
            + " --media Resources/Audio --out " + out.string() + " tools/SeRender/ShippedBanks.txt >/dev/null",
        dir.Path());
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::vector<float> mix = RenderedWav::Read(out.string()).Channel(0);
    ASSERT_GT(mix.size(), 40u * 48000u);
    // From the hub on: the menu's streamed pad may still be on its way when a loaded machine
    // renders the first seconds ahead of the reads.
    for (std::size_t second = 5; second + 1 < mix.size() / 48000; second += 4) {
        const auto from = mix.begin() + static_cast<long>(second * 48000);
        EXPECT_GT(TestSupport::RmsDb(std::vector<float>(from, from + 48000)), -40.0) << second << " s";
    }
}

// From the hub into a level the hub's music fades out over the 300 ms after the bar line the
// rising bar starts on, whichever of the hub's two bars that line ends: the one inside its loop or
// the loop's own end, where the hub's next loop never starts. The hub's low D (its bass on each bar
// line, far under the rising bar) is measured against the same render without the move.
TEST(ShippedBanks, TheHubsMusicFadesOutAfterTheBarLineIntoALevel)
{
    // The hub starts as the menu is left, at 0.45 s; the move is posted in its first bar or in its
    // second, so that the next line is the one inside the loop or the loop's end.
    const struct {
        const char* line;
        int framesInHub;
        long bars; // from the hub's start to the line
    } cases[] = {{"inside the loop", 60, 1}, {"at the loop's end", 150, 2}};
    constexpr double LowD = 73.4;
    constexpr long Window = 2048, Ms = 48;
    const std::string hub = "post BeginMusic 0\nrender 1\nsleep 300\nrender 20\npost PlayLayer0 0\n";
    TestSupport::TempDir stayed;
    const std::vector<float> hubOnly = Render(stayed, hub + "render 320\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        TestSupport::TempDir moved;
        const std::vector<float> mix =
            Render(moved, hub + "render " + std::to_string(c.framesInHub) + "\npost PlayLevel1Music 0\nrender 100\n",
                "--log " + (moved / "log.txt").string());
        const std::vector<long> syncs = MusicMoments(moved / "log.txt", "music-sync-point");
        ASSERT_GE(syncs.size(), 3u);
        const long line = syncs[2];
        const auto heard = [&](long fromMs) {
            const long at = line + fromMs * Ms;
            const auto power = [&](const std::vector<float>& samples) {
                return TestSupport::TonePower(samples, static_cast<std::size_t>(at), Window, LowD, 48000.0) + 1e-12;
            };
            return 10.0 * std::log10(power(mix) / power(hubOnly));
        };
        EXPECT_LE(std::abs(line - syncs[1] - c.bars * 96000), 1024) << line - syncs[1];
        const double early = heard(40), middle = heard(130), late = heard(400);
        EXPECT_GT(early, -6.0) << "40 ms after the line";
        EXPECT_GT(middle, -15.0) << "130 ms after the line";
        EXPECT_LT(middle, early - 1.0);
        EXPECT_LT(late, -20.0) << "400 ms after the line";
    }
}

// The menu's pad is streamed: each play of the menu's segment makes its voice early enough for the
// stream to be read before the segment's entry: a voice made at the entry would wait for its first
// read with the rest of the segment, a frame or more of silence at every loop.
TEST(ShippedBanks, TheMenusStreamedPadLoadsAheadOfEachLoop)
{
    TestSupport::TempDir dir;
    Render(dir, "post BeginMusic 0\nrender 600\n", "--log " + (dir / "log.txt").string());
    const std::vector<long> entries = MusicMoments(dir / "log.txt", "music-entry");
    const std::vector<long> made = MusicMoments(dir / "log.txt", "voice-waiting");
    ASSERT_GE(entries.size(), 3u);
    for (long entry : entries)
        EXPECT_TRUE(std::any_of(made.begin(), made.end(),
            [&](long frame) { return frame <= entry - 200 * 48 && frame >= entry - 500 * 48; }))
            << "no streamed voice is made between 500 and 200 ms before the entry at " << entry;
}

// From the hub into a level the music never drops out: the hub's music fades under the rising bar,
// and the rising bar rings on past its exit, fading over the level's first beat rather than to
// silence before the level's music begins. Every 10 ms from the rising bar's start to a beat after
// the level's stays within 12 dB of the music's level there.
TEST(ShippedBanks, TheRisingBarLeadsIntoTheLevelWithoutAGap)
{
    TestSupport::TempDir dir;
    const std::vector<float> mix = Render(dir,
        "post BeginMusic 0\nrender 1\nsleep 300\nrender 20\npost PlayLayer0 0\nrender 120\n"
        "post PlayLevel1Music 0\nrender 200\n",
        "--log " + (dir / "log.txt").string());
    const std::vector<long> syncs = MusicMoments(dir / "log.txt", "music-sync-point");
    ASSERT_GE(syncs.size(), 4u);
    const long rise = syncs[2], level = syncs[3];
    EXPECT_LE(std::abs(level - rise - 96000), 1024) << "the rising bar lasts " << level - rise << " frames";
    ASSERT_GT(static_cast<long>(mix.size()), level + 24000);
    const double music = LevelDb(mix, static_cast<double>(level) / 48000 + 0.5, 1.0);
    double quietest = 0.0;
    long at = rise;
    for (long window = rise; window + 480 <= level + 24000; window += 480) {
        const double heard = LevelDb(mix, static_cast<double>(window) / 48000, 0.01);
        if (heard < quietest) {
            quietest = heard;
            at = window;
        }
    }
    EXPECT_GT(quietest, music - 12.0) << "the music falls to " << quietest << " dB, " << (at - level) * 1000 / 48000
                                      << " ms from the level's entry, where it plays at " << music << " dB";
}

namespace {

// The level (RMS, dB of full scale) of the tone at frequency over seconds from from.
double ToneDb(const std::vector<float>& mix, double from, double seconds, double frequency)
{
    const auto at = static_cast<std::size_t>(from * 48000), length = static_cast<std::size_t>(seconds * 48000);
    return TestSupport::ToneLevelDb(TestSupport::TonePower(mix, at, length, frequency, 48000.0), length);
}

}

// Switches between 2D and 3D made together sound as one sweep, the last: the credits' ride begins
// with three, which together would clip.
TEST(ShippedBanks, SwitchesMadeTogetherSweepOnce)
{
    TestSupport::TempDir one, three;
    const std::vector<float> alone = Render(one, "post To2D 0\nrender 30\n");
    const std::vector<float> together = Render(three, "post To2D 0\npost To3D 0\npost To2D 0\nrender 30\n");
    const double single = LevelDb(alone, 0.0, 0.4), heard = LevelDb(together, 0.0, 0.4);
    EXPECT_NEAR(heard, single, 1.0);
    // The way down of the switch into 3D (to 330 Hz) is not heard under it.
    EXPECT_LT(ToneDb(together, 0.15, 0.2, 330.0), ToneDb(together, 0.15, 0.2, 1320.0) - 30.0);
}

// Unpaused, the 2D view darkens the music: over a whole loop of the hub's music its highs fall by
// 3 dB or more, its level by less than 2 dB. Paused, it sounds as it does paused in 3D, within 3 dB:
// the 2D view's filter comes after the pause's, where one filter of both would cut near 40 Hz.
TEST(ShippedBanks, The2DViewDarkensTheMusicAndItsPauseSoundsAsIn3D)
{
    struct Heard {
        double bright, level, paused;
    };
    const auto heard = [](const char* mode) {
        TestSupport::TempDir dir;
        // The hub from 0.45 s; paused at 6.5 s, held to a bar, which may be a loop's end: the pause
        // has come by 9 s.
        const std::vector<float> mix = Render(dir,
            std::string("post BeginMusic 0\nrender 1\nsleep 300\npost PlayLayer0 0\nrtpc Mode2D ") + mode
                + "\nrender 290\npost LowerMusicVolume 0\n" + Steps(100));
        return Heard{BrightDb(mix, 1.0, 4.0), LevelDb(mix, 1.0, 4.0), LevelDb(mix, 9.5, 2.0)};
    };
    const Heard in3D = heard("0"), in2D = heard("100");
    EXPECT_LT(in2D.bright, in3D.bright - 3.0) << "the highs in 3D " << in3D.bright << " dB, in 2D " << in2D.bright;
    EXPECT_NEAR(in2D.level, in3D.level, 2.0);
    EXPECT_NEAR(in2D.paused, in3D.paused, 3.0) << "paused in 3D " << in3D.paused << " dB, in 2D " << in2D.paused;
}

// The pause lowers every place's sound alike, within 3 dB: the hub's music with two portals humming
// near the player, as loud as the music, and a level's and the arcade's music alone. The sound
// playing over its first loop, paused over a bar once the bar the pause waits for has come.
TEST(ShippedBanks, ThePauseLowersEveryPlaceAlike)
{
    const struct {
        const char* place;
        const char* begun;
    } places[] = {
        {"the hub", "post PlayLayer0 0\npost Play_Portal_Hum 2\npost Play_Portal_Hum 3\n"},
        {"a level", "post PlayLevel1Music 0\n"},
        {"the arcade", "post PlayArcadeMusic 0\n"},
    };
    std::vector<double> lowered;
    for (const auto& place : places) {
        TestSupport::TempDir dir;
        const std::vector<float> mix = Render(dir,
            std::string("post BeginMusic 0\nrender 1\nsleep 300\n") + place.begun
                + "render 240\npost LowerMusicVolume 0\n" + Steps(80));
        lowered.push_back(LevelDb(mix, 1.0, 4.0) - LevelDb(mix, 8.5, 2.0));
        std::printf("The pause lowers %s by %.1f dB\n", place.place, lowered.back());
    }
    const auto [least, most] = std::minmax_element(lowered.begin(), lowered.end());
    EXPECT_LE(*most - *least, 3.0) << "from " << *least << " to " << *most << " dB";
}

// A level restarted from its pause in 2D begins in 3D: the switch's sweep and the level's bell come
// together as the music, still paused until its bar, comes back. No half second of it is more than
// 3 dB over the level's music, as none is for a restart in 3D.
TEST(ShippedBanks, ALevelRestartedFromThePauseIn2DStaysAtTheMusicsLevel)
{
    TestSupport::TempDir dir;
    const std::vector<float> mix = Render(dir,
        "post BeginMusic 0\nrender 1\nsleep 300\npost PlayLevel1Music 0\nrender 200\nrtpc Mode2D 100\npost To2D 0\n"
        "render 50\npost LowerMusicVolume 0\n"
            + Steps(40) + "post RaiseMusicVolume 0\npost To3D 0\nrtpc Mode2D 0\npost BeginLevel 0\n" + Steps(60));
    const double music = LevelDb(mix, 1.0, 3.0);
    const double restart = (200.0 + 50.0 + 160.0) * 1024 / 48000;
    double loudest = -120.0, at = 0.0;
    for (double from = restart - 0.5; from + 0.5 <= restart + 4.0; from += 0.0625)
        if (const double heard = LevelDb(mix, from, 0.5); heard > loudest) {
            loudest = heard;
            at = from;
        }
    EXPECT_LT(loudest, music + 3.0) << "the half second " << at - restart << " s from the restart at " << loudest
                                    << " dB, the music at " << music << " dB";
}

// After New game's fade the menu's music is gone: the fade takes the master volume to silence, the
// hub's begin gives it back as it moves the music to the hub, and the menu's, which would play on
// to its next bar line, is not heard again. The menu's A (110 Hz) and its pad's C (262 Hz) belong to
// no other place's music.
TEST(ShippedBanks, TheMenusMusicIsNotHeardAgainAfterTheFadeOutOfIt)
{
    TestSupport::TempDir dir;
    // The menu plays its first bar, the fade silences it, and the hub begins just after the bar
    // line: the menu's next is nearly a bar away.
    const std::vector<float> mix = Render(dir,
        "post BeginMusic 0\nrender 1\nsleep 300\nrender 90\nrtpc MasterVolume 0\nrender 8\n"
        "post PlayLayer0 0\nrtpc MasterVolume 100\nrender 200\n");
    const double menuSecond = 91.0 * 1024 / 48000, begun = 99.0 * 1024 / 48000;
    for (const double menuTone : {110.0, 261.6}) {
        SCOPED_TRACE(menuTone);
        const double before = ToneDb(mix, menuSecond - 1.0, 1.0, menuTone);
        for (double at = begun; at + 0.25 <= begun + 3.0; at += 0.25)
            EXPECT_LT(ToneDb(mix, at, 0.25, menuTone), before - 30.0) << at - begun << " s after the hub's begin";
    }
    // The hub's music plays from its begin: its D (147 Hz) within its first half second.
    EXPECT_GT(ToneDb(mix, begun, 0.5, 146.8), ToneDb(mix, begun + 2.0, 1.0, 146.8) - 10.0);
}
