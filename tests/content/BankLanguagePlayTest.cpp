// Music written in the bank description language, built by BankBuilder and played by SeRender as
// the game's audio thread plays it: the playlist moves on at each segment's exit, a trigger's
// stinger lands on a beat, a change of state moves to the other child at the next bar.
#include "AudioAnalysis.h"
#include "RenderedWav.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <regex>

namespace BankLanguagePlayCases {

// The frames of the log's lines of one event kind (and name, when given).
std::vector<long> FramesOf(const std::string& log, const std::string& event, const std::string& name = "")
{
    std::vector<long> frames;
    const std::regex line("\"event\":\"" + event + "\"[^\n]*?"
        + (name.empty() ? "" : "\"name\":\"" + name + "\"[^\n]*?") + "\"frames\":([0-9]+)");
    for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it)
        frames.push_back(std::stol((*it)[1]));
    return frames;
}

// How far a frame lies from the nearest multiple of a period: the log reports each event in the
// 1024-frame buffer it falls in.
long OffGrid(long frame, long period)
{
    const long rest = frame % period;
    return std::min(rest, period - rest);
}

constexpr long Buffer = 1024;

TEST(BankLanguagePlay, MusicMovesAtItsRulesSyncPointsAndStingersLandOnBeats)
{
    TestSupport::TempDir dir;
    TestSupport::WriteWholeFile(dir / "Init.bank",
        "bank Init\nbus Master\nbus Music parent Master\n"
        "stategroup Mood Calm Tense\n");
    // 120 bpm in 4/4: a beat is 24000 frames, a bar 96000; each segment two bars.
    TestSupport::WriteWholeFile(dir / "Score.bank",
        "bank Score\n"
        "media low_wave pcm synth 4 sine 220\n"
        "media high_wave pcm synth 4 sine 440\n"
        "media sting_wave pcm synth 0.25 sine 1760\n"
        "segment Calm_A tempo 120\n"
        "cue Half 2000\n"
        "track Calm_A_Track\n"
        "clip low_wave\n"
        "segment Calm_B tempo 120\n"
        "track Calm_B_Track\n"
        "clip high_wave\n"
        "segment Tense tempo 120\n"
        "track Tense_Track\n"
        "clip high_wave length 2000\n"
        "segment Sting bus Music\n"
        "track Sting_Track\n"
        "clip sting_wave\n"
        "playlist Calm_List loop\n"
        "item Calm_A\n"
        "item Calm_B\n"
        "musicswitch Score_Music state Mood default Calm bus Music\n"
        "case Calm Calm_List\n"
        "case Tense Tense\n"
        "rule any any sync bar\n"
        "stinger Hit Sting sync beat\n"
        "event Play_score play Score_Music\n");
    const std::string out = (dir / "out").string();
    for (const std::string& arguments : {(dir / "Init.bank").string() + " " + out,
             (dir / "Score.bank").string() + " " + out + " --refer " + (dir / "Init.bank").string()}) {
        const ContentTest::ToolResult built =
            ContentTest::RunTool(std::string(LF_BANK_BUILDER) + " " + arguments, dir.Path());
        ASSERT_EQ(built.exitCode, 0) << built.errors;
    }
    TestSupport::WriteWholeFile(dir / "script.txt",
        "bank " + (dir / "out/Init.bnk").string() + "\nbank " + (dir / "out/Score.bnk").string()
            + "\nstate Mood Calm\npost Play_score\nrender 420\ntrigger Hit\nrender 20\nstate Mood Tense\nrender 200\n");
    const ContentTest::ToolResult played =
        ContentTest::RunTool(std::string(LF_SERENDER) + " --out " + (dir / "mix.wav").string() + " --log "
                + (dir / "log.json").string() + " " + (dir / "script.txt").string() + " >/dev/null",
            dir.Path());
    ASSERT_EQ(played.exitCode, 0) << played.errors;
    const std::string log = TestSupport::ReadWholeFile(dir / "log.json");

    // The playlist: A, B, A, ... each two bars long, so each entry is an exit; A's user cue at its
    // first bar's end.
    const std::vector<long> entries = FramesOf(log, "music-entry");
    ASSERT_GE(entries.size(), 4u) << log;
    EXPECT_NEAR(entries[1] - entries[0], 192000, Buffer);
    EXPECT_NEAR(entries[2] - entries[1], 192000, Buffer);
    const std::vector<long> half = FramesOf(log, "music-cue", "Half");
    ASSERT_FALSE(half.empty()) << log;
    EXPECT_NEAR(half[0] - entries[0], 96000, Buffer);

    // The stinger's voice starts on a beat after the trigger; the change of state at the next bar.
    const long trigger = 420 * 1024;
    const std::vector<long> starts = FramesOf(log, "voice-start");
    const auto sting = std::find_if(starts.begin(), starts.end(), [&](long frame) { return frame >= trigger; });
    ASSERT_NE(sting, starts.end()) << log;
    EXPECT_LE(OffGrid(*sting - entries[0], 24000), Buffer) << *sting;
    EXPECT_LT(*sting - trigger, 24000 + Buffer);
    const long change = 440 * 1024;
    const auto tense = std::find_if(entries.begin(), entries.end(), [&](long frame) { return frame >= change; });
    ASSERT_NE(tense, entries.end()) << log;
    EXPECT_LE(OffGrid(*tense - entries[0], 96000), Buffer) << *tense;
    EXPECT_LT(*tense - change, 96000 + Buffer);

    // And it is heard.
    const RenderedWav mix = RenderedWav::Read((dir / "mix.wav").string());
    ASSERT_GT(mix.channels, 0u);
    const std::vector<float> left = mix.Channel(0);
    ASSERT_GT(left.size(), 3u * 48000u);
    EXPECT_GT(TestSupport::RmsDb(std::vector<float>(left.begin() + 48000, left.begin() + 3 * 48000)), -30.0);
}

}
