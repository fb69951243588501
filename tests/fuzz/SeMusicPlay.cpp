// fuzz-target-of: soundengine
// A music bank with one item's body fuzzed, played: segments A and B in a looping playlist under a
// switch with a stinger, written by the bank writer; the first byte picks the item whose body
// (after its id) becomes the input's tail (0: none), the second counts the operations that follow
// in pairs {frame, operation} (a trigger, a switch value, a state), and the switch is played for
// 200 frames on the step-mode file output. Nothing crashes or hangs, and once the music is stopped
// and the bank unloaded the object index and the default pool are back where they were.
#include "FuzzTarget.h"
#include "BankItems.h"
#include "BankWriter.h"
#include "MusicItems.h"
#include "ToneBank.h"

#include "Api/MusicEngine.h"
#include "Api/SoundEngine.h"
#include "Api/SoundEngineBanks.h"
#include "Base/CSeAudioClock.h"
#include "Base/SeGlobalLock.h"
#include "Base/CSeObjectIndex.h"
#include "LowerEngine/LEngine.h"
#include "LowerEngine/Output/CSeFileOutput.h"
#include "Memory/SeMemoryMgr.h"
#include "Memory/SeNew.h"
#include "Music/SeMusicTypes.h"
#include "Streaming/CSeStreamMgr.h"
#include "Sync/CSeStateGroupMgr.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace SeMusicPlayCases {

using namespace SE;
using namespace SE::Tools;

