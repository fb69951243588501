#include "EngineTestSupport.h"

#include "Api/CSeApiMessageExecutor.h"
#include "Api/CSeChunkRing.h"
#include "Api/CSeEventManager.h"
#include "Api/SeApiMessage.h"
#include "Api/SoundEngine.h"
#include "Banks/CSeBankManager.h"
#include "Banks/CSeLoadedBank.h"
#include "Base/CSeObjectIndex.h"
#include "Base/SeGlobalLock.h"
#include "Events/CSeEventObject.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <future>
#include <thread>
#include <vector>

using namespace SE;

namespace
{
// A copy of one queued message.
struct Captured
{
    std::vector<SeUInt8> bytes;

    SeUInt16 Type() const { return As<SeApiMessage>().type; }
    SeUInt16 Size() const { return As<SeApiMessage>().size; }
    template <class T>
    const T& As() const
    {
        return *reinterpret_cast<const T*>(bytes.data());
    }
};

std::vector<Captured> Queued()
{
    std::vector<Captured> queued;
    g_pEventMgr->ForEachQueuedMessage(
        [&](const SeApiMessage& message)
        {
            const auto* first = reinterpret_cast<const SeUInt8*>(&message);
            // 8-byte aligned storage, like the ring's.
            Captured captured;
            captured.bytes.reserve(message.size + 8);
            captured.bytes.assign(first, first + message.size);
            queued.push_back(std::move(captured));
        });
    return queued;
}

SeSoundPosition Position(float base)
{
    return SeSoundPosition{{base, base + 1, base + 2}, {base + 3, base + 4, base + 5}};
}

bool SamePosition(const SeSoundPosition& a, const SeSoundPosition& b)
{
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}

class EventManagerTest : public EngineTest
{
protected:
    void Start(SeUInt32 commandQueueSize = 256 * 1024)
    {
        SeInitSettings settings = Settings(commandQueueSize);
        ASSERT_EQ(SoundEngine::Init(&settings, nullptr), SE_Success);
        ASSERT_EQ(SoundEngine::RegisterGlobalCallback(FrameWatch::Extension), SE_Success);
    }
};
} // namespace

