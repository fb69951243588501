// Game objects, game parameters, states, switches and triggers driven through the public
// interface and RenderAudio, watched from the audio thread by recording stand-ins.
#include "../Api/EngineTestSupport.h"
#include "../Banks/BankEngineTest.h"

#include "Api/CSeChunkRing.h"
#include "Api/CSeEventManager.h"
#include "Api/SoundEngineBanks.h"
#include "Base/CSeObjectIndex.h"
#include "Base/SeCurveInterpolation.h"
#include "Base/SeGlobalLock.h"
#include "Objects/CSeRegistryMgr.h"
#include "Sync/CSeRTPCMgr.h"
#include "Sync/CSeRTPCSubscriber.h"
#include "Sync/CSeStateGroupMember.h"
#include "Sync/CSeStateGroupMgr.h"
#include "Sync/CSeStatePropertySet.h"
#include "Sync/CSeSwitchGroupUser.h"
#include "Sync/CSeTriggerHandler.h"
#include "Sync/SeRTPCExceptionList.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace SE;
using namespace SE::Tools;

namespace
{
// One thing the audio thread saw, with the frame counter at that moment.
struct Seen
{
    std::string what;
    SeUInt32 key; // parameter, property, switch group, trigger
    float value;
    SeGameObjectID gameObj; // -1: global, or all objects
    bool flag; // state steps: the last one; game parameters: objects were excepted
    SeUInt32 frame;
};

// What the stand-ins below saw, shared with the test's thread. The audio thread adds under the
// engine's global lock; the test's thread waits without taking that lock.
class AudioLog
{
public:
    void Add(Seen seen)
    {
        seen.frame = g_pEventMgr ? CSeAudioClock::FrameCounter() : 0;
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_seen.push_back(seen);
        }
        m_cond.notify_all();
    }

    // Waits, bounded, until the predicate holds over what was seen.
    template <class Predicate>
    bool WaitUntil(Predicate predicate)
    {
        std::unique_lock<std::mutex> guard(m_mutex);
        return m_cond.wait_for(guard, std::chrono::seconds(10), [&] { return predicate(m_seen); });
    }

    std::vector<Seen> Of(const std::string& what, SeUInt32 key)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        std::vector<Seen> matching;
        for (const Seen& seen : m_seen)
        {
            if (seen.what == what && seen.key == key)
                matching.push_back(seen);
        }
        return matching;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cond;
    std::vector<Seen> m_seen;
};

SeGameObjectID IdOf(const CSeRegisteredObj* object)
{
    return object ? object->ID() : SE_INVALID_GAME_OBJECT;
}

// A playing node following game parameters through y = x curves.
struct NodeProbe : CSeRTPCSubscriber
{
    explicit NodeProbe(AudioLog& log) : log(log) {}
    bool IsRTPCActive() const override { return true; }
    void RTPCValueChanged(const SeRTPCSubscription& subscription, SeUInt32, float value, CSeRegisteredObj* gameObj,
        const SeRTPCExceptionList* exceptions) override
    {
        log.Add({"rtpc", subscription.curves[0].parameterId, value, IdOf(gameObj),
            exceptions && exceptions->Count() != 0, 0});
    }
    AudioLog& log;
};

// A playing layer: its crossfade is the game parameter's raw value.
struct CrossfadeProbe : CSeRTPCSubscriber
{
    bool IsRTPCActive() const override { return true; }
    void SetCrossfade(float value, CSeRegisteredObj*) override
    {
        if (value != static_cast<float>(next))
            ++outOfOrder;
        ++next;
        received.fetch_add(1, std::memory_order_release);
    }
    SeUInt32 next = 0;
    SeUInt32 outOfOrder = 0;
    std::atomic<SeUInt32> received{0};
};

struct SwitchProbe : CSeSwitchGroupUser
{
    SwitchProbe(AudioLog& log, SeUInt32 group) : log(log), group(group) {}
    void OnSwitchChanged(SeUInt32 value, CSeRegisteredObj* gameObj) override
    {
        log.Add({"switch", group, static_cast<float>(value), IdOf(gameObj), false, 0});
    }
    AudioLog& log;
    SeUInt32 group;
};

