// Live plug-ins follow their effect's game-parameter curves: a bus effect the global value, a
// voice's insert effect and source plug-in their own game object's value. The lower engine finds
// every live copy of an effect's parameters, and none is left subscribed once its plug-in is gone.
// A transparent bus effect passes what a bus without one passes; an insert effect's tail keeps its
// voice playing.
#include "../../Hierarchy/HierarchyTestSupport.h"
#include "../Sources/ToneSourcePlugin.h"
#include "RenderedWav.h"
#include "ScaleEffectPlugin.h"
#include "ToneMedia.h"
#include "WavWriter.h"

#include "Base/CSeObjectIndex.h"
#include "Base/CSePluginRegistry.h"
#include "Base/SeGlobalLock.h"
#include "LowerEngine/LEngineBuses.h"
#include "LowerEngine/Plugins/CSeLivePluginParams.h"
#include "Objects/CSeEffectObject.h"
#include "Objects/CSeRegisteredObj.h"
#include "Objects/CSeRegistryMgr.h"
#include "Sync/CSeRTPCMgr.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace LiveEffectParamsPlayTestCases
{

using namespace SE;
using namespace SE::Tools;

namespace
{
constexpr SeUniqueID MasterBus = 0x100;
constexpr SeUniqueID EffectBus = 0x101;
constexpr SeUniqueID PlainBus = 0x102;
constexpr SeUniqueID BusTone = 0x200;
constexpr SeUniqueID PlainTone = 0x201;
constexpr SeUniqueID InsertTone = 0x202;
constexpr SeUniqueID PluginTone = 0x203;
constexpr SeUniqueID ToneMediaId = 0x3001;
constexpr SeUniqueID ScaleShareSet = 0x3002;
constexpr SeUniqueID ToneEffect = 0x3003;
constexpr SeUniqueID PlayBusTone = 0x310;
constexpr SeUniqueID PlayPlainTone = 0x311;
constexpr SeUniqueID PlayInsertTone = 0x312;
constexpr SeUniqueID PlayPluginTone = 0x313;
constexpr SeRtpcID Level = 0x60;
constexpr SeRtpcID Pitch = 0x61;
constexpr SeGameObjectID Near = 7;
constexpr SeGameObjectID Far = 8;

// The scale falls from 1 at game parameter 0 to 0 at 100; the tone's frequency rises from 440 Hz
// at 0 to 880 Hz at 100.
BankRtpcCurve LinearCurve(SeRtpcID parameter, float from, float to)
{
    BankRtpcCurve curve;
    curve.gameParameterId = parameter;
    curve.parameterId = 0;
    curve.curveId = 1;
    curve.points = {BankGraphPoint::Value(0.0f, from), BankGraphPoint::Value(100.0f, to)};
    return curve;
}

BankNodeParams CentredOn(SeUniqueID bus)
{
    BankNodeParams sound;
    sound.outputBusId = bus;
    sound.positioning.overridesParent = true;
    sound.properties = {BankProperty::Float(13, 0.0f)};
    return sound;
}

BankItem PlayEvent(SeUniqueID event, SeUniqueID action, SeUniqueID target, std::vector<BankItem>& items)
{
    items.push_back(BankItems::PlayAction(action, target));
    return BankWriter::EventItem(event, {action});
}

std::atomic<int> g_ends{0};

void CountEnds(SeUInt32 type, void*)
{
    if (type == SeCallback_EndOfEvent)
        ++g_ends;
}

struct LevelChange
{
    SeGameObjectID gameObj; // SE_INVALID_GAME_OBJECT: the global value
    float value;
};

// What ForEachEffectInstance reported: the game object (0 for a bus) and the copy's first value.
using Visits = std::vector<std::pair<SeGameObjectID, float>>;
} // namespace

class LiveEffectParamsPlay : public HierarchyTest
{
protected:
    void SetUp() override
    {
        HierarchyTest::SetUp();
        Begin();
    }

    void TearDown() override
    {
        HierarchyTest::TearDown();
        std::lock_guard<std::mutex> lock(ScaleEffectPlugin::g_record.mutex);
        ScaleEffectPlugin::g_record.tailFrames = 0;
    }

    // The engine forgets its plug-ins when it ends: each start registers them and loads the banks.
    void Begin()
    {
        LEngine::SetRecorder(nullptr);
        ToneSourcePlugin::g_script = ToneSourcePlugin::ToneScript{};
        CSePluginRegistry::RegisterPlugin(SePluginTypeEffect, ScaleEffectPlugin::Company, ScaleEffectPlugin::PluginId,
            ScaleEffectPlugin::Create, ScaleEffectPlugin::CreateParams);
        CSePluginRegistry::RegisterPlugin(SePluginTypeSource, ToneSourcePlugin::ToneCompany,
            ToneSourcePlugin::TonePluginId, ToneSourcePlugin::CreateTone, ToneSourcePlugin::CreateToneParams);

        BankEffectObject scale;
        scale.pluginId = ScaleEffectPlugin::Key;
        scale.params = ScaleEffectPlugin::ParamsBlock(1.0f);
        scale.rtpcs = {LinearCurve(Level, 1.0f, 0.0f)};
        BankBusParams effectBus = BankBusParams::Under(MasterBus);
        effectBus.effects = {{0, ScaleShareSet, true, false}};
        BankDescription init;
        init.items = {BankItems::Bus(MasterBus), BankItems::EffectShareSet(ScaleShareSet, scale),
            BankItems::Bus(EffectBus, effectBus), BankItems::Bus(PlainBus, BankBusParams::Under(MasterBus))};
        ASSERT_EQ(Load("Init", init), SE_Success);

        BankSourceRecord pcm = BankItems::InBankSource(ToneMediaId, 0);
        pcm.pluginId = BankItems::PcmCodec;
        BankNodeParams inserted = CentredOn(MasterBus);
        inserted.effects = {BankEffect{0, ScaleShareSet, true, false}};
        BankEffectObject tone;
        tone.pluginId = ToneSourcePlugin::ToneKey;
        tone.params = ToneSourcePlugin::ToneParamsBlock(440.0f);
        tone.rtpcs = {LinearCurve(Pitch, 440.0f, 880.0f)};
        BankSourceRecord plugin;
        plugin.pluginId = ToneSourcePlugin::ToneKey;
        plugin.sourceId = ToneEffect;

        BankDescription game;
        game.media = {{ToneMediaId, ToneWav()}};
        game.items = {BankItems::Sound(BusTone, pcm, CentredOn(EffectBus)),
            BankItems::Sound(PlainTone, pcm, CentredOn(PlainBus)), BankItems::Sound(InsertTone, pcm, inserted),
            BankItems::CustomEffect(ToneEffect, tone), BankItems::Sound(PluginTone, plugin, CentredOn(MasterBus))};
        std::vector<BankItem> actions;
        const BankItem events[] = {PlayEvent(PlayBusTone, 0x401, BusTone, actions),
            PlayEvent(PlayPlainTone, 0x402, PlainTone, actions), PlayEvent(PlayInsertTone, 0x403, InsertTone, actions),
            PlayEvent(PlayPluginTone, 0x404, PluginTone, actions)};
        game.items.insert(game.items.end(), actions.begin(), actions.end());
        game.items.insert(game.items.end(), std::begin(events), std::end(events));
        ASSERT_EQ(Load("Game", game), SE_Success);
        ASSERT_EQ(SoundEngine::RegisterGameObj(Near), SE_Success);
        ASSERT_EQ(SoundEngine::RegisterGameObj(Far), SE_Success);
    }

    static void Post(SeUniqueID event, SeGameObjectID gameObj)
    {
        EXPECT_NE(SoundEngine::PostEvent(event, gameObj), SE_INVALID_PLAYING_ID);
        EXPECT_TRUE(Flush());
    }

    static void SetLevel(SeRtpcID parameter, float value, SeGameObjectID gameObj = SE_INVALID_GAME_OBJECT)
    {
        EXPECT_EQ(SoundEngine::SetRTPCValue(parameter, value, gameObj), SE_Success);
        EXPECT_TRUE(Flush());
    }

    // The live copies of an effect, as the audio thread holds them between frames, with the value
    // each holds: the scale of the share-set's copies, the frequency of the tone's.
    static Visits LiveCopies(SeUniqueID effectId, bool shareSet)
    {
        CSeAutoLock<CSeLock> lock(SeGlobalLock());
        Visits visits;
        CSeIndexedObject* effect =
            g_pIndex->Table(shareSet ? SeIndexType_FxShareSet : SeIndexType_FxCustom).GetPtrAndAddRef(effectId);
        if (!effect)
            return visits;
        std::vector<std::pair<SeGameObjectID, ISePluginParam*>> copies;
        LEngine::ForEachEffectInstance(
            static_cast<CSeEffectObject*>(effect),
            [](ISePluginParam* params, CSeRegisteredObj* gameObj, void* cookie)
            { static_cast<decltype(copies)*>(cookie)->emplace_back(gameObj ? gameObj->ID() : 0, params); },
            &copies);
        effect->Release();
        for (const auto& [gameObj, params] : copies)
            visits.emplace_back(gameObj,
                shareSet ? static_cast<ScaleEffectPlugin::Params*>(params)->scale
                         : static_cast<ToneSourcePlugin::ToneParams*>(params)->frequency);
        std::sort(visits.begin(), visits.end());
        return visits;
    }

    static SeUInt32 PluginSubscriptions()
    {
        CSeAutoLock<CSeLock> lock(SeGlobalLock());
        return g_pRTPCMgr->SubscriptionCount(SeRTPCKind_PluginParam);
    }

    // The peak of the mix's left channel over whole frames [from, to) counted from the first sound.
    static int PeakOfFrames(const RenderedWav& wav, size_t from, size_t to)
    {
        const size_t first = wav.FirstSound();
        return wav.PeakOf(0, first + from * CSeAudioClock::FrameLength, first + to * CSeAudioClock::FrameLength);
    }

    RenderedWav Finish()
    {
        Stop();
        return RenderedWav::Read(s_wavPath);
    }

    // A fresh engine with the plug-ins and banks, as at the start of each test.
    void Restart()
    {
        Stop();
        Start();
        Begin();
    }

    // Plays the event on the near object and makes the changes one after another, each a few
    // frames after the last: the peak of the stretch before the first change and after each (the
    // frames a change lands in are left out).
    std::vector<int> PeaksBetweenChanges(SeUniqueID event, const std::vector<LevelChange>& changes)
    {
        constexpr SeUInt32 Stretch = 6;
        Post(event, Near);
        EXPECT_TRUE(Pump(Stretch));
        for (const LevelChange& change : changes)
        {
            SetLevel(Level, change.value, change.gameObj);
            EXPECT_TRUE(Pump(Stretch));
        }
        const RenderedWav wav = Finish();
        std::vector<int> peaks;
        for (size_t i = 0; i <= changes.size(); ++i)
            peaks.push_back(PeakOfFrames(wav, i * Stretch + (i ? 1 : 0), (i + 1) * Stretch - 1));
        return peaks;
    }
};

TEST_F(LiveEffectParamsPlay, ABusEffectFollowsTheGlobalValueOnlyAndAVoiceInsertItsOwnObjects)
{
    const struct
    {
        const char* name;
        SeUniqueID event;
        std::vector<LevelChange> changes;
        std::vector<double> heard; // the peak of each stretch against the first
    } cases[] = {
        // A value of the object the voice plays on does not reach a bus: buses mix every object.
        {"bus", PlayBusTone, {{Near, 50.0f}, {SE_INVALID_GAME_OBJECT, 50.0f}}, {1.0, 1.0, 0.5}},
        // Another object's value does not reach the voice; its own does, and it keeps it against
        // a later global change.
        {"insert", PlayInsertTone, {{Far, 50.0f}, {Near, 50.0f}, {SE_INVALID_GAME_OBJECT, 100.0f}},
            {1.0, 1.0, 0.5, 0.5}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Restart();
        const std::vector<int> peaks = PeaksBetweenChanges(c.event, c.changes);
        ASSERT_EQ(peaks.size(), c.heard.size());
        EXPECT_NEAR(peaks[0], 11574, 1);
        for (size_t i = 1; i < peaks.size(); ++i)
            EXPECT_NEAR(peaks[i], peaks[0] * c.heard[i], 1.0) << "after change " << i;
    }
}

TEST_F(LiveEffectParamsPlay, EachLiveCopyIsFoundOnceWithItsGameObjectAndNoneOnceGone)
{
    SetLevel(Level, 25.0f, Far);
    Post(PlayBusTone, Near);
    Post(PlayInsertTone, Near);
    Post(PlayInsertTone, Far);
    Post(PlayPluginTone, Far);
    EXPECT_TRUE(Pump(3));
    // The bus's copy (object 0) and one per voice, each with the value for its object; the source
    // plug-in's copy belongs to the other effect.
    EXPECT_EQ(LiveCopies(ScaleShareSet, true), (Visits{{0, 1.0f}, {Near, 1.0f}, {Far, 0.75f}}));
    EXPECT_EQ(LiveCopies(ToneEffect, false), (Visits{{Far, 440.0f}}));
    EXPECT_EQ(PluginSubscriptions(), 4u);

    SetLevel(Level, 50.0f);
    EXPECT_EQ(LiveCopies(ScaleShareSet, true), (Visits{{0, 0.5f}, {Near, 0.5f}, {Far, 0.75f}}));

    EXPECT_EQ(SoundEngine::StopAll(), SE_Success);
    EXPECT_TRUE(Flush());
    EXPECT_TRUE(Pump(4));
    EXPECT_TRUE(LiveCopies(ScaleShareSet, true).empty());
    EXPECT_TRUE(LiveCopies(ToneEffect, false).empty());
    EXPECT_EQ(PluginSubscriptions(), 0u);
}

TEST_F(LiveEffectParamsPlay, ASourcePluginStartsFromAndFollowsItsObjectsValue)
{
    SetLevel(Pitch, 50.0f, Near);
    Post(PlayPluginTone, Near);
    Post(PlayPluginTone, Far);
    EXPECT_TRUE(Pump(2));
    // Made while the object's value stood at 50, the other object's at none.
    EXPECT_EQ(LiveCopies(ToneEffect, false), (Visits{{Near, 660.0f}, {Far, 440.0f}}));
    SetLevel(Pitch, 100.0f, Far);
    EXPECT_EQ(LiveCopies(ToneEffect, false), (Visits{{Near, 660.0f}, {Far, 880.0f}}));
}

TEST_F(LiveEffectParamsPlay, ACurveRemovedWithItsInstancesToldNoLongerMovesTheLiveCopies)
{
    Post(PlayBusTone, Near);
    Post(PlayInsertTone, Far);
    EXPECT_TRUE(Pump(2));
    SetLevel(Level, 50.0f);
    {
        CSeAutoLock<CSeLock> lock(SeGlobalLock());
        auto* effect =
            static_cast<CSeEffectObject*>(g_pIndex->Table(SeIndexType_FxShareSet).GetPtrAndAddRef(ScaleShareSet));
        ASSERT_NE(effect, nullptr);
        effect->RemoveRTPC(0, 1, true);
        effect->Release();
    }
    EXPECT_EQ(PluginSubscriptions(), 0u);
    SetLevel(Level, 100.0f);
    EXPECT_EQ(LiveCopies(ScaleShareSet, true), (Visits{{0, 0.5f}, {Far, 0.5f}}));
}

TEST_F(LiveEffectParamsPlay, ACopyHandedToAnotherObjectFollowsThatObjectAndLeavesNothingBehind)
{
    // As the insert stages of a voice whose next source plays for another instance.
    SetLevel(Level, 50.0f, Near);
    SetLevel(Level, 25.0f, Far);
    CSeLivePluginParams copy;
    auto value = [&copy]
    {
        CSeAutoLock<CSeLock> lock(SeGlobalLock());
        return static_cast<ScaleEffectPlugin::Params*>(copy.Get())->scale;
    };
    {
        CSeAutoLock<CSeLock> lock(SeGlobalLock());
        auto* effect =
            static_cast<CSeEffectObject*>(g_pIndex->Table(SeIndexType_FxShareSet).GetPtrAndAddRef(ScaleShareSet));
        ASSERT_NE(effect, nullptr);
        ASSERT_EQ(copy.Create(effect, g_pRegistryMgr->FindObj(Near)), SE_Success);
        effect->Release();
    }
    EXPECT_EQ(value(), 0.5f);
    {
        CSeAutoLock<CSeLock> lock(SeGlobalLock());
        copy.SetGameObj(g_pRegistryMgr->FindObj(Far));
    }
    EXPECT_EQ(value(), 0.75f);
    SetLevel(Level, 100.0f, Near);
    EXPECT_EQ(value(), 0.75f);
    SetLevel(Level, 0.0f, Far);
    EXPECT_EQ(value(), 1.0f);
    EXPECT_EQ(PluginSubscriptions(), 1u);
    {
        CSeAutoLock<CSeLock> lock(SeGlobalLock());
        copy.Release();
    }
    EXPECT_EQ(PluginSubscriptions(), 0u);
    EXPECT_EQ(copy.Get(), nullptr);
}

TEST_F(LiveEffectParamsPlay, ABusWithATransparentEffectPassesWhatTheSameBusWithoutOnePasses)
{
    Post(PlayPlainTone, Near);
    EXPECT_TRUE(Pump(8));
    const RenderedWav plain = Finish();
    Restart();
    Post(PlayBusTone, Near);
    EXPECT_TRUE(Pump(8));
    const RenderedWav throughEffect = Finish();

    const int peak = PeakOfFrames(plain, 0, 6);
    EXPECT_NEAR(peak, 11574, 1);
    EXPECT_EQ(PeakOfFrames(throughEffect, 0, 6), peak);
}

TEST_F(LiveEffectParamsPlay, AnInsertEffectsTailKeepsItsVoicePlayingUntilItEndsWithOneEndCallback)
{
    constexpr SeUInt32 ToneFrames = 48000;
    constexpr SeUInt32 TailFrames = 3000;
    {
        std::lock_guard<std::mutex> lock(ScaleEffectPlugin::g_record.mutex);
        ScaleEffectPlugin::g_record.tailFrames = TailFrames;
    }
    g_ends = 0;
    EXPECT_NE(SoundEngine::PostEvent(PlayInsertTone, Near, SeCallback_EndOfEvent, &CountEnds, nullptr),
        SE_INVALID_PLAYING_ID);
    EXPECT_TRUE(Flush());
    // The source ends within frame 47; the tail runs into frame 50.
    EXPECT_TRUE(Pump(49));
    EXPECT_EQ(g_ends, 0);
    EXPECT_TRUE(Pump(4));
    EXPECT_TRUE(WaitFor([] { return g_ends > 0; }));
    EXPECT_TRUE(Pump(2));
    EXPECT_EQ(g_ends, 1);
    const RenderedWav wav = Finish();

    // The sine starts at 0: its first frame is the one before the first sound.
    const size_t tail = wav.FirstSound() - 1 + ToneFrames;
    ASSERT_LT(tail + TailFrames + CSeAudioClock::FrameLength, wav.Frames());
    const int16_t level = wav.At(tail, 0);
    // 0.25 on the centre speaker, at sqrt(0.5) on each side, through the master's 0 dB.
    EXPECT_NEAR(level, 0.25 * std::sqrt(0.5) * 0.999039 * 32767, 1.0);
    for (size_t f = tail; f < tail + TailFrames; ++f)
        ASSERT_EQ(wav.At(f, 0), level) << "frame " << f;
    EXPECT_EQ(wav.PeakOf(0, tail + TailFrames), 0);
}

} // namespace LiveEffectParamsPlayTestCases