TEST_F(EventManagerTest, EveryQueuedCallIsWrittenInOrderWithItsFields)
{
    Start();
    const SeListenerPosition listener{{0, 0, 1}, {0, 1, 0}, {7, 8, 9}};
    const SeSpeakerVolumes volumes{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
    const SeAuxSendValue sends[2] = {{11, 0.25f}, {12, 0.75f}};
    const SeSoundPosition positions[3] = {Position(1), Position(10), Position(100)};
    int token = 0;

    struct Call
    {
        std::function<SERESULT()> call;
        SeUInt16 type;
        std::function<void(const Captured&)> check;
    };
    const std::vector<Call> calls = {
        {[] { return SoundEngine::SetRTPCValue(101u, 0.5f, 7); }, SeApiMsg_SetRTPC,
            [](const Captured& m)
            {
                const auto& r = m.As<SeApiMsgSetRTPC>();
                EXPECT_EQ(r.rtpcId, 101u);
                EXPECT_EQ(r.value, 0.5f);
                EXPECT_EQ(r.gameObj, 7u);
            }},
        {[] {
             return SoundEngine::SetRTPCValue("Speed", 2.0f, SE_INVALID_GAME_OBJECT, 300, SeCurveInterpolation_Sine);
         },
            SeApiMsg_SetRTPCWithTransition,
            [](const Captured& m)
            {
                const auto& r = m.As<SeApiMsgSetRTPCWithTransition>();
                EXPECT_EQ(r.rtpcId, SoundEngine::GetIDFromString("speed"));
                EXPECT_EQ(r.value, 2.0f);
                EXPECT_EQ(r.gameObj, SE_INVALID_GAME_OBJECT);
                EXPECT_EQ(r.duration, 300);
                EXPECT_EQ(r.curve, 1u);
            }},
        {[] { return SoundEngine::ResetRTPCValue(102u, 8); }, SeApiMsg_ResetRTPC,
            [](const Captured& m)
            {
                const auto& r = m.As<SeApiMsgResetRTPC>();
                EXPECT_EQ(r.rtpcId, 102u);
                EXPECT_EQ(r.gameObj, 8u);
            }},
        {[] { return SoundEngine::ResetRTPCValue(u"Speed", 9, 50, SeCurveInterpolation_SCurve); },
            SeApiMsg_ResetRTPCWithTransition,
            [](const Captured& m)
            {
                const auto& r = m.As<SeApiMsgResetRTPCWithTransition>();
                EXPECT_EQ(r.rtpcId, SoundEngine::GetIDFromString("speed"));
                EXPECT_EQ(r.gameObj, 9u);
                EXPECT_EQ(r.duration, 50);
                EXPECT_EQ(r.curve, 5u);
            }},
        {[] { return SoundEngine::SetState("Level", "Dark"); }, SeApiMsg_SetState,
            [](const Captured& m)
            {
                const auto& r = m.As<SeApiMsgSetState>();
                EXPECT_EQ(r.stateGroupId, SoundEngine::GetIDFromString("level"));
                EXPECT_EQ(r.stateId, SoundEngine::GetIDFromString("dark"));
                EXPECT_EQ(r.immediate, 0);
                EXPECT_EQ(r.silent, 0);
            }},
        {[] { return SoundEngine::SetState(u"Level", u"None"); }, SeApiMsg_SetState,
            [](const Captured& m) { EXPECT_EQ(m.As<SeApiMsgSetState>().stateId, 0u); }},
        {[] { return SoundEngine::QueueSetState(5u, 6u, true, true); }, SeApiMsg_SetState,
            [](const Captured& m)
            {
                const auto& r = m.As<SeApiMsgSetState>();
                EXPECT_EQ(r.stateGroupId, 5u);
                EXPECT_EQ(r.stateId, 6u);
                EXPECT_EQ(r.immediate, 1);
                EXPECT_EQ(r.silent, 1);
            }},
        {[] { return SoundEngine::SetSwitch(21u, 22u, 23); }, SeApiMsg_SetSwitch,
            [](const Captured& m)
            {
                const auto& r = m.As<SeApiMsgSetSwitch>();
                EXPECT_EQ(r.gameObj, 23u);
                EXPECT_EQ(r.switchGroupId, 21u);
                EXPECT_EQ(r.switchId, 22u);
            }},
        {[] { return SoundEngine::PostTrigger("Hit", SE_INVALID_GAME_OBJECT); }, SeApiMsg_PostTrigger,
            [](const Captured& m)
            {
                const auto& r = m.As<SeApiMsgPostTrigger>();
                EXPECT_EQ(r.gameObj, SE_INVALID_GAME_OBJECT);
                EXPECT_EQ(r.triggerId, SoundEngine::GetIDFromString("hit"));
            }},
        {[] { return SoundEngine::RegisterGameObj(31, "ignored"); }, SeApiMsg_RegisterGameObj,
            [](const Captured& m)
            {
                const auto& r = m.As<SeApiMsgRegisterGameObj>();
                EXPECT_EQ(r.gameObj, 31u);
                EXPECT_EQ(r.zero, 0u);
            }},
        {[] { return SoundEngine::UnregisterAllGameObj(); }, SeApiMsg_UnregisterGameObj,
            [](const Captured& m) { EXPECT_EQ(m.As<SeApiMsgUnregisterGameObj>().gameObj, SE_INVALID_GAME_OBJECT); }},
        {[&] { return SoundEngine::SetPosition(32, positions[1], 3); }, SeApiMsg_SetPosition,
            [&](const Captured& m)
            {
                const auto& r = m.As<SeApiMsgSetPosition>();
                EXPECT_EQ(r.gameObj, 32u);
                EXPECT_TRUE(SamePosition(r.position, positions[1]));
                EXPECT_EQ(r.listenerIndex, 3u);
            }},
        {[] { return SoundEngine::SetActiveListeners(33, 0x81); }, SeApiMsg_SetActiveListeners,
            [](const Captured& m)
            {
                const auto& r = m.As<SeApiMsgSetActiveListeners>();
                EXPECT_EQ(r.gameObj, 33u);
                EXPECT_EQ(r.listenerMask, 0x81u);
            }},
        {[&] { return SoundEngine::SetListenerPosition(listener, 2); }, SeApiMsg_SetListenerPosition,
            [&](const Captured& m)
            {
                const auto& r = m.As<SeApiMsgSetListenerPosition>();
                EXPECT_EQ(r.listenerIndex, 2u);
                EXPECT_EQ(std::memcmp(&r.position, &listener, sizeof(listener)), 0);
            }},
        {[&] { return SoundEngine::SetListenerSpatialization(4, false, &volumes); }, SeApiMsg_SetListenerSpatialization,
            [&](const Captured& m)
            {
                const auto& r = m.As<SeApiMsgSetListenerSpatialization>();
                EXPECT_EQ(r.listenerIndex, 4u);
                EXPECT_EQ(r.spatialized, 0);
                EXPECT_EQ(r.volumesGiven, 1);
                EXPECT_EQ(std::memcmp(&r.volumes, &volumes, sizeof(volumes)), 0);
            }},
        {[] { return SoundEngine::SetListenerSpatialization(5, true); }, SeApiMsg_SetListenerSpatialization,
            [](const Captured& m)
            {
                const auto& r = m.As<SeApiMsgSetListenerSpatialization>();
                EXPECT_EQ(r.spatialized, 1);
                EXPECT_EQ(r.volumesGiven, 0);
            }},
        {[&] { return SoundEngine::SetGameObjectAuxSendValues(34, sends, 2); }, SeApiMsg_SetGameObjectAuxSendValues,
            [](const Captured& m)
            {
                const auto& r = m.As<SeApiMsgSetGameObjectAuxSendValues>();
                EXPECT_EQ(r.gameObj, 34u);
                EXPECT_EQ(r.count, 2u);
                EXPECT_EQ(r.values[0].auxBusId, 11u);
                EXPECT_EQ(r.values[1].controlValue, 0.75f);
            }},
        {[] { return SoundEngine::SetGameObjectOutputBusVolume(35, 0.125f); }, SeApiMsg_SetGameObjectOutputBusVolume,
            [](const Captured& m)
            {
                const auto& r = m.As<SeApiMsgSetGameObjectOutputBusVolume>();
                EXPECT_EQ(r.gameObj, 35u);
                EXPECT_EQ(r.volume, 0.125f);
            }},
        {[&] { return SoundEngine::SetAuxBusVolumes(36u, volumes); }, SeApiMsg_SetAuxBusVolumes,
            [&](const Captured& m)
            {
                const auto& r = m.As<SeApiMsgSetAuxBusVolumes>();
                EXPECT_EQ(r.auxBusId, 36u);
                EXPECT_EQ(r.volumes.lowFrequency, 0.6f);
            }},
        {[] { return SoundEngine::SetObjectObstructionAndOcclusion(37, 1, 0.25f, 0.5f); },
            SeApiMsg_SetObstructionAndOcclusion,
            [](const Captured& m)
            {
                const auto& r = m.As<SeApiMsgSetObstructionAndOcclusion>();
                EXPECT_EQ(r.gameObj, 37u);
                EXPECT_EQ(r.listenerIndex, 1u);
                EXPECT_EQ(r.obstruction, 0.25f);
                EXPECT_EQ(r.occlusion, 0.5f);
            }},
        {[] { return SoundEngine::StopAll(38); }, SeApiMsg_StopAll,
            [](const Captured& m) { EXPECT_EQ(m.As<SeApiMsgStopAll>().gameObj, 38u); }},
        {[] { return SoundEngine::SetListenerPipeline(6, true, false); }, SeApiMsg_SetListenerPipeline,
            [](const Captured& m)
            {
                const auto& r = m.As<SeApiMsgSetListenerPipeline>();
                EXPECT_EQ(r.listenerIndex, 6u);
                EXPECT_EQ(r.audioEnabled, 1);
                EXPECT_EQ(r.motionEnabled, 0);
            }},
        {[] { return MotionEngine::SetPlayerListener(1, 2); }, SeApiMsg_MotionPlayerListener,
            [](const Captured& m)
            {
                const auto& r = m.As<SeApiMsgMotionPlayerListener>();
                EXPECT_EQ(r.player, 1);
                EXPECT_EQ(r.listener, 2);
            }},
        {[&] { return MotionEngine::AddPlayerMotionDevice(3, 0x101, 0x202, &token); }, SeApiMsg_MotionPlayerDevice,
            [&](const Captured& m)
            {
                const auto& r = m.As<SeApiMsgMotionPlayerDevice>();
                EXPECT_EQ(r.player, 3);
                EXPECT_EQ(r.companyId, 0x101);
                EXPECT_EQ(r.deviceId, 0x202);
                EXPECT_EQ(r.initData, &token);
                EXPECT_EQ(r.add, 1);
            }},
        {[] { return MotionEngine::RemovePlayerMotionDevice(3, 0x101, 0x202); }, SeApiMsg_MotionPlayerDevice,
            [](const Captured& m)
            {
                const auto& r = m.As<SeApiMsgMotionPlayerDevice>();
                EXPECT_EQ(r.initData, nullptr);
                EXPECT_EQ(r.add, 0);
            }},
        {[] { return MotionEngine::SetPlayerVolume(2, -6.0f); }, SeApiMsg_MotionPlayerVolume,
            [](const Captured& m)
            {
                const auto& r = m.As<SeApiMsgMotionPlayerVolume>();
                EXPECT_EQ(r.volumeDb, -6.0f);
                EXPECT_EQ(r.player, 2u);
            }},
        {[] { return SoundEngine::StopPlayingID(41, 500, SeCurveInterpolation_Exp3); }, SeApiMsg_StopPlayingID,
            [](const Captured& m)
            {
                const auto& r = m.As<SeApiMsgStopPlayingID>();
                EXPECT_EQ(r.playingId, 41u);
                EXPECT_EQ(r.duration, 500);
                EXPECT_EQ(r.curve, 8u);
            }},
        {[] { return SoundEngine::SetAttenuationScalingFactor(42, 2.5f); }, SeApiMsg_SetAttenuationScalingFactor,
            [](const Captured& m)
            {
                const auto& r = m.As<SeApiMsgSetAttenuationScalingFactor>();
                EXPECT_EQ(r.gameObj, 42u);
                EXPECT_EQ(r.factor, 2.5f);
            }},
        {[&] { return SoundEngine::SetMultiplePositions(43, positions, 3, SoundEngine::MultiPositionType_Loudest); },
            SeApiMsg_SetMultiplePositions,
            [&](const Captured& m)
            {
                const auto& r = m.As<SeApiMsgSetMultiplePositions>();
                EXPECT_EQ(r.gameObj, 43u);
                EXPECT_EQ(r.count, 3);
                EXPECT_EQ(r.multiPositionType, 2u);
                EXPECT_EQ(m.Size(), sizeof(SeApiMsgSetMultiplePositions) + 3 * sizeof(SeSoundPosition));
                for (int i = 0; i < 3; ++i)
                    EXPECT_TRUE(SamePosition(r.Positions()[i], positions[i]));
            }},
        {[] { return SoundEngine::SetListenerScalingFactor(7, 0.5f); }, SeApiMsg_SetListenerScalingFactor,
            [](const Captured& m)
            {
                const auto& r = m.As<SeApiMsgSetListenerScalingFactor>();
                EXPECT_EQ(r.listenerIndex, 7u);
                EXPECT_EQ(r.factor, 0.5f);
            }},
        {[] { return SoundEngine::StopSourcePlugin(44, 45, 46); }, SeApiMsg_SourcePlugin,
            [](const Captured& m)
            {
                const auto& r = m.As<SeApiMsgSourcePlugin>();
                EXPECT_EQ(r.gameObj, SE_INVALID_GAME_OBJECT);
                EXPECT_EQ(r.playingId, 46u);
                EXPECT_EQ(r.pluginId, 44u);
                EXPECT_EQ(r.companyId, 45u);
                EXPECT_EQ(r.stop, 1u);
                EXPECT_EQ(r.externalSources, nullptr);
            }},
        {[] { return SoundEngine::SetBusEffect(51u, 2, 52u); }, SeApiMsg_SetEffect,
            [](const Captured& m)
            {
                const auto& r = m.As<SeApiMsgSetEffect>();
                EXPECT_EQ(r.nodeId, 51u);
                EXPECT_EQ(r.slot, 2u);
                EXPECT_EQ(r.effectId, 52u);
                EXPECT_EQ(r.nodeIsBus, 1u);
            }},
        {[] { return SoundEngine::SetActorMixerEffect(53u, 0, 54u); }, SeApiMsg_SetEffect,
            [](const Captured& m) { EXPECT_EQ(m.As<SeApiMsgSetEffect>().nodeIsBus, 0u); }},
        {[] { return SoundEngine::SetPanningRule(SePanningRule_Headphones); }, SeApiMsg_SetPanningRule,
            [](const Captured& m) { EXPECT_EQ(m.As<SeApiMsgSetPanningRule>().rule, 1u); }},
    };

    for (const Call& c : calls)
        ASSERT_EQ(c.call(), SE_Success) << "type " << c.type;

    const std::vector<Captured> queued = Queued();
    ASSERT_EQ(queued.size(), calls.size());
    for (size_t i = 0; i < calls.size(); ++i)
    {
        SCOPED_TRACE(testing::Message() << "call " << i << ", type " << calls[i].type);
        ASSERT_EQ(queued[i].Type(), calls[i].type);
        EXPECT_EQ(queued[i].Size() % 8, 0);
        calls[i].check(queued[i]);
    }
}

TEST_F(EventManagerTest, RefusedCallsQueueNothing)
{
    Start();
    const SeSoundPosition position = Position(0);
    const SeAuxSendValue sends[5] = {};
    struct Case
    {
        std::function<SERESULT()> call;
        SERESULT expected;
    };
    const Case cases[] = {
        {[&] { return SoundEngine::SetPosition(0, position); }, SE_Fail},
        {[] { return SoundEngine::RegisterGameObj(0); }, SE_Fail},
        {[] { return SoundEngine::RegisterGameObj(SE_INVALID_GAME_OBJECT); }, SE_Fail},
        {[] { return SoundEngine::UnregisterGameObj(0); }, SE_Fail},
        {[] { return SoundEngine::SetAttenuationScalingFactor(1, 0.0f); }, SE_InvalidParameter},
        {[] { return SoundEngine::SetListenerScalingFactor(1, -1.0f); }, SE_InvalidParameter},
        {[&] { return SoundEngine::SetGameObjectAuxSendValues(1, sends, 5); }, SE_InvalidParameter},
        {[] { return SoundEngine::SetMultiplePositions(1, nullptr, 1, SoundEngine::MultiPositionType_Single); },
            SE_InvalidParameter},
        {[&] {
             return SoundEngine::SetMultiplePositions(1, &position, 1, static_cast<SoundEngine::MultiPositionType>(3));
         },
            SE_InvalidParameter},
        {[] { return SoundEngine::SetRTPCValue(static_cast<const char*>(nullptr), 1.0f); }, SE_IDNotFound},
        {[] { return SoundEngine::SetState("Level", static_cast<const char*>(nullptr)); }, SE_IDNotFound},
        {[] { return SoundEngine::PostTrigger(static_cast<const SeWChar*>(nullptr), 1); }, SE_IDNotFound},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].call(), cases[i].expected) << "case " << i;
    EXPECT_TRUE(Queued().empty());
}

