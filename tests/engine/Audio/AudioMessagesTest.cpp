// The four global messages and the events sent to an object that makes sound.
#include "AudioTestSupport.h"

#include "Audio/AudioObject.h"
#include "Api/SeApiMessage.h"
#include "Base/SeGlobalLock.h"
#include "Events/CSeEventObject.h"
#include "GameObject/GameObject.h"
#include "Objects/CSeRegisteredObj.h"
#include "Objects/CSeRegistryMgr.h"
#include "Sync/CSeRTPCMgr.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

using namespace Orlavane;

namespace {

constexpr std::size_t Second = 48000;

// The global value of a game parameter as the audio thread has it; NaN when it has none.
float GlobalParameter(const char* name)
{
    std::lock_guard<SE::CSeLock> global(SE::SeGlobalLock());
    SE::SeReal32 value = 0.0f;
    bool objectSpecific = false;
    return g_pRTPCMgr->GetRTPCValue(SE::SoundEngine::GetIDFromString(name), nullptr, value, objectSpecific)
        ? value
        : std::numeric_limits<float>::quiet_NaN();
}

// The events and positions queued for the audio thread's next frame, as "post <event> on <object>"
// and "position of <object>".
std::vector<std::string> QueuedCalls()
{
    std::vector<std::string> calls;
    SE::g_pEventMgr->ForEachQueuedMessage([&](const SE::SeApiMessage& message) {
        if (message.type == SE::SeApiMsg_PostEvent) {
            const auto& post = reinterpret_cast<const SE::SeApiMsgPostEvent&>(message);
            calls.push_back("post " + std::to_string(post.event->ID()) + " on " + std::to_string(post.gameObj));
        } else if (message.type == SE::SeApiMsg_SetPosition) {
            const auto& position = reinterpret_cast<const SE::SeApiMsgSetPosition&>(message);
            calls.push_back("position of " + std::to_string(position.gameObj));
        }
    });
    return calls;
}

bool IsRegistered(SE::SeGameObjectID id)
{
    std::lock_guard<SE::CSeLock> global(SE::SeGlobalLock());
    SE::CSeRegisteredObj* object = g_pRegistryMgr->GetObjAndAddref(id);
    if (object)
        object->Release();
    return object != nullptr;
}

}

class AudioMessagesTest : public AudioTest {
protected:
    AudioMessagesTest() { SE::Tools::GameToneBanks::Write(AudioDir(), DefaultToneEvents()); }

    // Starts the audio system and, a frame later, makes a "Speaker" whose AudioObject has members;
    // null when the frame or the object fails.
    GameObject* StartWithSpeaker(const std::string& members)
    {
        WritePrototype("Speaker", "    Transform = { },\n    AudioObject = { " + members + "},");
        StartAudio();
        if (!Frames(1)) {
            ADD_FAILURE() << "the first frame failed";
            return nullptr;
        }
        return Create("Speaker", Find("MainSpace"), "Speaker");
    }
};

// Each form of the event message plays its event: one after another, each tone in its own second.
TEST_F(AudioMessagesTest, EveryFormOfTheEventMessagePlaysItsTone)
{
    StartAudio();
    String goal = String::FromLiteral("Play_goal");
    StringRange music("BeginMusic");
    String jump = String::FromLiteral("Jump");
    SendGlobal("AudioEvent", goal);
    ASSERT_TRUE(Frames(50));
    SendGlobal("AudioEvent", music);
    ASSERT_TRUE(Frames(50));
    GetMessager(m_engine.get())->Send(StringRange("AudioEventStr"), jump);
    ASSERT_TRUE(Frames(50));
    EXPECT_EQ(Reports(), "");

    const RenderedWav mix = StopAndReadMix();
    ASSERT_EQ(mix.channels, 2u);
    const std::size_t frame = FrameLength;
    EXPECT_NEAR(mix.Pitch(0, 4 * frame, 4 * frame + 16384), 1000.0, 5.0);
    EXPECT_NEAR(mix.Pitch(0, 54 * frame, 54 * frame + 16384), 500.0, 5.0);
    EXPECT_NEAR(mix.Pitch(1, 104 * frame, 104 * frame + 16384), 1500.0, 5.0);
    EXPECT_LT(mix.FirstSound(), 2 * frame);
}

TEST_F(AudioMessagesTest, AParameterReachesEveryObjectAtOnce)
{
    StartAudio();
    SendGlobal("AudioParam", String::FromLiteral("VolumeSetting"), 50.0f);
    ASSERT_TRUE(Frames(1));
    EXPECT_EQ(GlobalParameter("VolumeSetting"), 50.0f);
    SendGlobal("AudioParamJS", String::FromLiteral("MasterVolume"), 25.0);
    ASSERT_TRUE(Frames(1));
    EXPECT_EQ(GlobalParameter("MasterVolume"), 25.0f);
    EXPECT_EQ(Reports(), "");
}