namespace {
constexpr uint32_t Frames = 200;
constexpr uint32_t MasterBus = ToneBank::MasterBus;
constexpr uint32_t TrackA = 0x600, TrackB = 0x601, TrackS = 0x602;
constexpr uint32_t SegmentA = 0x500, SegmentB = 0x501, SegmentS = 0x502;
constexpr uint32_t Playlist = 0x520, Switch = 0x540, Play = 0x710;
constexpr uint32_t MediaA = 0x3101, MediaB = 0x3102, MediaS = 0x3103;
constexpr uint32_t Group = 0x77, Mood = 0x78, Hit = 0x61;
const uint32_t Values[] = {0x81, 0x82, 0x83};

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

CSeFileOutput* g_output = nullptr;

CSeAudioOutput* MakeOutput(const SePlatformInitSettings&)
{
    g_output = SeNew<CSeFileOutput>(g_LEngineDefaultPoolId, "/dev/null", 3u, CSeAudioClock::SampleRate(), false);
    return g_output;
}

template <class Predicate>
void WaitFor(Predicate predicate)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!predicate()) {
        // A music that never lets the audio thread finish its frame is the fault sought.
        Check(std::chrono::steady_clock::now() < deadline);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

void Pump(uint32_t count)
{
    const uint32_t target = CSeAudioClock::FrameCounter() + count;
    g_output->Grant(count);
    SoundEngine::RenderAudio();
    WaitFor([target] { return CSeAudioClock::FrameCounter() >= target; });
}

uint32_t IndexedObjects()
{
    std::lock_guard<CSeLock> global(SeGlobalLock());
    uint32_t count = 0;
    for (uint32_t type = 0; type < SeIndexType_Count; ++type)
        count += g_pIndex->Table(static_cast<SeIndexType>(type)).Count();
    return count;
}

uint32_t DefaultPoolUsed()
{
    MemoryMgr::PoolStats stats{};
    MemoryMgr::GetPoolStats(g_DefaultPoolId, stats);
    return stats.uUsed;
}

// The sound and music engines on the step-mode output with the master bus loaded, once.
void Start()
{
    static bool done = [] {
        SePoolTableSettings pools{20};
        Check(MemoryMgr::Init(&pools) == SE_Success);
        Check(StreamMgr::CSeStreamMgr::Create(SeStreamingSettings{65536}) != nullptr);
        LEngine::SetOutputFactory(&MakeOutput);
        SeInitSettings settings;
        SoundEngine::GetDefaultInitSettings(settings);
        SePlatformInitSettings platform;
        SoundEngine::GetDefaultPlatformInitSettings(platform);
        Check(SoundEngine::Init(&settings, &platform) == SE_Success && g_output);
        Check(MusicEngine::Init(nullptr) == SE_Success);
        static std::vector<uint8_t> init = BankWriter::Write(ToneBank::InitBank());
        SeBankID id = 0;
        Check(SoundEngine::LoadBank(init.data(), static_cast<SeUInt32>(init.size()), id) == SE_Success);
        Check(SoundEngine::RegisterGameObj(1) == SE_Success);
        {
            std::lock_guard<CSeLock> global(SeGlobalLock());
            Check(g_pStateGroupMgr->AddStateGroup(Mood) == SE_Success);
        }
        // The object's switch and the group's state live on from here.
        SoundEngine::SetSwitch(Group, Values[0], 1);
        SoundEngine::SetState(Mood, 0x1002);
        Pump(1);
        return true;
    }();
    (void)done;
}

BankMusicNode Node(std::vector<uint32_t> children, std::vector<BankMusicStinger> stingers = {})
{
    return BankMusicNode::At120(MasterBus, std::move(children), std::move(stingers));
}

BankMusicTrack Tone(uint32_t media)
{
    BankMusicTrack track = BankMusicTrack::PcmTone(media, 1000.0);
    track.params.stateGroups = {{Mood, SeMusicSync_NextBeat, {}}};
    return track;
}

std::vector<uint8_t> MusicBank(uint8_t fuzzed, const uint8_t* body, size_t size)
{
    const std::vector<BankMusicCue> cues = {{0xC0, 100.0, "entry"}, {0xC1, 600.0, "C1"}, {0xC2, 900.0, "exit"}};
    BankMusicRule rule;
    rule.syncType = SeMusicSync_NextBeat;
    rule.fadeOut = {200, 4, 0};
    rule.playPreEntry = true;
    BankMusicSwitch map;
    map.groupId = Group;
    map.map = {{Values[0], Playlist}, {Values[1], SegmentB}};
    std::vector<BankItem> items = {BankMusicItems::MusicTrack(TrackA, Tone(MediaA)),
        BankMusicItems::MusicTrack(TrackB, Tone(MediaB)), BankMusicItems::MusicTrack(TrackS, Tone(MediaS)),
        BankMusicItems::MusicSegment(SegmentA, Node({TrackA}), 1000.0, cues),
        BankMusicItems::MusicSegment(SegmentB, Node({TrackB}), 1000.0, cues),
        BankMusicItems::MusicSegment(SegmentS, Node({TrackS}), 300.0, {{0xC0, 0.0, ""}, {0xC2, 250.0, ""}}),
        BankMusicItems::MusicPlaylist(Playlist, Node({SegmentA}), {rule},
            BankPlaylistItem::Group(2, {BankPlaylistItem::Segment(SegmentA, 0)}, 0)),
        BankMusicItems::MusicSwitch(
            Switch, Node({Playlist, SegmentB}, {{Hit, SegmentS, SeMusicSync_NextBeat, 0, 100, 1}}), {rule}, map),
        BankItems::PlayAction(0x413, Switch), BankWriter::EventItem(Play, {0x413})};
    // Track A, segment A, the playlist, the switch.
    const size_t targets[] = {0, 3, 6, 7};
    if (fuzzed % 5 != 0) {
        BankItem& item = items[targets[fuzzed % 5 - 1]];
        item.body.resize(4);
        item.body.insert(item.body.end(), body, body + size);
    }
    BankDescription bank;
    bank.bankId = 2;
    bank.items = std::move(items);
    const WavDescription tone = ToneDescription(440.0);
    bank.media = {{MediaA, WriteWav(tone)}, {MediaB, WriteWav(tone)}, {MediaS, WriteWav(tone)}};
    return BankWriter::Write(bank);
}

// Loads, plays and unloads the input's bank; with balance, checks that nothing was left behind.
void PlayOnce(const uint8_t* data, size_t size, bool balance)
{
    const uint32_t baseline = IndexedObjects();
    const uint32_t poolBaseline = DefaultPoolUsed();
    const size_t ops = std::min<size_t>(data[1], (size - 2) / 2);
    const size_t tail = 2 + 2 * ops;
    const std::vector<uint8_t> bank = MusicBank(data[0], data + tail, size - tail);

    SeBankID id = 0;
    const SERESULT loaded = SoundEngine::LoadBank(bank.data(), static_cast<SeUInt32>(bank.size()), id);
    // The bank as the writer made it loads.
    Check(data[0] % 5 != 0 || loaded == SE_Success);
    SoundEngine::SetSwitch(Group, Values[0], 1);
    SoundEngine::PostEvent(Play, 1);
    uint32_t frame = 0;
    for (size_t i = 0; i < ops; ++i) {
        const uint32_t at = data[2 + 2 * i] % Frames;
        const uint8_t op = data[3 + 2 * i];
        if (at > frame) {
            Pump(at - frame);
            frame = at;
        }
        if (op % 3 == 0)
            SoundEngine::PostTrigger(Hit, 1);
        else if (op % 3 == 1)
            SoundEngine::SetSwitch(Group, Values[op / 3 % 3], 1);
        else
            SoundEngine::SetState(Mood, op / 3 % 2 ? 0x1001 : 0x1002);
    }
    Pump(Frames - frame);
    SoundEngine::StopAll();
    Pump(4);
    if (loaded == SE_Success)
        Check(SoundEngine::UnloadBank(id) == SE_Success);
    Pump(1);
    Check(!balance || IndexedObjects() == baseline);
    Check(!balance || DefaultPoolUsed() == poolBaseline);
}

}

LF_FUZZ_TARGET(SeMusicPlay, const uint8_t* data, size_t size)
{
    Start();
    static bool warm = [] {
        // The first play grows the engine's lasting tables (the state group's members among
        // them) once.
        const uint8_t valid[] = {0, 0};
        PlayOnce(valid, sizeof valid, false);
        return true;
    }();
    (void)warm;
    if (size >= 2)
        PlayOnce(data, size, true);
    return 0;
}

} // namespace SeMusicPlayCases
