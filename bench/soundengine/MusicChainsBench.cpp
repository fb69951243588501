// 64 playlists playing at once, each looping over two one-bar segments at 120 bpm with their beat,
// bar, entry and exit notifications asked for, advanced one frame of 1024 samples per iteration:
// every chain schedules the segments it keeps ahead and tells the lines the frame crosses, and
// passes by the frames it found nothing due in. The peer keeps the same segment starts and stops in one std::priority_queue of
// times, pops what the frame reaches, pushes each chain's next segment, counts the same lines by
// arithmetic with the meter read from its segment (as ours reads it from the bank) and calls the
// chain's callback once for each notification, as ours does.
#include "BankItems.h"
#include "BankWriter.h"
#include "BenchMusicEngine.h"
#include "MusicItems.h"

#include "Base/SeGlobalLock.h"
#include "Events/SeCallback.h"
#include "Music/CSeMusicManager.h"
#include "Music/Contexts/CSeMusicSyncContext.h"
#include "Music/SeMusicTypes.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <mutex>
#include <queue>
#include <vector>

namespace
{
using namespace SE;
using namespace SE::Tools;

constexpr int Chains = 64;
constexpr uint32_t MasterBus = BenchMusicEngine::MasterBus;
constexpr uint32_t SegmentA = 0x500, SegmentB = 0x501, Playlist = 0x520, Play = 0x710;
constexpr int64_t Bar = 96000, Beat = 24000;

SeUInt64 g_notifications = 0;

void CountNotification(SeUInt32, void*)
{
    ++g_notifications;
}

std::vector<uint8_t> MusicBank()
{
    BankMusicNode node;
    node.params.outputBusId = MasterBus;
    node.meter = BankMusicMeter::Of(120.0f, 4, 4);
    BankMusicNode playlist = node;
    playlist.children = {SegmentA, SegmentB};
    const std::vector<BankMusicCue> cues = {{0xC0, 0.0, ""}, {0xC1, 2000.0, ""}};
    BankDescription bank;
    bank.bankId = 2;
    bank.items = {BankMusicItems::MusicSegment(SegmentA, node, 2000.0, cues),
        BankMusicItems::MusicSegment(SegmentB, node, 2000.0, cues),
        BankMusicItems::MusicPlaylist(Playlist, playlist, {BankMusicRule{}},
            BankPlaylistItem::Group(0, {BankPlaylistItem::Segment(SegmentA), BankPlaylistItem::Segment(SegmentB)}, 0)),
        BankItems::PlayAction(0x411, Playlist), BankWriter::EventItem(Play, {0x411})};
    return BankWriter::Write(bank);
}

void MusicChains64_Ours(benchmark::State& state)
{
    BenchMusicEngine engine(MusicBank());
    if (!engine.Loaded())
    {
        state.SkipWithError("the music bank did not load");
        return;
    }
    constexpr SeUInt32 Flags =
        SeCallback_MusicSyncBeat | SeCallback_MusicSyncBar | SeCallback_MusicSyncEntry | SeCallback_MusicSyncExit;
    for (SeGameObjectID object = 1; object <= Chains; ++object)
    {
        SoundEngine::RegisterGameObj(object);
        SoundEngine::PostEvent(Play, object, Flags, &CountNotification, nullptr);
    }
    BenchSoundEngine::RenderFrames(1);
    int contexts = 0;
    {
        std::lock_guard<CSeLock> global(SeGlobalLock());
        for (const CSeMusicSyncContext* c = CSeMusicManager::Get()->FirstTopLevelContext(); c; c = c->NextTopLevel())
            ++contexts;
    }
    if (contexts != Chains)
    {
        state.SkipWithError("the playlists did not all start");
        return;
    }
    g_notifications = 0;
    // The audio thread waits for frames that are never granted: the frames run here, counted as
    // the audio thread counts them.
    const SeUInt32 frame = CSeAudioClock::FrameCounter();
    for (auto _ : state)
    {
        std::lock_guard<CSeLock> global(SeGlobalLock());
        CSeAudioClock::SetFrameCounter(CSeAudioClock::FrameCounter() + 1);
        CSeMusicManager::Tick(false);
    }
    CSeAudioClock::SetFrameCounter(frame);
    {
        std::lock_guard<CSeLock> global(SeGlobalLock());
        contexts = 0;
        for (const CSeMusicSyncContext* c = CSeMusicManager::Get()->FirstTopLevelContext(); c; c = c->NextTopLevel())
            ++contexts;
    }
    state.counters["playing"] = contexts;
    state.counters["notifications"] =
        benchmark::Counter(static_cast<double>(g_notifications), benchmark::Counter::kAvgIterations);
}

// A segment start or stop of one chain at a time on the chains' clock.
struct Change
{
    int64_t time;
    int chain;
    bool start;
    bool operator>(const Change& other) const { return time > other.time; }
};

// What the peer knows of a chain: its segments' meter and where its callback goes.
struct PeerChain
{
    int64_t scheduledUntil = 0;
    int64_t playingSince = 0;
    int64_t bar = 0;
    int64_t beat = 0;
    SeCallbackFunc callback = nullptr;
};

void MusicChains64_PriorityQueue(benchmark::State& state)
{
    std::priority_queue<Change, std::vector<Change>, std::greater<>> queue;
    std::vector<PeerChain> chains(Chains);
    int64_t bar = Bar, beat = Beat;
    // The meter is data, as it is for ours: no division by a constant folds into a multiplication.
    benchmark::DoNotOptimize(bar);
    benchmark::DoNotOptimize(beat);
    for (PeerChain& chain : chains)
    {
        chain.bar = bar;
        chain.beat = beat;
        chain.callback = &CountNotification;
    }
    // Each chain keeps its segment and two more ahead, as the playlists do.
    auto keepAhead = [&](int chain, int64_t now)
    {
        PeerChain& c = chains[chain];
        while (c.scheduledUntil < now + 3 * c.bar)
        {
            queue.push({c.scheduledUntil, chain, true});
            queue.push({c.scheduledUntil + c.bar, chain, false});
            c.scheduledUntil += c.bar;
        }
    };
    for (int chain = 0; chain < Chains; ++chain)
        keepAhead(chain, 0);
    int64_t clock = 0;
    g_notifications = 0;
    auto notify = [](const PeerChain& chain, SeUInt32 type)
    {
        SeMusicSyncCallbackInfo info{};
        info.callbackType = type;
        chain.callback(type, &info);
    };
    for (auto _ : state)
    {
        const int64_t end = clock + 1024;
        while (!queue.empty() && queue.top().time < end)
        {
            const Change change = queue.top();
            queue.pop();
            PeerChain& chain = chains[change.chain];
            if (change.start)
            {
                chain.playingSince = change.time;
                notify(chain, SeCallback_MusicSyncEntry);
            }
            else
            {
                notify(chain, SeCallback_MusicSyncExit);
                keepAhead(change.chain, change.time);
            }
        }
        // Beats and bars crossed by the frame in each chain's playing segment.
        for (const PeerChain& chain : chains)
        {
            const int64_t a = clock - chain.playingSince;
            const int64_t b = end - chain.playingSince;
            const auto lines = [&](int64_t period) { return (b + period - 1) / period - (a + period - 1) / period; };
            for (int64_t i = lines(chain.bar); i > 0; --i)
                notify(chain, SeCallback_MusicSyncBar);
            for (int64_t i = lines(chain.beat); i > 0; --i)
                notify(chain, SeCallback_MusicSyncBeat);
        }
        clock = end;
    }
    state.counters["notifications"] =
        benchmark::Counter(static_cast<double>(g_notifications), benchmark::Counter::kAvgIterations);
}

BENCHMARK(MusicChains64_Ours);
BENCHMARK(MusicChains64_PriorityQueue);
} // namespace

BENCHMARK_MAIN();