// Names and values from level data and pages: unknown names, empty and huge names, values that are
// no number. Each bad name is reported once; nothing reaches the voices.
TEST_F(AudioMessagesTest, BadNamesAndValuesAreReportedOncePerName)
{
    StartAudio();
    String unknown = String::FromLiteral("NoSuchEvent");
    for (int i = 0; i < 100; ++i)
        SendGlobal("AudioEvent", unknown);
    EXPECT_EQ(m_errors.Count(), 1u) << Reports();
    EXPECT_TRUE(m_errors.Contains("NoSuchEvent"));

    m_errors.Clear();
    const std::string huge(10000, 'x');
    for (const std::string& name : {std::string(), huge, std::string("\xff\xfe\x80")}) {
        String text = String::FromCString(name.c_str());
        SendGlobal("AudioEvent", text);
        SendGlobal("AudioEventStr", text);
    }
    EXPECT_EQ(m_errors.Count(), 3u) << Reports();

    m_errors.Clear();
    String volume = String::FromLiteral("VolumeSetting");
    SendGlobal("AudioParam", volume, 30.0f);
    for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300}) {
        SendGlobal("AudioParam", volume, bad);
        SendGlobal("AudioParamJS", volume, bad);
    }
    ASSERT_TRUE(Frames(1));
    EXPECT_EQ(m_errors.Count(), 1u) << Reports();
    EXPECT_EQ(GlobalParameter("VolumeSetting"), 30.0f);
}

// The object posts its automatic event when it starts and the events it is sent on its own game
// object, which the sound engine stops when the object goes.
TEST_F(AudioMessagesTest, AnObjectThatMakesSoundPostsOnItsOwnId)
{
    WritePrototype("Speaker", "    Transform = { },\n    AudioObject = { automaticEvents = [ Play_goal ] },");
    StartAudio();
    GameObject* speaker = Create("Speaker", Find("MainSpace"), "Speaker");
    ASSERT_NE(speaker, nullptr);
    const SE::SeGameObjectID id = speaker->Get<AudioObject>()->SoundObjectId();
    ASSERT_TRUE(Frames(50));
    EXPECT_TRUE(IsRegistered(id));
    EXPECT_EQ(GetAudio().GetObjects().Size(), 1u);
    String jump = String::FromLiteral("Jump");
    GetMessager(speaker)->Send(StringRange("AudioEvent"), jump);
    ASSERT_TRUE(Frames(20));

    m_engine->GetObjectManager()->Destroy(speaker->GetHandle());
    m_engine->GetObjectManager()->Update();
    ASSERT_TRUE(Frames(30));
    EXPECT_FALSE(IsRegistered(id));
    EXPECT_EQ(GetAudio().GetObjects().Size(), 0u);
    EXPECT_EQ(Reports(), "");

    const RenderedWav mix = StopAndReadMix();
    const std::size_t frame = FrameLength;
    EXPECT_NEAR(mix.Pitch(0, 2 * frame, 2 * frame + 16384), 1000.0, 5.0);
    EXPECT_NEAR(mix.Pitch(0, 52 * frame, 52 * frame + 16384), 1500.0, 5.0);
    // Stopped with its object, long before its second is over.
    EXPECT_LT(mix.Level(0, 80 * frame, 100 * frame), -80.0);
}

// A timeline of the main space posts its event in the frame its clock passes the entry: a second
// is 46.875 buffers and a clock's first step is 0, so the 48th frame posts it.
TEST_F(AudioMessagesTest, AMainSpaceTimelinePostsInTheFrameItFires)
{
    WriteSystems("Gameplay, Audio");
    WriteSystem("Gameplay", "");
    WritePrototype("MainSpace",
        "    ObjectSpace = { },\n    TimeSpace = { },\n    AnalyticsSpace = { },\n"
        "    Timeline = { playByDefault = true, triggers = [ { time = 1, triggers = [ "
        "\"AudioEvent(Play_goal)\" ], }, ], },");
    StartAudio();
    ASSERT_TRUE(Frames(70));
    EXPECT_EQ(Reports(), "");

    const RenderedWav mix = StopAndReadMix();
    const std::size_t start = mix.FirstSound();
    EXPECT_GE(start, 47 * FrameLength);
    EXPECT_LT(start, 48 * FrameLength);
    EXPECT_NEAR(mix.Pitch(0, start + 256, start + 256 + 16384), 1000.0, 5.0);
}

// The automatic events are posted in their order on the owner's id as it starts; its first position
// is left to the next frame.
TEST_F(AudioMessagesTest, AutomaticEventsArePostedInOrderBeforeTheFirstPosition)
{
    GameObject* speaker = StartWithSpeaker("automaticEvents = [ Jump, Play_goal ] ");
    ASSERT_NE(speaker, nullptr);
    const std::string on = " on " + std::to_string(speaker->Get<AudioObject>()->SoundObjectId());
    const std::string jump = std::to_string(SE::SoundEngine::GetIDFromString("Jump"));
    const std::string goal = std::to_string(SE::SoundEngine::GetIDFromString("Play_goal"));
    EXPECT_EQ(QueuedCalls(), (std::vector<std::string>{"post " + jump + on, "post " + goal + on}));
    EXPECT_EQ(Reports(), "");
}

