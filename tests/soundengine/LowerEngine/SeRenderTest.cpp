// SeRender, run as a user runs it, on banks written here: the tone it renders, and its log of
// voices, durations, markers and the end of the event.
#include "BankItems.h"
#include "BankWriter.h"
#include "AudioAnalysis.h"
#include "ByteWriter.h"
#include "TestSupport.h"
#include "MusicToneBank.h"
#include "ToneBank.h"
#include "RenderedWav.h"
#include "Voice/ToneMedia.h"
#include "WavWriter.h"

#include "Base/CSePluginRegistry.h"
#include "Base/SeDbConversion.h"
#include "LowerEngine/Effects/CSeTimeStretchEffect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#ifdef LF_SERENDER

using namespace SE;
using namespace SE::Tools;

namespace
{
constexpr uint32_t MasterBus = ToneBank::MasterBus;
constexpr uint32_t Tone = ToneBank::Sound;
constexpr uint32_t ToneMedia = ToneBank::Media;
constexpr uint32_t PlayTone = ToneBank::PlayEvent;

std::vector<std::string> Lines(const std::string& path, const std::string& containing)
{
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
        if (line.find(containing) != std::string::npos)
            out.push_back(line);
    return out;
}

long Field(const std::string& line, const std::string& name)
{
    const std::regex pattern("\"" + name + "\":(-?[0-9]+)");
    std::smatch match;
    return std::regex_search(line, match, pattern) ? std::stol(match[1]) : -1;
}

// Init.bnk and Game.bnk of the tone in dir (with an insert effect on the sound if given), and the
// script that plays it to its end.
std::string WriteToneBanks(const std::filesystem::path& dir, const BankEffectObject* insert = nullptr)
{
    const std::string script = ToneBank::Write(dir, insert);
    EXPECT_FALSE(script.empty());
    return script;
}

// The tone banks rendered by SeRender into dir's "tone.wav", its log to log; empty when it failed.
RenderedWav RenderToneBanks(
    const std::filesystem::path& dir, const std::string& log, const BankEffectObject* insert = nullptr)
{
    const std::string script = WriteToneBanks(dir, insert);
    const std::string out = (dir / "tone.wav").string();
    const std::string command =
        std::string("LF_TEST=1 ") + LF_SERENDER + " --out " + out + " --log " + log + " " + script;
    EXPECT_EQ(std::system(command.c_str()), 0);
    return RenderedWav::Read(out);
}
} // namespace

TEST(SeRender, RendersAToneBankAndLogsItsVoiceMarkersAndEnd)
{
    TestSupport::TempDir dir;
    const std::string log = (dir / "tone.log").string();
    const RenderedWav rendered = RenderToneBanks(dir.Path(), log);
    ASSERT_EQ(rendered.channels, 2u);
    const size_t first = rendered.FirstSound();
    ASSERT_LT(first + 40000, rendered.Frames());
    const double expected = 0.5 * std::sqrt(0.5) * DbToLinear(0.0f) * 32767.0;
    EXPECT_NEAR(rendered.PeakOf(0), expected, 1.0);
    EXPECT_NEAR(rendered.PeakOf(1), expected, 1.0);
    EXPECT_NEAR(TestSupport::PeakFrequency(rendered.Channel(0, first + 1024, 32768), 48000.0), 1000.0, 0.5);

    // The voice starts in the frame of its first sample (the sine's first sample is 0).
    const auto starts = Lines(log, "\"voice-start\"");
    ASSERT_EQ(starts.size(), 1u);
    const size_t playFrame = static_cast<size_t>(Field(starts[0], "frames"));
    EXPECT_EQ(playFrame, first - 1);
    const auto durations = Lines(log, "\"duration\"");
    ASSERT_EQ(durations.size(), 1u);
    EXPECT_NE(durations[0].find("\"ms\":1000.0"), std::string::npos) << durations[0];
    const auto markers = Lines(log, "\"marker\"");
    ASSERT_EQ(markers.size(), 3u);
    const long positions[] = {1000, 20000, 40000};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(Field(markers[i], "position"), positions[i]);
        // Logged while the frame that holds it was rendered.
        EXPECT_EQ(Field(markers[i], "frames"), static_cast<long>((playFrame + positions[i]) / 1024 * 1024))
            << markers[i];
    }
    EXPECT_EQ(Lines(log, "\"voice-stop\"").size(), 1u);
    EXPECT_EQ(Lines(log, "\"end-of-event\"").size(), 1u);
}