struct TriggerProbe : CSeTriggerHandler
{
    TriggerProbe(AudioLog& log, SeUInt32 owner) : log(log), owner(owner) {}
    void OnTrigger(SeTriggerID trigger) override
    {
        log.Add({"trigger", owner, static_cast<float>(trigger), 0, false, 0});
    }
    AudioLog& log;
    SeUInt32 owner;
};

// A node's record of a state group whose states map to state items of a bank.
struct StateProbe : CSeStateGroupMember
{
    explicit StateProbe(AudioLog& log) : log(log) {}
    ~StateProbe()
    {
        for (auto& set : sets)
            set.second->Release();
    }
    void SetCurrentState(SeStateID state) override { current = state; }
    const CSeStatePropertySet* StateSet(SeStateID state) const override
    {
        auto found = sets.find(state);
        return found == sets.end() ? nullptr : found->second;
    }
    SeStateValue* FindStateValue(SeUInt32 property) override
    {
        auto found = values.find(property);
        return found == values.end() ? nullptr : &found->second;
    }
    SeStateValue* AddStateValue(SeUInt32 property) override
    {
        return &(values[property] = SeStateValue{0.0f, nullptr});
    }
    bool AddActivity() override { return true; }
    void RequestParameterRecompute() override {}
    void TransUpdateValue(SeUInt32 property, float value, bool done) override
    {
        values[property].value = value;
        if (done)
            values[property].transition = nullptr;
        log.Add({"state", property, value, 0, done, 0});
    }
    AudioLog& log;
    std::map<SeStateID, CSeStatePropertySet*> sets;
    std::map<SeUInt32, SeStateValue> values;
    SeStateID current = 0;
};

constexpr SeRtpcID Marker = 0x7E57;

class GameSyncApiTest : public EngineTest
{
protected:
    void Start(SeUInt32 commandQueueSize = 256 * 1024)
    {
        SeInitSettings settings = Settings(commandQueueSize);
        ASSERT_EQ(SoundEngine::Init(&settings, nullptr), SE_Success);
        ASSERT_EQ(SoundEngine::RegisterGlobalCallback(FrameWatch::Extension), SE_Success);
        Locked([&] { g_pRTPCMgr->SubscribeRTPC(&m_marker, Marker, 0, 1, 0, Identity, 2, nullptr, SeRTPCKind_Node); });
    }

    template <class F>
    static void Locked(F f)
    {
        std::lock_guard<CSeLock> global(SeGlobalLock());
        f();
    }

    // Every call made before has run on the audio thread once this returns.
    void Sync()
    {
        const float marker = static_cast<float>(++m_markers);
        ASSERT_EQ(SoundEngine::SetRTPCValue(Marker, marker), SE_Success);
        ASSERT_EQ(SoundEngine::RenderAudio(), SE_Success);
        ASSERT_TRUE(m_log.WaitUntil([&](const std::vector<Seen>& seen)
            { return !seen.empty() && seen.back().key == Marker && seen.back().value == marker; }));
    }

    CSeRegisteredObj* Object(SeGameObjectID id)
    {
        CSeRegisteredObj* object = nullptr;
        Locked([&] { object = g_pRegistryMgr->FindObj(id); });
        return object;
    }

    static constexpr SeGraphPoint Identity[2] = {{0.0f, 0.0f, 4}, {1000.0f, 1000.0f, 4}};

    AudioLog m_log;
    NodeProbe m_marker{m_log};
    int m_markers = 0;
};

SeSoundPosition At(float x)
{
    return SeSoundPosition{{x, 0, 0}, {0, 0, 1}};
}
} // namespace

