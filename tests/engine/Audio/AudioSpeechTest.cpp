// What the game says: an event name that is a dialogue event's, with or without the values of its
// argument, plays the line the values choose, one line after another on each game object.
#include "AudioTestSupport.h"

#include "Audio/AudioObject.h"
#include "GameObject/GameObject.h"

#include <iterator>
#include <string>
#include <vector>

using namespace Orlavane;

namespace {

// "Say" has a line of its own pitch for "Name" and "Greeting" and one for any other value; each
// lasts a quarter of a second. "Jump" is an event.
std::vector<SE::Tools::GameTone> SpeechTones()
{
    return {{.event = "Say", .frequency = 600.0, .seconds = 0.25, .lineFor = "Name"},
        {.event = "Say", .frequency = 900.0, .seconds = 0.25, .lineFor = "Greeting"},
        {.event = "Say", .frequency = 300.0, .seconds = 0.25, .lineFor = "*"},
        {.event = "Jump", .frequency = 1500.0, .seconds = 0.25}};
}

}

class AudioSpeechTest : public AudioTest {
protected:
    AudioSpeechTest() { SE::Tools::GameToneBanks::Write(AudioDir(), SpeechTones()); }
};

// Each text is said after the line before has ended: the pitch heard shows the line it chose.
TEST_F(AudioSpeechTest, TheValueGivenChoosesTheLine)
{
    const struct {
        const char* text;
        double pitch;
    } cases[] = {
        {"Say(Name)", 600.0},
        {"Say(Greeting)", 900.0},
        // Any other value, none, or any, falls to the line for any value.
        {"Say(Farewell)", 300.0},
        {"Say", 300.0},
        {"Say(*)", 300.0},
        {"Say( Greeting )", 900.0},
        {"SAY(greeting)", 900.0},
        {"Say()", 300.0},
    };
    constexpr int Spacing = 20; // buffers between the texts, past a line's quarter second
    StartAudio();
    for (const auto& c : cases) {
        SendGlobal("AudioEvent", String::FromCString(c.text));
        ASSERT_TRUE(Frames(Spacing));
    }
    EXPECT_EQ(Reports(), "");
    const RenderedWav mix = StopAndReadMix();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].text);
        const std::size_t from = i * Spacing * FrameLength + 2 * FrameLength;
        EXPECT_NEAR(mix.Pitch(0, from, from + 8192), cases[i].pitch, 5.0);
    }
}

// Lines asked for in one frame are said one after the other on the object's sequence, not over
// each other; an event asked for meanwhile plays at once.
TEST_F(AudioSpeechTest, LinesFollowOneAnother)
{
    StartAudio();
    SendGlobal("AudioEvent", String::FromLiteral("Say(Name)"));
    SendGlobal("AudioEvent", String::FromLiteral("Say(Greeting)"));
    ASSERT_TRUE(Frames(40));
    SendGlobal("AudioEvent", String::FromLiteral("Say(Name)"));
    ASSERT_TRUE(Frames(40));
    EXPECT_EQ(Reports(), "");
    const RenderedWav mix = StopAndReadMix();
    const std::size_t first = mix.FirstSound();
    ASSERT_LT(first, 2 * FrameLength);
    const std::size_t line = 12000; // a quarter second
    EXPECT_NEAR(mix.Pitch(0, first + 1024, first + 1024 + 8192), 600.0, 5.0);
    EXPECT_NEAR(mix.Pitch(0, first + line + 1024, first + line + 1024 + 8192), 900.0, 5.0);
    // The sequence waited for its next line, and says it as it comes.
    const std::size_t third = 40 * FrameLength;
    EXPECT_NEAR(mix.Pitch(0, third + 2048, third + 2048 + 8192), 600.0, 5.0);
}

// A speaking object says its lines on its own sequence, and going while it speaks ends them.
TEST_F(AudioSpeechTest, AnObjectSaysItsLinesAndTheyEndWithIt)
{
    WritePrototype("Speaker", "    Transform = { },\n    AudioObject = { automaticEvents = [ \"Say(Greeting)\", ], },");
    StartAudio();
    ASSERT_TRUE(Frames(1));
    GameObject* speaker = Create("Speaker", Find("MainSpace"), "Speaker");
    ASSERT_NE(speaker, nullptr);
    ASSERT_TRUE(Frames(4));
    m_engine->GetObjectManager()->Destroy(speaker->GetHandle());
    m_engine->GetObjectManager()->Update();
    ASSERT_TRUE(Frames(20));
    EXPECT_EQ(Reports(), "");
    const RenderedWav mix = StopAndReadMix();
    const std::size_t first = mix.FirstSound();
    ASSERT_LT(first, 8 * FrameLength);
    EXPECT_NEAR(mix.Pitch(0, first, first + 4096), 900.0, 10.0);
    // The line is a quarter second long (about 12 buffers); its object went after four.
    EXPECT_LT(mix.Level(0, first + 8 * FrameLength, first + 16 * FrameLength), -80.0)
        << "the line went on after its object";
}

// Names that say nothing: no such dialogue event, the wrong number of values, broken brackets.
// Each is reported once, as a name no bank has, and nothing plays.
TEST_F(AudioSpeechTest, WhatCannotBeSaidIsReported)
{
    StartAudio();
    const char* const texts[] = {"Whisper(Name)", "Say(Name, Greeting)", "Say(Name", "Say)Name(", "(Name)", "Say(,)",
        "Jump(Name)", "Say(Name)(Name)", "Say(Na me)", "Sa-y(Name)"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        m_errors.Clear();
        SendGlobal("AudioEvent", String::FromCString(text));
        SendGlobal("AudioEvent", String::FromCString(text));
        EXPECT_EQ(m_errors.Count(), 1u) << Reports();
    }
    ASSERT_TRUE(Frames(30));
    const RenderedWav mix = StopAndReadMix();
    EXPECT_EQ(mix.FirstSound(), mix.Frames());
}