// Every form of the event message, on the engine and on an object, posts the event its text names
// up to the first zero, case folded, whether the name comes as a String or a StringRange.
TEST_F(AudioMessagesTest, EveryFormPostsTheEventItsTextNames)
{
    GameObject* speaker = StartWithSpeaker("");
    ASSERT_NE(speaker, nullptr);
    const std::string global = " on " + std::to_string(Audio::GlobalObject);
    const std::string own = " on " + std::to_string(speaker->Get<AudioObject>()->SoundObjectId());
    ASSERT_TRUE(Frames(1));

    const std::string tail("Jump\0tail", 9);
    const struct {
        std::string text;
        const char* named;
    } names[] = {{"Play_goal", "Play_goal"}, {"JUMP", "Jump"}, {tail, "Jump"}, {"BeginMusic", "BeginMusic"}};
    for (const auto& name : names) {
        SCOPED_TRACE(name.named);
        const StringRange range{std::string_view(name.text)};
        String text = String::FromRange(range);
        SendGlobal("AudioEvent", text);
        SendGlobal("AudioEvent", range);
        SendGlobal("AudioEventStr", text);
        GetMessager(speaker)->Send(StringRange("AudioEvent"), text);
        GetMessager(speaker)->Send(StringRange("AudioEvent"), range);
        GetMessager(speaker)->Send(StringRange("AudioEventStr"), text);
        const std::string post = "post " + std::to_string(SE::SoundEngine::GetIDFromString(name.named));
        EXPECT_EQ(QueuedCalls(),
            (std::vector<std::string>{
                post + global, post + global, post + global, post + own, post + own, post + own}));
        ASSERT_TRUE(Frames(1));
    }
    EXPECT_EQ(Reports(), "");
}

// Names from every source, posted again and again in changing orders: the loaded events under
// other cases, with text after a zero and as separate copies of one text, among hundreds of unknown
// names that come and go. Each post queues the event its text names, or, for an unknown name,
// nothing and one report the first time.
TEST_F(AudioMessagesTest, EachPostFindsTheEventItsNameHashesToAmongManyNames)
{
    StartAudio();
    ASSERT_TRUE(Frames(1));
    struct Name {
        String text;
        const char* named;
    };
    std::vector<Name> names;
    for (const char* loaded : {"Play_goal", "BeginMusic", "Jump", "Spatial"}) {
        std::string lower = loaded;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const std::string& text : {std::string(loaded), lower, std::string(loaded) + std::string("\0a", 2),
                 std::string(loaded) + std::string("\0b", 2)}) {
            names.push_back({String::FromRange(StringRange{std::string_view(text)}), loaded});
            names.push_back({String::FromRange(StringRange{std::string_view(text)}), loaded});
        }
    }
    for (int i = 0; i < 300; ++i)
        names.push_back({String::FromCString(("Unknown" + std::to_string(i)).c_str()), nullptr});

    const std::string global = " on " + std::to_string(Audio::GlobalObject);
    for (int pass = 0; pass < 3; ++pass) {
        SCOPED_TRACE("pass " + std::to_string(pass));
        std::vector<std::string> expected;
        for (std::size_t i = 0; i < names.size(); ++i) {
            // Forward, backward, then every seventh in turn.
            const std::size_t at = pass == 0 ? i : pass == 1 ? names.size() - 1 - i : i * 7 % names.size();
            String name = names[at].text;
            SendGlobal("AudioEvent", name);
            if (names[at].named)
                expected.push_back(
                    "post " + std::to_string(SE::SoundEngine::GetIDFromString(names[at].named)) + global);
        }
        EXPECT_EQ(QueuedCalls(), expected);
        ASSERT_TRUE(Frames(1));
        EXPECT_EQ(m_errors.Count(), 300u);
    }
    EXPECT_TRUE(m_errors.Contains("\"Unknown0\""));
    EXPECT_TRUE(m_errors.Contains("\"Unknown299\""));
}

// "AudioEvent" without its name, on the engine and on an object: the handler reports the missing
// argument each time and posts the empty name, which is reported once.
TEST_F(AudioMessagesTest, AnEventMessageWithoutItsNameIsReported)
{
    WritePrototype("Speaker", "    Transform = { },\n    AudioObject = { },");
    StartAudio();
    GameObject* speaker = Create("Speaker", Find("MainSpace"), "Speaker");
    ASSERT_NE(speaker, nullptr);
    ASSERT_TRUE(Frames(1));
    GetMessager(m_engine.get())->Send(StringRange("AudioEvent"));
    GetMessager(speaker)->Send(StringRange("AudioEvent"));
    EXPECT_TRUE(QueuedCalls().empty());
    EXPECT_EQ(m_errors.Count(), 3u) << Reports();
    EXPECT_EQ(m_errors.Count("Expected 2 arguments"), 2u) << Reports();
    EXPECT_EQ(m_errors.Count("the event \"\""), 1u) << Reports();
}