TEST_F(GameSyncApiTest, GameObjectsRegisterWithPositionsAndListenersAndGoAway)
{
    Start();
    const SeSoundPosition positions[] = {At(1), At(2)};
    const SeAuxSendValue sends[] = {{33, 0.5f}};
    ASSERT_EQ(SoundEngine::RegisterGameObj(10), SE_Success);
    ASSERT_EQ(SoundEngine::RegisterGameObj(11, "Door"), SE_Success);
    ASSERT_EQ(SoundEngine::SetPosition(10, At(5), 3), SE_Success);
    ASSERT_EQ(SoundEngine::SetMultiplePositions(11, positions, 2, SoundEngine::MultiPositionType_Summed), SE_Success);
    ASSERT_EQ(SoundEngine::SetActiveListeners(10, 0x105), SE_Success);
    ASSERT_EQ(SoundEngine::SetActiveListeners(0, 0x2), SE_Success); // refused on the audio thread
    ASSERT_EQ(SoundEngine::SetGameObjectAuxSendValues(10, sends, 1), SE_Success);
    ASSERT_EQ(SoundEngine::SetGameObjectOutputBusVolume(10, 0.25f), SE_Success);
    ASSERT_EQ(SoundEngine::SetAttenuationScalingFactor(10, 3.0f), SE_Success);
    ASSERT_EQ(SoundEngine::SetObjectObstructionAndOcclusion(10, 3, 0.5f, 1.0f), SE_Success);
    ASSERT_EQ(SoundEngine::SetPosition(12, At(9)), SE_Success); // never registered
    Sync();

    Locked(
        [&]
        {
            CSeRegisteredObj* door = g_pRegistryMgr->FindObj(10);
            ASSERT_NE(door, nullptr);
            EXPECT_EQ(door->Positions()[0].position.x, 5.0f);
            EXPECT_EQ(door->PositionListenerIndex(), 3u);
            EXPECT_EQ(door->ActiveListeners(), 0x05);
            EXPECT_EQ(door->AuxSends()[0].auxBusId, 33u);
            EXPECT_EQ(door->OutputBusVolume(), 0.25f);
            EXPECT_EQ(door->AttenuationScalingFactor(), 3.0f);
            EXPECT_EQ(door->Obstruction(3), 127);
            EXPECT_EQ(door->Occlusion(3), 255);
            CSeRegisteredObj* other = g_pRegistryMgr->FindObj(11);
            ASSERT_NE(other, nullptr);
            EXPECT_EQ(other->PositionCount(), 2u);
            EXPECT_EQ(other->Positions()[1].position.x, 2.0f);
            EXPECT_EQ(other->MultiPositionType(), 1u);
            EXPECT_EQ(other->PositionListenerIndex(), SE_NO_LISTENER_INDEX);
            EXPECT_EQ(g_pRegistryMgr->FindObj(0)->ActiveListeners(), 1);
            EXPECT_EQ(g_pRegistryMgr->FindObj(12), nullptr);
            EXPECT_EQ(g_pRegistryMgr->Count(), 3u);
        });

    // A game parameter set on an object that is gone does nothing.
    ASSERT_EQ(SoundEngine::UnregisterGameObj(10), SE_Success);
    ASSERT_EQ(SoundEngine::SetRTPCValue(Marker, 500.0f, 10), SE_Success);
    Sync();
    for (const Seen& seen : m_log.Of("rtpc", Marker))
        EXPECT_NE(seen.value, 500.0f);
    ASSERT_EQ(SoundEngine::UnregisterAllGameObj(), SE_Success);
    Sync();
    Locked(
        [&]
        {
            EXPECT_EQ(g_pRegistryMgr->Count(), 1u);
            EXPECT_NE(g_pRegistryMgr->FindObj(0), nullptr);
        });
}