TEST_F(EventManagerTest, EightyFourPositionsFitOneChunkEightyFiveDoNot)
{
    Start();
    std::vector<SeSoundPosition> positions(85, Position(3));
    EXPECT_EQ(
        SoundEngine::SetMultiplePositions(1, positions.data(), 84, SoundEngine::MultiPositionType_Summed), SE_Success);
    EXPECT_EQ(
        SoundEngine::SetMultiplePositions(1, positions.data(), 85, SoundEngine::MultiPositionType_Summed), SE_Fail);
    const std::vector<Captured> queued = Queued();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].As<SeApiMsgSetMultiplePositions>().count, 84);
    EXPECT_LE(queued[0].Size(), CSeChunkRing::ChunkSize);
}

TEST_F(EventManagerTest, MessageLargerThanAChunkIsRefusedWith81)
{
    Start();
    alignas(8) SeUInt8 big[CSeChunkRing::ChunkSize + 8] = {};
    auto& header = *reinterpret_cast<SeApiMessage*>(big);
    header.type = SeApiMsg_StopAll;
    EXPECT_EQ(g_pEventMgr->Enqueue(header, sizeof(big)), SE_CommandTooLarge);
    EXPECT_TRUE(Queued().empty());
    EXPECT_EQ(g_pEventMgr->RingChunkCount(), 2u);
}