TEST(SeRender, TimeStretchAt200PercentOnTheVoicePlaysTheSecondForTwoAndKeepsItsMarkers)
{
    // A 2048-sample window, 200 %, no random range, 0 dB out.
    BankEffectObject stretch;
    stretch.pluginId = CSePluginRegistry::ClassKey(SePluginTypeEffect, 0, CSeTimeStretchEffect::PluginId);
    stretch.params = ByteWriter().U32(2048).F32(200.0f).F32(0.0f).F32(0.0f).Take();
    TestSupport::TempDir dir;
    const std::string log = (dir / "tone.log").string();
    const RenderedWav rendered = RenderToneBanks(dir.Path(), log, &stretch);
    ASSERT_EQ(rendered.channels, 2u);
    const size_t first = rendered.FirstSound();
    size_t last = first;
    for (size_t f = first; f < rendered.Frames(); ++f)
        if (rendered.At(f, 0) != 0)
            last = f;
    // Two seconds of sound, give or take the stretcher's window.
    EXPECT_NEAR(static_cast<double>(last - first), 96000.0, 2048.0);
    EXPECT_NEAR(TestSupport::PeakFrequency(rendered.Channel(0, first + 8192, 32768), 48000.0), 1000.0, 1.0);

    const auto starts = Lines(log, "\"voice-start\"");
    ASSERT_EQ(starts.size(), 1u);
    const long playFrame = Field(starts[0], "frames");
    const auto markers = Lines(log, "\"marker\"");
    ASSERT_EQ(markers.size(), 3u);
    const long positions[] = {1000, 20000, 40000};
    // A marker travels with the input the stretcher takes, which runs up to two windows ahead of
    // what it puts out: never later than twice its position, never earlier than that read-ahead.
    const long window = 2048;
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(Field(markers[i], "position"), positions[i]);
        const long at = Field(markers[i], "frames") - playFrame;
        EXPECT_LE(at, 2 * positions[i] + 1024) << markers[i];
        EXPECT_GE(at, 2 * positions[i] - 2 * 2 * window - 1024) << markers[i];
    }
    // Past the start, markers as far apart as twice their positions.
    EXPECT_NEAR(static_cast<double>(Field(markers[2], "frames") - Field(markers[1], "frames")),
        2.0 * (positions[2] - positions[1]), 1024.0);
    EXPECT_EQ(Lines(log, "\"voice-stop\"").size(), 1u);
    EXPECT_EQ(Lines(log, "\"end-of-event\"").size(), 1u);
}