TEST_F(GameSyncApiTest, RampsFollowEveryFadeCurveFrameByFrame)
{
    Start();
    ASSERT_EQ(SoundEngine::RegisterGameObj(20), SE_Success);
    Sync();
    NodeProbe node(m_log);
    // One game parameter per curve, each ramping on game object 20 from 0 to 80 over 210 ms:
    // ten frames at 48000 Hz.
    const SeUInt32 curves[] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    Locked(
        [&]
        {
            for (SeUInt32 curve : curves)
                ASSERT_EQ(
                    g_pRTPCMgr->SubscribeRTPC(&node, 100 + curve, curve, 1, 0, Identity, 2, nullptr, SeRTPCKind_Node),
                    SE_Success);
        });
    for (SeUInt32 curve : curves)
        ASSERT_EQ(SoundEngine::SetRTPCValue(100 + curve, 0.0f, 20), SE_Success);
    for (SeUInt32 curve : curves)
        ASSERT_EQ(SoundEngine::SetRTPCValue(100 + curve, 80.0f, 20, 210, static_cast<SeCurveInterpolation>(curve)),
            SE_Success);
    ASSERT_EQ(SoundEngine::RenderAudio(), SE_Success);
    ASSERT_TRUE(m_log.WaitUntil(
        [&](const std::vector<Seen>& seen)
        {
            SeUInt32 finished = 0;
            for (const Seen& s : seen)
                finished += s.key >= 100 && s.key <= 108 && std::fabs(s.value - 80.0f) < 1e-3f ? 1 : 0;
            return finished == std::size(curves);
        }));

    for (SeUInt32 curve : curves)
    {
        SCOPED_TRACE(curve);
        const std::vector<Seen> steps = m_log.Of("rtpc", 100 + curve);
        ASSERT_EQ(steps.size(), 11u); // the value set at once, then ten frames
        EXPECT_EQ(steps[0].value, 0.0f);
        for (size_t i = 1; i < steps.size(); ++i)
        {
            EXPECT_EQ(steps[i].gameObj, 20u);
            // One step per frame boundary.
            if (i > 1)
            {
                EXPECT_EQ(steps[i].frame, steps[i - 1].frame + 1);
            }
            const float expected = i == 10 ? 80.0f : Interpolate(i / 10.0f, 0.0f, 80.0f, curve);
            EXPECT_NEAR(steps[i].value, expected, 1e-3f) << "frame " << i;
        }
    }
}

TEST_F(GameSyncApiTest, GlobalValuesSpareObjectsWithTheirOwnUntilTheyAreReset)
{
    Start();
    constexpr SeRtpcID Wind = 0x2001;
    NodeProbe node(m_log);
    Locked([&] { g_pRTPCMgr->SubscribeRTPC(&node, Wind, 0, 1, 0, Identity, 2, nullptr, SeRTPCKind_Node); });
    ASSERT_EQ(SoundEngine::RegisterGameObj(30), SE_Success);
    ASSERT_EQ(SoundEngine::RegisterGameObj(31), SE_Success);
    ASSERT_EQ(SoundEngine::SetRTPCValue(Wind, 30.0f, 30), SE_Success);
    ASSERT_EQ(SoundEngine::SetRTPCValue(Wind, 70.0f), SE_Success);
    Sync();
    const auto changes = m_log.Of("rtpc", Wind);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1].gameObj, SE_INVALID_GAME_OBJECT);
    EXPECT_TRUE(changes[1].flag); // the global change carried object 30 as an exception
    Locked(
        [&]
        {
            EXPECT_EQ(g_pRTPCMgr->GetValue(Wind, g_pRegistryMgr->FindObj(30)), 30.0f);
            EXPECT_EQ(g_pRTPCMgr->GetValue(Wind, g_pRegistryMgr->FindObj(31)), 70.0f);
        });

    // Reset over 105 ms: five frames up to the global value, then the object follows it.
    ASSERT_EQ(SoundEngine::ResetRTPCValue(Wind, 30, 105), SE_Success);
    ASSERT_EQ(SoundEngine::RenderAudio(), SE_Success);
    ASSERT_TRUE(m_log.WaitUntil([&](const std::vector<Seen>& seen)
        { return seen.back().key == Wind && std::fabs(seen.back().value - 70.0f) < 1e-3f; }));
    const auto reset = m_log.Of("rtpc", Wind);
    ASSERT_EQ(reset.size(), 7u);
    for (size_t i = 2; i < 7; ++i)
        EXPECT_NEAR(reset[i].value, 30.0f + 8.0f * (i - 1), 1e-3f);
    ASSERT_EQ(SoundEngine::SetRTPCValue(Wind, 10.0f), SE_Success);
    Sync();
    Locked([&] { EXPECT_EQ(g_pRTPCMgr->GetValue(Wind, g_pRegistryMgr->FindObj(30)), 10.0f); });
}