TEST_F(EventManagerTest, CallsWaitForRenderAudio)
{
    Start();
    ASSERT_EQ(SoundEngine::SetPanningRule(SePanningRule_Headphones), SE_Success);
    const SeUInt32 sequence = CSeAudioClock::CommandSequence();

    // Frames pass, the call stays queued.
    ASSERT_TRUE(FrameWatch::WaitFrames(3));
    EXPECT_EQ(SoundEngine::GetPanningRule(), SePanningRule_Speakers);
    EXPECT_EQ(Queued().size(), 1u);
    EXPECT_EQ(CSeAudioClock::CommandSequence(), sequence);

    ASSERT_EQ(SoundEngine::RenderAudio(), SE_Success);
    ASSERT_TRUE(FrameWatch::WaitUntil([] { return SoundEngine::GetPanningRule() == SePanningRule_Headphones; }));
    EXPECT_TRUE(Queued().empty());
    // The call and the end of its frame.
    EXPECT_EQ(CSeAudioClock::CommandSequence(), sequence + 2);
    EXPECT_GT(CSeAudioClock::FrameCounter(), 0u);
}

TEST_F(EventManagerTest, RenderAudioWithNothingQueuedAddsNoBatch)
{
    Start();
    const SeUInt32 sequence = CSeAudioClock::CommandSequence();
    EXPECT_EQ(SoundEngine::RenderAudio(), SE_Success);
    EXPECT_TRUE(Queued().empty());
    ASSERT_TRUE(FrameWatch::WaitFrames(2));
    EXPECT_EQ(CSeAudioClock::CommandSequence(), sequence);
}