TEST(SeRender, AStreamNeverReadyHoldsItsSiblingsUntilReleasedWhileOtherEventsPlay)
{
    // Two streamed tones played by one event, one file held back; a tone in the bank meanwhile. The
    // other file is read while the first is held (given time to, frames standing still).
    constexpr uint32_t HeldSound = 0x210, ReadySound = 0x211, HeldMedia = 4001, ReadyMedia = 4002, PlayBoth = 0x320;
    TestSupport::TempDir dir;
    BankDescription init;
    init.bankId = 1;
    init.items = {BankItems::Bus(MasterBus)};
    ASSERT_TRUE(BankWriter::WriteFile(init, dir / "Init.bnk"));
    BankNodeParams node;
    node.outputBusId = MasterBus;
    node.positioning.overridesParent = true;
    BankDescription game;
    game.bankId = 2;
    game.media = {{ToneMedia, ToneWav()}};
    BankSourceRecord inBank = BankItems::InBankSource(ToneMedia, 2);
    inBank.pluginId = BankItems::PcmCodec;
    game.items = {BankItems::Sound(Tone, inBank, node)};
    uint32_t action = 0x401;
    for (const auto& [sound, media] : {std::pair{HeldSound, HeldMedia}, std::pair{ReadySound, ReadyMedia}})
    {
        ASSERT_TRUE(BankWriter::WriteStreamedMedia({media, ToneWav(500.0)}, dir.Path()));
        BankSourceRecord streamed = BankItems::InBankSource(media, 0);
        streamed.pluginId = BankItems::PcmCodec;
        streamed.streamType = 1;
        game.items.push_back(BankItems::Sound(sound, streamed, node));
    }
    for (const uint32_t target : {Tone, HeldSound, ReadySound})
    {
        game.items.push_back(BankItems::PlayAction(action++, target));
    }
    game.items.push_back(BankWriter::EventItem(PlayTone, {0x401}));
    game.items.push_back(BankWriter::EventItem(PlayBoth, {0x402, 0x403}));
    ASSERT_TRUE(BankWriter::WriteFile(game, dir / "Game.bnk"));

    const std::string script = (dir / "held.txt").string();
    std::ofstream(script) << "bank " << (dir / "Init.bnk").string() << "\nbank " << (dir / "Game.bnk").string()
                          << "\nhold " << HeldMedia << ".wem\npost " << PlayBoth << "\nrender 6\npost " << PlayTone
                          << "\nrender 10\nsleep 200\nrender 4\nrelease " << HeldMedia << ".wem\nuntil-idle 3000\n";
    const std::string log = (dir / "held.log").string();
    const std::string out = (dir / "held.wav").string();
    const std::string command = std::string("LF_TEST=1 ") + LF_SERENDER + " --media " + dir.Path().string() + " --out "
        + out + " --log " + log + " " + script;
    ASSERT_EQ(std::system(command.c_str()), 0);

    const auto releases = Lines(log, "\"cmd\":\"release\"");
    ASSERT_EQ(releases.size(), 1u);
    const long released = Field(releases[0], "frames");
    EXPECT_EQ(released, 20 * 1024);
    const auto posts = Lines(log, "\"cmd\":\"post\"");
    ASSERT_EQ(posts.size(), 2u);
    const long both = Field(posts[0], "playingId");

    // The held file's voice is made and waits; so does its sibling's unless its file was read by
    // the time its voice was made (the batch holds it all the same). Neither starts before the
    // release.
    size_t heldWaits = 0, siblingWaits = 0;
    for (const auto& line : Lines(log, "\"voice-waiting\""))
    {
        EXPECT_EQ(Field(line, "playingId"), both) << line;
        EXPECT_LT(Field(line, "frames"), released) << line;
        const long sound = Field(line, "sound");
        ASSERT_TRUE(sound == static_cast<long>(HeldSound) || sound == static_cast<long>(ReadySound)) << line;
        ++(sound == static_cast<long>(HeldSound) ? heldWaits : siblingWaits);
    }
    EXPECT_EQ(heldWaits, 1u);
    EXPECT_LE(siblingWaits, 1u);
    long toneStart = -1;
    std::vector<long> heldStarts;
    for (const auto& line : Lines(log, "\"voice-start\""))
    {
        if (Field(line, "sound") == static_cast<long>(Tone))
            toneStart = Field(line, "frames");
        else
            heldStarts.push_back(Field(line, "frames"));
    }
    // The tone posted behind them starts at once and is heard before the release.
    EXPECT_GE(toneStart, 6 * 1024);
    EXPECT_LT(toneStart, released);
    const RenderedWav rendered = RenderedWav::Read(out);
    ASSERT_EQ(rendered.channels, 2u);
    EXPECT_EQ(rendered.FirstSound(), static_cast<size_t>(toneStart) + 1);
    // Once the file is read (in real time, while frames go out faster), the two streamed voices
    // start together.
    ASSERT_EQ(heldStarts.size(), 2u);
    EXPECT_GE(heldStarts[0], released);
    EXPECT_EQ(heldStarts[0], heldStarts[1]);
}