TEST_F(GameSyncApiTest, InitBankStatesSwitchesAndDefaultsDriveTheManagers)
{
    Start();
    const SeStateGroupID music = SoundEngine::GetIDFromString("Music");
    const SeStateID calm = SoundEngine::GetIDFromString("Calm");
    const SeStateID tense = SoundEngine::GetIDFromString("Tense");
    const SeSwitchGroupID surface = SoundEngine::GetIDFromString("Surface");
    const SeSwitchStateID grass = SoundEngine::GetIDFromString("Grass");
    const SeSwitchStateID stone = SoundEngine::GetIDFromString("Stone");
    const SeRtpcID hardness = SoundEngine::GetIDFromString("Hardness");
    constexpr SeUniqueID CalmSet = 0x5001, TenseSet = 0x5002;

    // Subscribed before the bank: moved to the mapping when it arrives.
    SwitchProbe surfaceUser(m_log, surface);
    Locked([&] { ASSERT_EQ(g_pRTPCMgr->SubscribeSwitch(&surfaceUser, surface), SE_Success); });

    BankDescription init;
    init.bankId = SoundEngine::GetIDFromString("Init");
    BankProjectSettings settings;
    // 420 ms by default (20 frames); Calm to Tense at once.
    settings.stateGroups = {{music, 420, {{calm, tense, 0}}}};
    settings.switchMappings = {
        {surface, hardness, {BankGraphPoint::Switch(0.0f, grass), BankGraphPoint::Switch(50.0f, stone)}}};
    settings.gameParameters = {{hardness, 20.0f}};
    init.settings = settings;
    init.items = {BankWriter::StateItem(CalmSet, {BankStateProperty::Float(0, -12.0f)}),
        BankWriter::StateItem(TenseSet, {BankStateProperty::Float(0, -3.0f), BankStateProperty::Float(2, 200.0f)})};
    AlignedBank bank(BankWriter::Write(init));
    SeBankID bankId = 0;
    ASSERT_EQ(SoundEngine::LoadBank(bank.Data(), bank.Size(), bankId), SE_Success);

    StateProbe member(m_log);
    SwitchProbe musicListener(m_log, music);
    Locked(
        [&]
        {
            EXPECT_TRUE(g_pStateGroupMgr->HasStateGroup(music));
            EXPECT_EQ(g_pRTPCMgr->GetValue(hardness, nullptr), 20.0f);
            member.sets[calm] =
                static_cast<CSeStatePropertySet*>(g_pIndex->Table(SeIndexType_State).GetPtrAndAddRef(CalmSet));
            member.sets[tense] =
                static_cast<CSeStatePropertySet*>(g_pIndex->Table(SeIndexType_State).GetPtrAndAddRef(TenseSet));
            ASSERT_NE(member.sets[calm], nullptr);
            ASSERT_NE(member.sets[tense], nullptr);
            ASSERT_EQ(g_pStateGroupMgr->AddStateGroupMember(music, &member), SE_Success);
            ASSERT_EQ(g_pStateGroupMgr->AddStateListener(&musicListener, music), SE_Success);
        });

    struct Case
    {
        SeStateID state;
        size_t frames;
        float volume;
    };
    const Case cases[] = {{calm, 20, -12.0f}, {tense, 1, -3.0f}, {calm, 20, -12.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.state);
        const size_t before = m_log.Of("state", 0).size();
        ASSERT_EQ(SoundEngine::SetState(music, c.state), SE_Success);
        ASSERT_EQ(SoundEngine::RenderAudio(), SE_Success);
        // Until the volume has arrived.
        ASSERT_TRUE(m_log.WaitUntil(
            [&](const std::vector<Seen>& seen)
            {
                size_t volumeSteps = 0;
                bool arrived = false;
                for (const Seen& s : seen)
                {
                    if (s.what == "state" && s.key == 0 && ++volumeSteps > before)
                        arrived = s.flag;
                }
                return arrived;
            }));
        const std::vector<Seen> volume = m_log.Of("state", 0);
        const std::vector<Seen> steps(volume.begin() + static_cast<long>(before), volume.end());
        ASSERT_EQ(steps.size(), c.frames);
        for (size_t i = 1; i < steps.size(); ++i)
            EXPECT_EQ(steps[i].frame, steps[i - 1].frame + 1);
        EXPECT_EQ(steps.back().value, c.volume);
    }
    Sync();
    Locked(
        [&]
        {
            EXPECT_EQ(g_pStateGroupMgr->GetState(music), calm);
            EXPECT_EQ(member.values[2].value, 0.0f); // Calm leaves the pitch at 0
        });
    EXPECT_EQ(m_log.Of("switch", music).size(), 3u);

    // The switch group follows its game parameter (default 20: grass).
    ASSERT_EQ(SoundEngine::RegisterGameObj(40), SE_Success);
    ASSERT_EQ(SoundEngine::SetRTPCValue(hardness, 30.0f, 40), SE_Success); // still grass
    ASSERT_EQ(SoundEngine::SetRTPCValue(hardness, 60.0f, 40), SE_Success); // stone
    ASSERT_EQ(SoundEngine::SetSwitch(surface, grass, 40), SE_Success); // kept, not followed
    Sync();
    const auto switches = m_log.Of("switch", surface);
    ASSERT_EQ(switches.size(), 2u);
    EXPECT_EQ(switches[0].value, static_cast<float>(grass));
    EXPECT_EQ(switches[1].value, static_cast<float>(stone));
    EXPECT_EQ(switches[1].gameObj, 40u);
    Locked(
        [&]
        {
            EXPECT_EQ(g_pRTPCMgr->GetSwitch(surface, g_pRegistryMgr->FindObj(40)), stone);
            EXPECT_EQ(g_pRTPCMgr->GetSwitch(surface, nullptr), grass);
            g_pStateGroupMgr->RemoveStateGroupMember(music, &member);
            g_pStateGroupMgr->RemoveStateListener(&musicListener);
            g_pRTPCMgr->UnsubscribeSwitch(&surfaceUser);
        });
    ASSERT_EQ(SoundEngine::UnloadBank(bankId), SE_Success);
}