TEST_F(EventManagerTest, UnknownMessageTypesAreSkippedBySize)
{
    Start();
    const SeUInt32 sequence = CSeAudioClock::CommandSequence();
    struct alignas(8) Raw
    {
        SeApiMessage header;
        SeUInt32 words[13];
    };
    for (SeUInt16 type : {4, 9, 41, 200})
    {
        Raw raw{};
        raw.header.type = type;
        std::memset(raw.words, 0xFF, sizeof(raw.words));
        ASSERT_EQ(g_pEventMgr->Enqueue(raw), SE_Success);
    }
    ASSERT_EQ(SoundEngine::SetPanningRule(SePanningRule_Headphones), SE_Success);
    ASSERT_EQ(SoundEngine::RenderAudio(), SE_Success);
    // The end of the frame, counted after the panning rule has taken effect, is the sixth command.
    FrameWatch::WaitUntil(
        [sequence]
        {
            return SoundEngine::GetPanningRule() == SePanningRule_Headphones
                && CSeAudioClock::CommandSequence() >= sequence + 6;
        });
    EXPECT_EQ(SoundEngine::GetPanningRule(), SePanningRule_Headphones);
    EXPECT_EQ(CSeAudioClock::CommandSequence(), sequence + 6);
}

TEST_F(EventManagerTest, FullRingMakesTheWriterWaitUntilTheAudioThreadDrainsIt)
{
    // Two chunks: about a hundred 40-byte messages.
    Start(2 * CSeChunkRing::ChunkSize);
    const SeSoundPosition position = Position(5);
    constexpr int Calls = 400;
    std::atomic<int> done{0};

    // Hold the audio thread off, so that the ring fills and stays full. (Released before the
    // writer is waited for, also when a check fails.)
    std::future<bool> writer;
    std::unique_lock<CSeLock> holdAudioThread(SeGlobalLock());
    writer = std::async(std::launch::async,
        [&]
        {
            for (int i = 0; i < Calls; ++i)
            {
                if (SoundEngine::SetPosition(1 + i, position) != SE_Success)
                    return false;
                ++done;
            }
            return true;
        });
    const int capacity = 2 * (CSeChunkRing::ChunkSize / sizeof(SeApiMsgSetPosition));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (done < capacity && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_EQ(done, capacity);
    // The writer waits: nothing more gets in while the audio thread cannot run.
    EXPECT_EQ(writer.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    EXPECT_EQ(done, capacity);
    holdAudioThread.unlock();

    ASSERT_EQ(writer.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_TRUE(writer.get());
    EXPECT_EQ(done, Calls);
    EXPECT_EQ(g_pEventMgr->RingChunkCount(), 2u);
    // The whole ring ran without any RenderAudio, because a writer waited.
    EXPECT_GE(CSeAudioClock::CommandSequence(), static_cast<SeUInt32>(Calls - capacity));
}

TEST_F(EventManagerTest, EventMessagesHoldTheEventUntilExecutedOrDropped)
{
    Start();
    const SeUniqueID eventId = SoundEngine::GetIDFromString("Play_Step");
    CSeEventObject* event = CSeEventObject::Create(eventId);
    ASSERT_NE(event, nullptr);
    event->AddToIndex();

    // Unknown events queue nothing.
    EXPECT_EQ(SoundEngine::PostEvent("Play_Other", 5), SE_INVALID_PLAYING_ID);
    EXPECT_EQ(SoundEngine::PostEvent(static_cast<const char*>(nullptr), 5), SE_INVALID_PLAYING_ID);
    EXPECT_EQ(SoundEngine::ExecuteActionOnEvent(eventId + 1, SeActionOnEvent_Stop), SE_Fail);
    EXPECT_EQ(SoundEngine::SeekOnEvent(u"Play_Other", 5, 0.5f), SE_Fail);
    EXPECT_EQ(SoundEngine::SeekOnEvent(static_cast<const char*>(nullptr), 5, 100), SE_IDNotFound);
    EXPECT_TRUE(Queued().empty());
    EXPECT_EQ(event->RefCount(), 1);

    const SePlayingID playingId = SoundEngine::PostEvent(u"PLAY_STEP", 5, 0, nullptr, nullptr, 0, nullptr, 77);
    ASSERT_NE(playingId, SE_INVALID_PLAYING_ID);
    ASSERT_EQ(SoundEngine::ExecuteActionOnEvent(
                  "Play_Step", SeActionOnEvent_Pause, 6, 250, SeCurveInterpolation_Sine, playingId),
        SE_Success);
    ASSERT_EQ(SoundEngine::SeekOnEvent(eventId, 7, 0.25f, true), SE_Success);
    ASSERT_EQ(SoundEngine::SeekOnEvent(eventId, 8, 1500), SE_Success);
    EXPECT_EQ(event->RefCount(), 5);

    const std::vector<Captured> queued = Queued();
    ASSERT_EQ(queued.size(), 4u);
    const auto& post = queued[0].As<SeApiMsgPostEvent>();
    EXPECT_EQ(post.header.type, SeApiMsg_PostEvent);
    EXPECT_EQ(post.gameObj, 5u);
    EXPECT_EQ(post.playingId, playingId);
    EXPECT_EQ(post.targetPlayingId, 77u);
    EXPECT_EQ(post.zero, 0u);
    EXPECT_EQ(post.externalSources, nullptr);
    EXPECT_EQ(post.event, event);
    const auto& action = queued[1].As<SeApiMsgEventAction>();
    EXPECT_EQ(action.event, event);
    EXPECT_EQ(action.gameObj, 6u);
    EXPECT_EQ(action.actionKind, 1u);
    EXPECT_EQ(action.duration, 250);
    EXPECT_EQ(action.curve, 1u);
    EXPECT_EQ(action.playingId, playingId);
    const auto& fraction = queued[2].As<SeApiMsgSeek>();
    EXPECT_EQ(fraction.gameObj, 7u);
    EXPECT_EQ(fraction.isFraction, 1);
    EXPECT_EQ(fraction.positionFraction, 0.25f);
    EXPECT_EQ(fraction.snapToNearestMarker, 1);
    const auto& time = queued[3].As<SeApiMsgSeek>();
    EXPECT_EQ(time.isFraction, 0);
    EXPECT_EQ(time.positionMs, 1500);
    EXPECT_EQ(time.snapToNearestMarker, 0);

    // Executed messages give their references back.
    ASSERT_EQ(SoundEngine::RenderAudio(), SE_Success);
    ASSERT_TRUE(FrameWatch::WaitUntil([] { return Queued().empty(); }));
    EXPECT_EQ(event->RefCount(), 1);

    // So do messages still queued when the engine stops.
    ASSERT_NE(SoundEngine::PostEvent(eventId, 5), SE_INVALID_PLAYING_ID);
    ASSERT_EQ(SoundEngine::ExecuteActionOnEvent(eventId, SeActionOnEvent_Stop), SE_Success);
    EXPECT_EQ(event->RefCount(), 3);
    g_pEventMgr->Term();
    EXPECT_EQ(event->RefCount(), 1);
    event->Release();
}

TEST_F(EventManagerTest, AnUnloadStillQueuedAtShutDownFreesItsBank)
{
    Start();
    MemoryMgr::PoolMemInfo before{};
    MemoryMgr::GetPoolMemoryUsed(g_DefaultPoolId, before);
    CSeLoadedBank* bank = CSeLoadedBank::Create(g_pBankMgr, 0x1234, SE_INVALID_POOL_ID, 1, 0);
    ASSERT_NE(bank, nullptr);
    SeApiMsgKillBank message{};
    message.header = SeApiMessage{sizeof(message), SeApiMsg_KillBank};
    message.bank = bank;

    // What the event manager's shut-down does with each message left in the ring.
    CSeApiMessageExecutor::ReleaseUnexecuted(message.header);
    MemoryMgr::PoolMemInfo after{};
    MemoryMgr::GetPoolMemoryUsed(g_DefaultPoolId, after);
    EXPECT_EQ(after.uUsed, before.uUsed);
}