TEST(SeRender, PlaysTheToneBankOnTheDevice)
{
    // As a user hears the engine: SeToneBank writes the tone bank and SeRender plays it. SDL's disk
    // driver stands for the sound card: what it is given lands in a raw file.
    TestSupport::TempDir dir;
    ASSERT_EQ(std::system((std::string(LF_SETONEBANK) + " " + dir.Path().string() + " > /dev/null").c_str()), 0);
    const std::string script = (dir / "tone.txt").string();
    const std::string raw = (dir / "capture.raw").string();
    const std::string command = std::string("LF_TEST=1 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=") + raw + " "
        + LF_SERENDER + " --device " + script;
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string bytes = TestSupport::ReadWholeFile(raw);
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    const std::vector<float> left = TestSupport::Channel(samples, 2, 0);
    size_t first = 0;
    while (first < left.size() && left[first] == 0.0f)
        ++first;
    ASSERT_LT(first + 1024 + 16384, left.size());
    EXPECT_NEAR(TestSupport::PeakFrequency(
                    std::vector<float>(left.begin() + first + 1024, left.begin() + first + 1024 + 16384), 48000.0),
        1000.0, 0.5);
    float peak = 0.0f;
    for (float x : left)
        peak = std::max(peak, std::abs(x));
    EXPECT_NEAR(peak * 32768.0, 0.5 * std::sqrt(0.5) * DbToLinear(0.0f) * 32767.0, 1.0);
}

TEST(SeRender, SaysSoWhenNoSoundDeviceCanBeOpened)
{
    TestSupport::TempDir dir;
    const std::string script = WriteToneBanks(dir.Path());
    const std::string errors = (dir / "errors.txt").string();
    const std::string command =
        std::string("LF_TEST=1 SDL_AUDIODRIVER=none-such ") + LF_SERENDER + " --device " + script + " 2> " + errors;
    EXPECT_NE(std::system(command.c_str()), 0);
    EXPECT_NE(TestSupport::ReadWholeFile(errors).find("SeRender: no sound device could be opened"), std::string::npos);
}

TEST(SeToneBank, ReportsAFolderItCannotWrite)
{
    TestSupport::TempDir dir;
    std::ofstream(dir / "file") << "a file, not a folder";
    const std::string errors = (dir / "errors.txt").string();
    const std::string command = std::string(LF_SETONEBANK) + " " + (dir / "file" / "tone").string() + " 2> " + errors;
    EXPECT_NE(std::system(command.c_str()), 0);
    EXPECT_NE(
        TestSupport::ReadWholeFile(errors).find("SeToneBank: cannot write the tone bank into"), std::string::npos);
}

// The frames of the log's lines of that event.
std::vector<long> FramesOf(const std::string& log, const std::string& event)
{
    std::vector<long> frames;
    for (const std::string& line : Lines(log, "\"event\":\"" + event + "\""))
        frames.push_back(Field(line, "frames"));
    return frames;
}