TEST_F(GameSyncApiTest, SwitchesAndTriggersReachTheirGameObjects)
{
    Start();
    const SeSwitchGroupID footsteps = SoundEngine::GetIDFromString("Footsteps");
    const SeTriggerID hit = SoundEngine::GetIDFromString("Hit");
    ASSERT_EQ(SoundEngine::RegisterGameObj(50), SE_Success);
    ASSERT_EQ(SoundEngine::RegisterGameObj(51), SE_Success);
    Sync();
    SwitchProbe container(m_log, footsteps);
    TriggerProbe ofFifty(m_log, 50), ofFiftyOne(m_log, 51), ofAll(m_log, 0);
    Locked(
        [&]
        {
            g_pRTPCMgr->SubscribeSwitch(&container, footsteps);
            g_pStateGroupMgr->AddTriggerHandler(&ofFifty, g_pRegistryMgr->FindObj(50));
            g_pStateGroupMgr->AddTriggerHandler(&ofFiftyOne, g_pRegistryMgr->FindObj(51));
            g_pStateGroupMgr->AddTriggerHandler(&ofAll, nullptr);
        });

    ASSERT_EQ(SoundEngine::SetSwitch("Footsteps", "Wood", 50), SE_Success);
    ASSERT_EQ(SoundEngine::SetSwitch("Footsteps", "Metal", SE_INVALID_GAME_OBJECT), SE_Success); // no such object
    ASSERT_EQ(SoundEngine::SetSwitch("Footsteps", "Sand", 99), SE_Success); // not registered
    ASSERT_EQ(SoundEngine::SetSwitch("Footsteps", "Stone", 51), SE_Success);
    ASSERT_EQ(SoundEngine::PostTrigger("Hit", 50), SE_Success);
    ASSERT_EQ(SoundEngine::PostTrigger(hit + 1, SE_INVALID_GAME_OBJECT), SE_Success);
    ASSERT_EQ(SoundEngine::PostTrigger(hit, 99), SE_Success); // not registered
    Sync();

    const auto switches = m_log.Of("switch", footsteps);
    ASSERT_EQ(switches.size(), 2u);
    EXPECT_EQ(switches[0].value, static_cast<float>(SoundEngine::GetIDFromString("wood")));
    EXPECT_EQ(switches[0].gameObj, 50u);
    EXPECT_EQ(switches[1].gameObj, 51u);
    Locked(
        [&]
        {
            EXPECT_EQ(
                g_pRTPCMgr->GetSwitch(footsteps, g_pRegistryMgr->FindObj(50)), SoundEngine::GetIDFromString("wood"));
            EXPECT_EQ(
                g_pRTPCMgr->GetSwitch(footsteps, g_pRegistryMgr->FindObj(51)), SoundEngine::GetIDFromString("stone"));
            EXPECT_EQ(g_pRTPCMgr->GetSwitch(footsteps, nullptr), 0u);
        });

    EXPECT_EQ(m_log.Of("trigger", 50).size(), 2u);
    ASSERT_EQ(m_log.Of("trigger", 51).size(), 1u);
    EXPECT_EQ(m_log.Of("trigger", 51)[0].value, static_cast<float>(hit + 1));
    EXPECT_EQ(m_log.Of("trigger", 0).size(), 1u);
    Locked(
        [&]
        {
            g_pRTPCMgr->UnsubscribeSwitch(&container);
            g_pStateGroupMgr->RemoveTriggerHandler(&ofFifty);
            g_pStateGroupMgr->RemoveTriggerHandler(&ofFiftyOne);
            g_pStateGroupMgr->RemoveTriggerHandler(&ofAll);
        });
}