TEST(SeRender, PlaysTheMusicToneBankWithItsStingerAndSwitchAndLogsTheMusicsBeats)
{
    // A B from the post, S over A at its third beat, then the mood turns C on at the bar at 8 s.
    TestSupport::TempDir dir;
    ASSERT_EQ(
        std::system((std::string(LF_SETONEBANK) + " --music " + dir.Path().string() + " > /dev/null").c_str()), 0);
    const std::string log = (dir / "music.log").string();
    const std::string out = (dir / "music.wav").string();
    const std::string command = std::string("LF_TEST=1 ") + LF_SERENDER + " --out " + out + " --log " + log + " "
        + (dir / "music.txt").string();
    ASSERT_EQ(std::system(command.c_str()), 0);
    const RenderedWav wav = RenderedWav::Read(out);
    ASSERT_GT(wav.Frames(), 11u * 48000u);
    const struct
    {
        double second;
        double frequency;
    } tones[] = {{1.0, MusicToneBank::FrequencyA}, {5.0, MusicToneBank::FrequencyB}, {9.0, MusicToneBank::FrequencyC}};
    for (const auto& tone : tones)
    {
        const auto at = static_cast<size_t>(tone.second * 48000);
        EXPECT_NEAR(TestSupport::PeakFrequency(wav.Channel(0, at, 32768), 48000.0), tone.frequency, 1.0) << tone.second;
    }

    // Each line in the buffer holding it: bars every 2 s, beats every 500 ms.
    const std::vector<long> bars = FramesOf(log, "music-bar");
    ASSERT_EQ(bars.size(), 6u);
    for (size_t i = 0; i < bars.size(); ++i)
        EXPECT_EQ(bars[i], static_cast<long>(i * 96000 / 1024 * 1024)) << i;
    EXPECT_EQ(FramesOf(log, "music-beat").size(), 24u);
    EXPECT_EQ(FramesOf(log, "music-sync-point"), (std::vector<long>{0, 384000 / 1024 * 1024}))
        << "the entry from silence and the turn to C";
    EXPECT_EQ(FramesOf(log, "music-entry").size(), 3u);
    // The named user cue of A, B and C, each a bar after its entry.
    const std::vector<std::string> cues = Lines(log, "\"music-cue\"");
    const long cueFrames[] = {96000 / 1024 * 1024, 288000 / 1024 * 1024, 480000 / 1024 * 1024};
    ASSERT_EQ(cues.size(), std::size(cueFrames));
    for (size_t i = 0; i < cues.size(); ++i)
    {
        EXPECT_EQ(Field(cues[i], "frames"), cueFrames[i]) << i;
        EXPECT_EQ(Field(cues[i], "cue"), static_cast<long>(MusicToneBank::SecondBarCue)) << i;
        EXPECT_NE(cues[i].find("\"name\":\"second bar\""), std::string::npos) << cues[i];
    }
    // S sounds from A's beat at 2.5 s, after the trigger at 100 buffers.
    std::vector<long> stinger;
    for (const std::string& line : Lines(log, "\"voice-start\""))
        if (Field(line, "sound") == 0x604)
            stinger.push_back(Field(line, "frames"));
    EXPECT_EQ(stinger, (std::vector<long>{120000 / 1024 * 1024}));
}

TEST(SeRender, PlaysTheMusicToneBankOnTheDeviceTonesInOrderBarsTwoSecondsApart)
{
    TestSupport::TempDir dir;
    ASSERT_EQ(
        std::system((std::string(LF_SETONEBANK) + " --music " + dir.Path().string() + " > /dev/null").c_str()), 0);
    const std::string raw = (dir / "capture.raw").string();
    const std::string command = std::string("LF_TEST=1 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=") + raw + " "
        + LF_SERENDER + " --device " + (dir / "music.txt").string() + " 2> /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string bytes = TestSupport::ReadWholeFile(raw);
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    // A device starved by a busy machine plays silence between buffers: it is left out, so that
    // what is measured is the music's own time.
    std::vector<float> left;
    const std::vector<float> captured = TestSupport::Channel(samples, 2, 0);
    for (size_t i = 0; i < captured.size();)
    {
        size_t run = 0;
        while (i + run < captured.size() && captured[i + run] == 0.0f)
            ++run;
        if (run < 256)
            left.insert(left.end(), captured.begin() + i, captured.begin() + i + std::max<size_t>(run, 1));
        i += std::max<size_t>(run, 1);
    }
    ASSERT_LT(size_t{9 * 48000}, left.size());
    constexpr size_t Window = 2048;
    auto pitchAt = [&](size_t at)
    { return TestSupport::PeakFrequency(std::vector<float>(left.begin() + at, left.begin() + at + Window), 48000.0); };
    // Where, from 500 ms before a segment's expected start, its tone first fills a window.
    auto startOf = [&](size_t expected, double frequency, double before)
    {
        for (size_t at = expected - 24000; at + Window < left.size(); at += 240)
            if (std::abs(pitchAt(at) - frequency) < std::abs(pitchAt(at) - before))
                return at;
        return left.size();
    };
    EXPECT_NEAR(pitchAt(48000), MusicToneBank::FrequencyA, 12.0);
    const size_t b = startOf(192000, MusicToneBank::FrequencyB, MusicToneBank::FrequencyA);
    const size_t c = startOf(384000, MusicToneBank::FrequencyC, MusicToneBank::FrequencyB);
    // Two bars of 2 s each, within 50 ms.
    EXPECT_NEAR(static_cast<double>(b), 192000.0, 2400.0);
    EXPECT_NEAR(static_cast<double>(c - b), 192000.0, 2400.0);
}

#endif