TEST_F(GameSyncApiTest, AMillionCallsThroughATwoChunkRingArriveInOrder)
{
    // Two chunks of 2048 bytes: 256 game-parameter messages.
    Start(2 * CSeChunkRing::ChunkSize);
    constexpr SeRtpcID Flood = 0x3001;
    constexpr SeUInt32 Calls = 1000000;
    const SeUInt32 ringCapacity = 2 * CSeChunkRing::ChunkSize / sizeof(SeApiMsgSetRTPC);
    CrossfadeProbe layer;
    Locked([&] { ASSERT_EQ(g_pRTPCMgr->SubscribeCrossfadeRTPC(&layer, Flood), SE_Success); });

    // The writer never gets further ahead of the audio thread than the ring holds: it waits
    // for room, and goes on once the audio thread has drained the ring.
    SeUInt32 largestLead = 0;
    for (SeUInt32 i = 0; i < Calls; ++i)
    {
        ASSERT_EQ(SoundEngine::SetRTPCValue(Flood, static_cast<float>(i)), SE_Success);
        const SeUInt32 lead = i + 1 - layer.received.load(std::memory_order_acquire);
        largestLead = std::max(largestLead, lead);
    }
    EXPECT_LE(largestLead, ringCapacity);
    EXPECT_GE(largestLead, ringCapacity / 2);
    EXPECT_EQ(g_pEventMgr->RingChunkCount(), 2u);

    ASSERT_EQ(SoundEngine::RenderAudio(), SE_Success);
    ASSERT_TRUE(FrameWatch::WaitUntil([&] { return layer.received.load(std::memory_order_acquire) == Calls; }));
    Locked(
        [&]
        {
            EXPECT_EQ(layer.next, Calls);
            EXPECT_EQ(layer.outOfOrder, 0u);
            EXPECT_EQ(g_pRTPCMgr->GetValue(Flood, nullptr), static_cast<float>(Calls - 1));
            g_pRTPCMgr->UnsubscribeCrossfadeRTPC(&layer);
        });
}
