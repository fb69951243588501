// Music nodes read from banks: meters, the segment's sync searches and counts against brute force,
// entry positions, tracks' clips and sub-tracks, rules and stingers, and hostile bodies.
#include "MusicTestSupport.h"

#include "../Banks/MediaLook.h"
#include "Api/SoundEngineBanks.h"
#include "Base/SoundEngineState.h"
#include "Events/CSePlayingIdMgr.h"

#include "Music/Nodes/CSeMusicPlaylistNode.h"
#include "Music/Nodes/CSeMusicSegmentNode.h"
#include "Music/Nodes/CSeMusicSwitchNode.h"
#include "Music/Nodes/CSeMusicTrackNode.h"
#include "Platform/SeRandom.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace MusicNodeTestCases
{

using namespace SE;
using namespace SE::Tools;

namespace
{
constexpr SeUniqueID SegmentA = 0x500;
constexpr SeUniqueID SegmentB = 0x501;
constexpr SeUniqueID Track = 0x600;
constexpr SeUniqueID Playlist = 0x700;
constexpr SeUniqueID Switch = 0x800;
// Pre-entry 500 ms, two bars, post-exit 250 ms, a user cue 120,000 samples after the entry.
constexpr double DurationMs = 4750.0;
const std::vector<double> CuesMs = {500.0, 3000.0, 4500.0};
constexpr SeUniqueID EntryCue = 0xC0;
constexpr SeUniqueID UserCue = 0xC1;
constexpr SeUniqueID ExitCue = 0xC2;

BankMusicClip Clip(double playAtMs, double beginTrimMs, double sourceMs, double endTrimMs = 0.0)
{
    BankMusicClip clip;
    clip.sourceId = 1;
    clip.playAtMs = playAtMs;
    clip.beginTrimMs = beginTrimMs;
    clip.endTrimMs = endTrimMs;
    clip.sourceMs = sourceMs;
    return clip;
}

BankMusicTrack ToneTrack(std::vector<BankMusicClip> clips)
{
    BankMusicTrack track;
    track.sources = {BankItems::InBankSource(1, 0, 16)};
    track.clips = std::move(clips);
    return track;
}

// The lines offset + k x period (any k) in the window clipped to [0, active).
uint32_t BruteCount(int64_t a, int64_t n, int64_t active, int64_t period, int64_t offset)
{
    if (period == 0)
        return 0;
    uint32_t count = 0;
    for (int64_t x = std::max<int64_t>(a, 0); x < std::min(a + n, active); ++x)
        if (((x - offset) % period + period) % period == 0)
            ++count;
    return count;
}
} // namespace

class MusicNodeTest : public MusicTest
{
protected:
    // Segment A with its cues, and the caller's work on it under the global lock.
    template <class F>
    void WithSegment(F f, const BankMusicMeter& meter = Meter120())
    {
        ASSERT_EQ(LoadItems("A", {Segment(SegmentA, DurationMs, CuesMs, {}, meter)}), SE_Success);
        auto* segment = Node<CSeMusicSegmentNode>(SegmentA);
        ASSERT_NE(segment, nullptr);
        Locked([&] { f(*segment); });
        Drop(segment);
    }
};

TEST_F(MusicNodeTest, MetersInSamplesAndTheNearestAncestorsMeter)
{
    const BankMusicNode sixEight = MusicNode(BankMusicMeter::Of(120.0f, 6, 8), {SegmentA});
    ASSERT_EQ(LoadItems("Meters",
                  {Segment(SegmentA, DurationMs, CuesMs, {}, BankMusicMeter{}),
                      Segment(SegmentB, DurationMs, CuesMs, {}, BankMusicMeter{}),
                      BankMusicItems::MusicPlaylist(Playlist, sixEight, {}, BankPlaylistItem::Segment(SegmentA)),
                      Segment(0x502, DurationMs, CuesMs)}),
        SE_Success);
    auto* inherits = Node<CSeMusicSegmentNode>(SegmentA);
    auto* root = Node<CSeMusicSegmentNode>(SegmentB);
    auto* own = Node<CSeMusicSegmentNode>(0x502);
    Locked(
        [&]
        {
            EXPECT_EQ(own->GetMeterInfo().beat, 24000u);
            EXPECT_EQ(own->GetMeterInfo().bar, 96000u);
            EXPECT_EQ(inherits->GetMeterInfo().beat, 12000u) << "the playlist's 6/8";
            EXPECT_EQ(inherits->GetMeterInfo().bar, 72000u);
            EXPECT_EQ(root->GetMeterInfo().beat, 0u) << "a root without its own meter keeps what it has";
            EXPECT_EQ(root->ActiveDuration(), 192000);
            EXPECT_EQ(root->PreEntryDuration(), 24000);
            EXPECT_EQ(root->PostExitDuration(), 12000);
        });
    Drop(inherits);
    Drop(root);
    Drop(own);
}

TEST_F(MusicNodeTest, MetersWithoutAFiniteBeatHaveNoLines)
{
    const float tempos[] = {
        0.0f, -120.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1e-30f};
    int n = 0;
    for (float tempo : tempos)
    {
        SCOPED_TRACE(tempo);
        const SeUniqueID id = 0x510 + n;
        ASSERT_EQ(LoadItems("Tempo" + std::to_string(n++),
                      {Segment(id, DurationMs, CuesMs, {}, BankMusicMeter::Of(tempo, 4, 4))}),
            SE_Success);
        auto* segment = Node<CSeMusicSegmentNode>(id);
        Locked(
            [&]
            {
                EXPECT_EQ(segment->GetMeterInfo().beat, 0u);
                EXPECT_EQ(segment->GetMeterInfo().bar, 0u);
                SeUniqueID cue = 0;
                SeInt32 position = 0;
                EXPECT_EQ(segment->FindExitSyncPoint(100, SeMusicSync_NextBar, cue, false, position), SE_Success);
                EXPECT_EQ(position, 101) << "a period of 0 steps one sample";
            });
        Drop(segment);
    }
    ASSERT_EQ(LoadItems("BeatValue0", {Segment(0x520, DurationMs, CuesMs, {}, BankMusicMeter::Of(120.0f, 4, 0))}),
        SE_Success);
    auto* segment = Node<CSeMusicSegmentNode>(0x520);
    EXPECT_EQ(Locked([&] { return segment->GetMeterInfo().bar; }), 0u);
    Drop(segment);
}

TEST_F(MusicNodeTest, SyncSearchesFindTheirPoints)
{
    struct Case
    {
        const char* what;
        SeInt32 p;
        SeUInt32 type;
        bool skip;
        SeUniqueID filter;
        SERESULT result;
        SeInt32 position;
        SeUniqueID cue;
    };
    const Case cases[] = {
        {"bar from a bar line", 96000, SeMusicSync_NextBar, false, 0, SE_Success, 192000, 0},
        {"bar from before it", 95999, SeMusicSync_NextBar, false, 0, SE_Success, 96000, 0},
        {"bar past the exit", 192000, SeMusicSync_NextBar, false, 0, SE_Fail, 0, 0},
        {"beat", 23999, SeMusicSync_NextBeat, false, 0, SE_Success, 24000, 0},
        {"beat with skip", 23999, SeMusicSync_NextBeat, true, 0, SE_Success, 48000, 0},
        {"immediate", 5000, SeMusicSync_Immediate, false, 0, SE_Success, 5000, 0},
        {"entry cue at 0", 0, SeMusicSync_EntryCue, false, 0, SE_Success, 0, EntryCue},
        {"entry cue with skip", 0, SeMusicSync_EntryCue, true, 0, SE_Fail, 0, 0},
        {"entry cue later", 1, SeMusicSync_EntryCue, false, 0, SE_Fail, 0, 0},
        {"exit cue", 7, SeMusicSync_ExitCue, false, 0, SE_Success, 192000, ExitCue},
        {"next cue", 1, SeMusicSync_NextCue, false, 0, SE_Success, 120000, UserCue},
        {"next cue on it", 120000, SeMusicSync_NextCue, false, 0, SE_Success, 120000, UserCue},
        {"next cue no cue has", 0, SeMusicSync_NextCue, false, 0x999, SE_Success, 192000, ExitCue},
        {"user cue before it", 119999, SeMusicSync_NextUserCue, false, 0, SE_Success, 120000, UserCue},
        {"user cue on it", 120000, SeMusicSync_NextUserCue, false, 0, SE_Fail, 0, 0},
        {"negative position", -1, SeMusicSync_Immediate, false, 0, SE_Fail, 0, 0},
        {"past the active part", 192001, SeMusicSync_NextBeat, false, 0, SE_Fail, 0, 0},
        {"unknown sync type", 0, 8, false, 0, SE_Fail, 0, 0},
    };
    WithSegment(
        [&](CSeMusicSegmentNode& segment)
        {
            for (const Case& c : cases)
            {
                SCOPED_TRACE(c.what);
                SeUniqueID cue = c.filter;
                SeInt32 position = 0;
                ASSERT_EQ(segment.FindExitSyncPoint(c.p, c.type, cue, c.skip, position), c.result);
                if (c.result != SE_Success)
                    continue;
                EXPECT_EQ(position, c.position);
                EXPECT_EQ(cue, c.cue);
            }
        });
}

// The next cue from every position, with and without skip, for every filter, against a scan of the
// cues in order: cues that share a position, a run of them, and filters for a cue behind others.
TEST_F(MusicNodeTest, NextCueSearchesEqualAScanOfTheCues)
{
    const std::vector<double> cuesMs = {
        500.0, 500.0, 600.0, 700.0, 700.0, 700.0, 1000.0, 1500.0, 2250.0, 2250.0, 3000.0, 3100.0, 4000.0, 4500.0};
    ASSERT_EQ(LoadItems("ManyCues", {Segment(SegmentB, DurationMs, cuesMs)}), SE_Success);
    auto* segment = Node<CSeMusicSegmentNode>(SegmentB);
    ASSERT_NE(segment, nullptr);
    Locked(
        [&]
        {
            const SeInt32 entry = segment->PreEntryDuration();
            const SeInt32 active = segment->ActiveDuration();
            std::vector<SeUniqueID> filters{0, 0x999};
            for (SeUInt32 i = 0; i < segment->CueCount(); ++i)
                filters.push_back(segment->Cue(i).id);
            for (SeInt32 p = 0; p <= active; p += 1200)
            {
                for (const bool skip : {false, true})
                {
                    for (const SeUniqueID filter : filters)
                    {
                        SeUniqueID expectedCue = segment->Cue(segment->CueCount() - 1).id;
                        SeInt32 expectedPosition = active;
                        for (SeUInt32 i = skip ? 1 : 0; i < segment->CueCount(); ++i)
                        {
                            const SeMusicCue& cue = segment->Cue(i);
                            if (static_cast<SeInt64>(cue.position) >= entry + p && (filter == 0 || cue.id == filter))
                            {
                                expectedCue = cue.id;
                                expectedPosition = static_cast<SeInt32>(cue.position) - entry;
                                break;
                            }
                        }
                        SeUniqueID cue = filter;
                        SeInt32 position = -1;
                        ASSERT_EQ(segment->FindExitSyncPoint(p, SeMusicSync_NextCue, cue, skip, position), SE_Success);
                        ASSERT_EQ(position, expectedPosition) << p << " skip " << skip << " filter " << filter;
                        ASSERT_EQ(cue, expectedCue) << p << " skip " << skip << " filter " << filter;
                    }
                }
            }
        });
    Drop(segment);
}

TEST_F(MusicNodeTest, GridLinesFromTheirOffset)
{
    WithSegment(
        [](CSeMusicSegmentNode& segment)
        {
            SeUniqueID cue = 0;
            SeInt32 position = 0;
            ASSERT_EQ(segment.FindExitSyncPoint(0, SeMusicSync_NextGrid, cue, false, position), SE_Success);
            EXPECT_EQ(position, 12000);
            ASSERT_EQ(segment.FindExitSyncPoint(12000, SeMusicSync_NextGrid, cue, false, position), SE_Success);
            EXPECT_EQ(position, 36000);
        },
        BankMusicMeter::Of(120.0f, 4, 4, 500.0, 250.0));
}

TEST_F(MusicNodeTest, WindowCountsEqualABruteForceCount)
{
    // The grid's offset lies above its period.
    WithSegment(
        [](CSeMusicSegmentNode& segment)
        {
            const int64_t windows[][2] = {{-1024, 1024}, {-1024, 2048}, {-1024, 30000}, {0, 192000}, {95000, 1024},
                {95999, 1}, {96000, 1}, {191000, 4096}, {192000, 1024}, {36000, 36001}, {-500000, 10}};
            const SeMusicMeterInfo& meter = segment.GetMeterInfo();
            for (const auto& w : windows)
            {
                SCOPED_TRACE(testing::Message() << "window " << w[0] << " + " << w[1]);
                const SeMusicSyncCounts counts = segment.CountSyncPointsInWindow(w[0], w[1]);
                EXPECT_EQ(counts.bars, BruteCount(w[0], w[1], 192000, meter.bar, 0));
                EXPECT_EQ(counts.beats, BruteCount(w[0], w[1], 192000, meter.beat, 0));
                EXPECT_EQ(counts.gridLines, BruteCount(w[0], w[1], 192000, meter.gridPeriod, meter.gridOffset));
            }
            EXPECT_EQ(segment.CountSyncPointsInWindow(0, 192000).bars, 2u);
        },
        BankMusicMeter::Of(120.0f, 4, 4, 500.0, 750.0));
}

TEST(MusicMeterTest, RemaindersByReciprocalEqualTheDivisions)
{
    const SeUInt32 divisors[] = {
        1, 2, 3, 7, 1024, 24000, 96000, 65537, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFEu, 0xFFFFFFFFu};
    const SeUInt32 numerators[] = {
        0, 1, 2, 23999, 24000, 24001, 95999, 96000, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFEu, 0xFFFFFFFFu};
    for (SeUInt32 d : divisors)
    {
        const SeUInt64 reciprocal = ReciprocalOf(d);
        for (SeUInt32 n : numerators)
            EXPECT_EQ(RemainderOf(n, d, reciprocal), n % d) << n << " % " << d;
        for (SeUInt32 k = 1; k < 4096; ++k)
        {
            const SeUInt32 n = k * 1048573u;
            ASSERT_EQ(RemainderOf(n, d, reciprocal), n % d) << n << " % " << d;
        }
    }
}

// The first position at or after p where a window of one sample tells something, as the window
// counts and the segment's cues say, against the segment's own answer; notifications a frame
// skips by that answer would be lost.
TEST_F(MusicNodeTest, NextNotificationIsTheFirstPositionAOneSampleWindowTells)
{
    WithSegment(
        [](CSeMusicSegmentNode& segment)
        {
            const SeInt64 active = segment.ActiveDuration();
            const SeInt64 entry = segment.PreEntryDuration();
            const SeUInt32 flagSets[] = {SeCallback_MusicSyncBeat, SeCallback_MusicSyncBar, SeCallback_MusicSyncGrid,
                SeCallback_MusicSyncEntry, SeCallback_MusicSyncExit, SeCallback_MusicSyncUserCue,
                SeCallback_MusicSyncBar | SeCallback_MusicSyncExit,
                SeCallback_MusicSyncEntry | SeCallback_MusicSyncUserCue | SeCallback_MusicSyncGrid};
            const SeInt64 positions[] = {-entry, -1, 0, 1, 11999, 12000, 23999, 24000, 96001, 119999, 120000, 120001,
                active - 1, active, active + 1, active + 50000};
            for (SeUInt32 flags : flagSets)
            {
                const auto tells = [&](SeInt64 x)
                {
                    const SeMusicSyncCounts counts = segment.CountSyncPointsInWindow(x, 1, flags);
                    bool cue = false;
                    for (SeUInt32 i = 1; i + 1 < segment.CueCount(); ++i)
                        cue |= static_cast<SeInt64>(segment.Cue(i).position) - entry == x;
                    return counts.bars + counts.beats + counts.gridLines > 0
                        || ((flags & SeCallback_MusicSyncEntry) && x == 0)
                        || ((flags & SeCallback_MusicSyncExit) && x == active)
                        || ((flags & SeCallback_MusicSyncUserCue) && cue);
                };
                std::vector<SeInt64> told;
                for (SeInt64 x = -entry; x <= active + 1; ++x)
                    if (tells(x))
                        told.push_back(x);
                for (SeInt64 p : positions)
                {
                    SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << flags << std::dec << " from " << p);
                    const auto next = std::lower_bound(told.begin(), told.end(), p);
                    EXPECT_EQ(segment.NextNotificationFrom(p, flags),
                        next == told.end() ? std::numeric_limits<SeInt64>::max() : *next);
                }
            }
        },
        BankMusicMeter::Of(120.0f, 4, 4, 500.0, 250.0));
}

TEST_F(MusicNodeTest, EntryPositionsAndNearestCues)
{
    ASSERT_EQ(
        LoadItems("Cues", {Segment(SegmentA, 10000.0, {500.0, 1000.0, 2000.0, 3000.0, 4000.0, 4500.0})}), SE_Success);
    auto* segment = Node<CSeMusicSegmentNode>(SegmentA);
    Locked(
        [&]
        {
            SeInt32 position = -1;
            SeUniqueID cue = 0;
            segment->ComputeEntryPosition(CSeMusicSegmentNode::Jump_SameTime, 250000, 0, 0, position, cue);
            EXPECT_EQ(position, 58000);
            segment->ComputeEntryPosition(CSeMusicSegmentNode::Jump_EntryCue, 250000, 0, 0, position, cue);
            EXPECT_EQ(position, 0);
            EXPECT_EQ(cue, EntryCue);

            // One seed, one draw; a filter no user cue has leaves the entry cue.
            std::vector<SeInt32> draws[2];
            for (auto& draw : draws)
            {
                SRand(1);
                for (int i = 0; i < 8; ++i)
                {
                    segment->ComputeEntryPosition(CSeMusicSegmentNode::Jump_RandomUserCue, 0, 0, 0, position, cue);
                    EXPECT_NE(cue, EntryCue) << "a random user cue is never the entry cue";
                    draw.push_back(position);
                }
            }
            EXPECT_EQ(draws[0], draws[1]);
            segment->ComputeEntryPosition(CSeMusicSegmentNode::Jump_RandomCue, 0, 0, 0x999, position, cue);
            EXPECT_EQ(position, 0);
            EXPECT_EQ(cue, EntryCue);
            segment->ComputeEntryPosition(
                CSeMusicSegmentNode::Jump_RandomUserCue | CSeMusicSegmentNode::Jump_MatchSourceCue, 0, 0xC3, 0x999,
                position, cue);
            EXPECT_EQ(cue, 0xC3u) << "the source's cue filter";

            EXPECT_EQ(segment->FindNearestCue(12000), 0) << "a tie keeps the earlier cue";
            EXPECT_EQ(segment->FindNearestCue(12001), 24000);
            EXPECT_EQ(segment->FindNearestCue(1000000), 168000) << "never the exit cue";
        });
    Drop(segment);
}

TEST_F(MusicNodeTest, TrackClipsSubTracksAndLookAhead)
{
    BankMusicTrack trimmed = ToneTrack({Clip(0, 1500, 1000, 2000), Clip(0, -300, 1000), Clip(0, 0, 0, 500)});
    trimmed.lookAheadMs = 100;
    BankMusicTrack sequence = ToneTrack({Clip(0, 0, 1000)});
    sequence.type = CSeMusicTrackNode::Sequence;
    sequence.subTracks = 3;
    BankMusicTrack automated;
    automated.automation = {
        {0, SeClipAutomation::FadeIn, {BankGraphPoint::Value(0, 0), BankGraphPoint::Value(0.5f, 1)}}};
    ASSERT_EQ(LoadItems("Tracks",
                  {BankMusicItems::MusicTrack(Track, trimmed), BankMusicItems::MusicTrack(Track + 1, sequence),
                      BankMusicItems::MusicTrack(Track + 2, automated)}),
        SE_Success);
    auto* track = Node<CSeMusicTrackNode>(Track);
    auto* steps = Node<CSeMusicTrackNode>(Track + 1);
    auto* curves = Node<CSeMusicTrackNode>(Track + 2);
    Locked(
        [&]
        {
            EXPECT_EQ(track->GetClassKind(), 8u);
            ASSERT_EQ(track->ClipCount(), 2u) << "a source without length gives no clip";
            EXPECT_EQ(track->Clip(0).sourceOffset, 24000);
            EXPECT_EQ(track->Clip(0).start, 72000);
            EXPECT_EQ(track->Clip(0).duration, 72000);
            EXPECT_GE(track->Clip(1).sourceOffset, 0);
            EXPECT_LT(track->Clip(1).sourceOffset, 48000);
            EXPECT_EQ(track->Clip(1).sourceOffset, 33600);
            EXPECT_EQ(track->LookAhead(), 4800u);
            EXPECT_EQ(track->FindSource(1)->m_lookAhead, 4800u);
            const SeUInt32 expected[] = {0, 1, 2, 0, 1};
            for (SeUInt32 subTrack : expected)
                EXPECT_EQ(steps->SelectSubTrack(), subTrack);
            EXPECT_EQ(curves->ClipCount(), 0u);
            ASSERT_EQ(curves->AutomationCount(), 1u) << "without clips the automation follows the clip count";
            EXPECT_EQ(curves->Automation(0).curve.Points()[1].x, 24000.0f) << "seconds become samples";
        });
    Drop(track);
    Drop(steps);
    Drop(curves);
}

TEST_F(MusicNodeTest, ATrackIsReadAgainOnlyWhileItHasNoSource)
{
    ASSERT_EQ(LoadItems("Bare", {BankMusicItems::MusicTrack(Track, BankMusicTrack{})}), SE_Success);
    ASSERT_EQ(LoadItems("Sourced", {BankMusicItems::MusicTrack(Track, ToneTrack({Clip(0, 0, 1000)}))}), SE_Success);
    BankMusicTrack other = ToneTrack({});
    other.sources[0].sourceId = 2;
    ASSERT_EQ(LoadItems("Other", {BankMusicItems::MusicTrack(Track, other)}), SE_Success);
    auto* track = Node<CSeMusicTrackNode>(Track);
    Locked(
        [&]
        {
            EXPECT_EQ(track->SourceCount(), 1u);
            EXPECT_NE(track->FindSource(1), nullptr);
            EXPECT_EQ(track->ClipCount(), 1u);
            EXPECT_EQ(track->RefCount(), 4);
        });
    Drop(track);
}

TEST_F(MusicNodeTest, ASecondBankListsTheSegmentAgainAndBothUnloadToNothing)
{
    const BankBuiltItem track = BankMusicItems::MusicTrack(Track, ToneTrack({Clip(0, 0, 1000)}));
    ASSERT_EQ(LoadItems("First", {track, Segment(SegmentA, DurationMs, CuesMs, {Track})}), SE_Success);
    ASSERT_EQ(LoadItems("Second", {track, Segment(SegmentA, 9000.0, {0.0, 9000.0}, {Track})}), SE_Success);
    auto* segment = Node<CSeMusicSegmentNode>(SegmentA);
    Locked(
        [&]
        {
            EXPECT_EQ(segment->Duration(), 228000) << "not read again";
            EXPECT_EQ(segment->RefCount(), 4) << "both banks, the track and this lookup";
            EXPECT_EQ(segment->GetChildCount(), 1u);
        });
    Drop(segment);
    ASSERT_EQ(SoundEngine::UnloadBank("First.bnk"), SE_Success);
    ASSERT_EQ(SoundEngine::UnloadBank("Second.bnk"), SE_Success);
    ASSERT_TRUE(Pump(1));
    EXPECT_EQ(IndexedObjects(), m_baseline);
}

TEST_F(MusicNodeTest, AfterTermABankReadsNoMusicItems)
{
    MusicEngine::Term();
    ASSERT_EQ(LoadItems("After", {Segment(SegmentA, DurationMs, CuesMs, {})}), SE_Success);
    EXPECT_EQ(Node<CSeMusicSegmentNode>(SegmentA), nullptr) << "skipped as without the music engine";
    EXPECT_EQ(IndexedObjects(), m_baseline);
    ASSERT_EQ(SoundEngine::UnloadBank("After.bnk"), SE_Success);
}

TEST_F(MusicNodeTest, ChildStingersReplaceTheirParentsForTheSameTrigger)
{
    BankMusicNode withStingers = MusicNode({}, {SegmentA}, {{1, 0x901, 3, 0, 0, 0}, {2, 0x902, 3, 0, 0, 0}});
    BankMusicNode segmentNode = MusicNode(Meter120(), {}, {{1, 0x903, 2, 0, 1000, 1}});
    ASSERT_EQ(LoadItems("Stingers",
                  {BankMusicItems::MusicSegment(
                       SegmentA, segmentNode, DurationMs, {{EntryCue, 500, ""}, {ExitCue, 4500, ""}}),
                      BankMusicItems::MusicPlaylist(Playlist, withStingers, {}, BankPlaylistItem::Segment(SegmentA))}),
        SE_Success);
    auto* segment = Node<CSeMusicSegmentNode>(SegmentA);
    Locked(
        [&]
        {
            CSeArray<SeMusicStinger> stingers;
            ASSERT_EQ(segment->GetStingers(stingers), SE_Success);
            ASSERT_EQ(stingers.Length(), 2u);
            for (const SeMusicStinger& stinger : stingers)
                EXPECT_EQ(stinger.segmentId, stinger.triggerId == 1 ? 0x903u : 0x902u);
        });
    Drop(segment);
}

TEST_F(MusicNodeTest, RulesMatchFromTheLastAndThroughPlaylists)
{
    auto rule = [](uint32_t source, uint32_t destination, uint32_t marker)
    {
        BankMusicRule r;
        r.source = source;
        r.destination = destination;
        r.fadeOut.timeMs = marker;
        return r;
    };
    const uint32_t any = 0xFFFFFFFF;
    BankMusicSwitch map;
    map.map = {{1, SegmentA}, {2, Playlist}};
    map.defaultSwitch = 2;
    ASSERT_EQ(
        LoadItems("Rules",
            {Segment(SegmentA, DurationMs, CuesMs), Segment(SegmentB, DurationMs, CuesMs),
                BankMusicItems::MusicPlaylist(Playlist, MusicNode({}, {SegmentB}), {},
                    BankPlaylistItem::Group(0, {BankPlaylistItem::Segment(SegmentB)})),
                BankMusicItems::MusicSwitch(Switch, MusicNode(Meter120(), {SegmentA, Playlist}),
                    {rule(any, any, 1), rule(SegmentA, any, 2), rule(SegmentA, SegmentB, 3), rule(Playlist, any, 4)},
                    map)}),
        SE_Success);
    auto* node = Node<CSeMusicSwitchNode>(Switch);
    auto* a = Node<CSeHierarchyNode>(SegmentA);
    auto* b = Node<CSeHierarchyNode>(SegmentB);
    Locked(
        [&]
        {
            EXPECT_EQ(node->FindRule(SegmentA, SegmentB).source.fadeOut.time, 3);
            EXPECT_EQ(node->FindRule(SegmentA, 0x555).source.fadeOut.time, 2);
            EXPECT_EQ(node->FindRule(0x555, SegmentB).source.fadeOut.time, 1);
            bool throughPlaylist = true;
            EXPECT_EQ(node->FindRuleForNodes(SegmentB, b, SegmentA, a, throughPlaylist).source.fadeOut.time, 4)
                << "the playlist holding the playing segment";
            EXPECT_FALSE(throughPlaylist);
            SeUniqueID child = 0;
            EXPECT_EQ(node->GetChildForSwitch(1, child), SE_Success);
            EXPECT_EQ(child, SegmentA);
            EXPECT_EQ(node->GetChildForSwitch(7, child), SE_Success);
            EXPECT_EQ(child, Playlist) << "the default value's child";
        });
    Drop(node);
    Drop(a);
    Drop(b);
}

TEST_F(MusicNodeTest, PlaylistTreesAndNodesWithoutRules)
{
    BankPlaylistItem root = BankPlaylistItem::Group(0,
        {BankPlaylistItem::Segment(SegmentA), BankPlaylistItem::Group(3, {BankPlaylistItem::Segment(SegmentB)}),
            BankPlaylistItem::Group(2, {})});
    ASSERT_EQ(LoadItems("Tree",
                  {Segment(SegmentA, DurationMs, CuesMs), Segment(SegmentB, DurationMs, CuesMs),
                      BankMusicItems::MusicPlaylist(Playlist, MusicNode(Meter120(), {SegmentA, SegmentB}), {}, root)}),
        SE_Success);
    auto* playlist = Node<CSeMusicPlaylistNode>(Playlist);
    Locked(
        [&]
        {
            const SePlaylistItem* top = playlist->Root();
            ASSERT_EQ(top->children.Length(), 3u);
            EXPECT_TRUE(top->hasSegment);
            EXPECT_FALSE(top->hasNonDefaultWeights);
            EXPECT_EQ(top->children[1]->children[0]->segmentId, SegmentB);
            EXPECT_TRUE(top->children[1]->hasSegment);
            EXPECT_FALSE(top->children[2]->hasSegment);
            const SeMusicTransitionRule& silence = playlist->FindRule(SegmentA, SegmentB);
            EXPECT_EQ(&silence, &CSeMusicTransitionNode::SilenceRule()) << "no rules: the silence rule";
            EXPECT_EQ(silence.source.syncType, SeMusicSync_ExitCue);
            EXPECT_TRUE(silence.source.playPostExit);
        });
    Drop(playlist);
}

TEST_F(MusicNodeTest, HostileBodiesFailWithSevenAndLeaveNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    BankPlaylistItem deep = BankPlaylistItem::Segment(SegmentA);
    for (int i = 0; i < 100; ++i)
        deep = BankPlaylistItem::Group(0, {deep});
    const BankBuiltItem segment = Segment(SegmentA, DurationMs, CuesMs);
    const BankBuiltItem track = BankMusicItems::MusicTrack(Track, ToneTrack({Clip(0, 0, 1000)}));
    BankMusicNode withStinger = MusicNode(Meter120(), {}, {{1, 0, 0, 0, 0, 0}});
    BankMusicSwitch map;
    map.map = {{1, SegmentA}};
    struct Case
    {
        const char* what;
        std::vector<BankItem> items;
    };
    const Case cases[] = {
        {"a duration that is no number", {Segment(SegmentA, nan, CuesMs)}},
        {"a negative duration", {Segment(SegmentA, -1.0, {})}},
        {"a negative cue", {Segment(SegmentA, DurationMs, {-1.0, 4500.0})}},
        {"cues out of order", {Segment(SegmentA, DurationMs, {500.0, 100.0, 4500.0})}},
        {"an exit before the entry", {Segment(SegmentA, DurationMs, {4500.0, 500.0})}},
        {"a cue past the duration", {Segment(SegmentA, DurationMs, {500.0, 5000.0})}},
        {"a grid that is no number", {Segment(SegmentA, DurationMs, CuesMs, {}, BankMusicMeter::Of(120, 4, 4, nan))}},
        {"a grid offset past any sample count",
            {Segment(SegmentA, DurationMs, CuesMs, {}, BankMusicMeter::Of(120, 4, 4, 500, 1e300))}},
        {"cues past the body", {BankBuiltItem(segment).SetCount("cues", 1000)}},
        {"stingers past the body",
            {BankBuiltItem(BankMusicItems::MusicSegment(SegmentA, withStinger, DurationMs, {}))
                    .SetCount("stingers", 9999)}},
        {"a clip past the 32-bit sample range", {BankMusicItems::MusicTrack(Track, ToneTrack({Clip(1e12, 0, 1000)}))}},
        {"a clip length that is no number", {BankMusicItems::MusicTrack(Track, ToneTrack({Clip(0, 0, nan)}))}},
        {"clips past the body", {BankBuiltItem(track).SetCount("clips", 1000)}},
        {"sources past the body", {BankBuiltItem(track).SetCount("sources", 1000)}},
        {"automation past the body", {BankBuiltItem(track).SetCount("automation", 1000)}},
        {"rules past the body",
            {segment,
                BankBuiltItem(BankMusicItems::MusicSwitch(Switch, MusicNode({}, {SegmentA}), {{}}, map))
                    .SetCount("rules", 1000)}},
        {"pairs past the body",
            {segment,
                BankBuiltItem(BankMusicItems::MusicSwitch(Switch, MusicNode({}, {SegmentA}), {}, map))
                    .SetCount("pairs", 1000)}},
        {"playlist items past the body",
            {segment,
                BankBuiltItem(BankMusicItems::MusicPlaylist(
                                  Playlist, MusicNode({}, {SegmentA}), {}, BankPlaylistItem::Segment(SegmentA)))
                    .SetCount("items", 1000)}},
        {"a group with more children than items",
            {segment,
                BankBuiltItem(BankMusicItems::MusicPlaylist(Playlist, MusicNode({}, {SegmentA}), {},
                                  BankPlaylistItem::Group(0, {BankPlaylistItem::Segment(SegmentA)})))
                    .SetCount("childCount", 2)}},
        {"nesting past 64 levels",
            {segment, BankMusicItems::MusicPlaylist(Playlist, MusicNode({}, {SegmentA}), {}, deep)}},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LoadItems("Hostile" + std::to_string(n++), c.items), SE_InvalidFile);
        ASSERT_TRUE(Pump(1));
        EXPECT_EQ(IndexedObjects(), m_baseline);
    }
}

TEST_F(MusicNodeTest, CutBodiesFailWithoutLeavingAnything)
{
    BankPlaylistItem root = BankPlaylistItem::Group(1, {BankPlaylistItem::Segment(SegmentA)});
    BankMusicSwitch map;
    map.map = {{1, SegmentA}};
    BankMusicTrack track = ToneTrack({Clip(0, 0, 1000)});
    track.automation = {{0, 0, {BankGraphPoint::Value(0, 0)}}};
    const BankBuiltItem items[] = {
        BankMusicItems::MusicTrack(Track, track),
        BankMusicItems::MusicSegment(SegmentA, MusicNode(Meter120(), {}, {{1, 0, 0, 0, 0, 0}}), DurationMs,
            {{EntryCue, 500, "entry"}, {ExitCue, 4500, ""}}),
        BankMusicItems::MusicSwitch(Switch, MusicNode(), {{}}, map),
        BankMusicItems::MusicPlaylist(Playlist, MusicNode(), {{}}, root),
    };
    int n = 0;
    for (const BankBuiltItem& item : items)
    {
        const size_t size = item.Item().body.size();
        for (size_t keep = 0; keep < size; keep += 3)
        {
            SCOPED_TRACE(testing::Message() << "type " << int(item.Item().type) << " cut to " << keep);
            BankBuiltItem cut = item;
            const SERESULT result = LoadItems("Cut" + std::to_string(n++), {cut.Cut(keep)});
            EXPECT_TRUE(result == SE_InvalidFile || result == SE_Fail) << result;
            ASSERT_TRUE(Pump(1));
            EXPECT_EQ(IndexedObjects(), m_baseline);
        }
    }
}

class MusicNodeTest24k : public MusicTest
{
protected:
    void SetUp() override
    {
        Start(1);
        StartMusic();
    }
};

TEST_F(MusicNodeTest24k, HalfTheRateHalvesTheMeter)
{
    ASSERT_EQ(LoadItems("A", {Segment(SegmentA, DurationMs, CuesMs)}), SE_Success);
    auto* segment = Node<CSeMusicSegmentNode>(SegmentA);
    Locked(
        [&]
        {
            EXPECT_EQ(segment->GetMeterInfo().beat, 12000u);
            EXPECT_EQ(segment->GetMeterInfo().bar, 48000u);
            EXPECT_EQ(segment->ActiveDuration(), 96000);
        });
    Drop(segment);
}

namespace
{
std::vector<SeUInt32> g_cues;

void RecordCue(SeUInt32 type, void* info)
{
    if (type == SeCallback_MusicSyncUserCue)
        g_cues.push_back(static_cast<SeMusicSyncCallbackInfo*>(info)->userCueId);
}
} // namespace

TEST_F(MusicNodeTest, UserCuesInAWindowAreToldInOrderAndNoneBeyondIt)
{
    ASSERT_EQ(LoadItems("Cues", {Segment(SegmentA, DurationMs, {500.0, 1000.0, 2000.0, 3000.0, 4500.0})}), SE_Success);
    auto* segment = Node<CSeMusicSegmentNode>(SegmentA);
    Locked(
        [&]
        {
            SeCustomParams params;
            params.playingId = 0x6000;
            ASSERT_EQ(g_pPlayingIdMgr->AddPlayingID(params, &RecordCue, nullptr, SeCallback_MusicSyncUserCue, 1, 0),
                SE_Success);
            struct Window
            {
                SeInt64 a, n;
                std::vector<SeUInt32> cues;
            };
            // User cues lie 24,000, 72,000 and 120,000 samples after the entry.
            const Window windows[] = {
                {0, 72000, {0xC1}},
                {0, 72001, {0xC1, 0xC2}},
                {-30000, 30000, {}},
                {-30000, 60000, {0xC1}},
                {24000, 200000, {0xC1, 0xC2, 0xC3}},
                {120001, 100000, {}},
            };
            for (const Window& w : windows)
            {
                SCOPED_TRACE(testing::Message() << "window " << w.a << " + " << w.n);
                g_cues.clear();
                segment->NotifyCuesInWindow(w.a, w.n, params.playingId);
                EXPECT_EQ(g_cues, w.cues);
            }
            g_pPlayingIdMgr->ReleaseActionRef(params.playingId);
        });
    Drop(segment);
}

TEST_F(MusicNodeTest, WithGameSyncPreparationASwitchBringsOnlyThePreparedValuesChildren)
{
    // Segments A (value 1) and B (value 2) each play a track of media kept in a bank of their own.
    constexpr SeUInt32 Group = 0x77;
    constexpr SeUniqueID PlayEvent = 0x900;
    BankDescription media;
    media.bankId = SoundEngine::GetIDFromString("Media");
    media.media = {{0xA1, std::vector<uint8_t>(100, 1)}, {0xA2, std::vector<uint8_t>(50, 2)}};
    BankWriter::WriteFile(media, m_dir / "Media.bnk");
    auto track = [&](SeUniqueID id, SeMediaID mediaId, uint32_t size)
    {
        BankMusicTrack t;
        BankSourceRecord record = BankItems::InBankSource(mediaId, media.bankId, size);
        record.fileOffset = BankWriter::MediaFileOffset(media, mediaId);
        t.sources = {record};
        t.sources[0].sourceId = mediaId;
        t.clips = {Clip(0, 0, 1000)};
        t.clips[0].sourceId = mediaId;
        return BankMusicItems::MusicTrack(id, t);
    };
    BankMusicSwitch map;
    map.groupId = Group;
    map.map = {{1, SegmentA}, {2, SegmentB}, {3, 0}};
    BankDescription game;
    game.bankNames = {{media.bankId, "Media"}};
    game.items = {track(Track, 0xA1, 100), track(Track + 1, 0xA2, 50), Segment(SegmentA, DurationMs, CuesMs, {Track}),
        Segment(SegmentB, DurationMs, CuesMs, {Track + 1}),
        BankMusicItems::MusicSwitch(Switch, MusicNode(Meter120(), {SegmentA, SegmentB}), {}, map),
        BankItems::PlayAction(0x301, Switch, media.bankId), BankWriter::EventItem(PlayEvent, {0x301})};
    ASSERT_EQ(Load("Game", game), SE_Success);
    auto prepared = [] { return std::vector<bool>{LookAtMedia(0xA1).found, LookAtMedia(0xA2).found}; };
    auto prepareEvent = [](SePreparationType type)
    {
        SeUniqueID event = PlayEvent;
        return SoundEngine::PrepareEvent(type, &event, 1);
    };
    auto prepareValue = [](SePreparationType type, SeUInt32 value)
    { return SoundEngine::PrepareGameSyncs(type, SeGroupType_Switch, Group, &value, 1); };

    ASSERT_EQ(prepareEvent(SePreparation_Load), SE_Success);
    EXPECT_EQ(prepared(), (std::vector<bool>{true, true})) << "without game-sync preparation: every child";
    ASSERT_EQ(prepareEvent(SePreparation_Unload), SE_Success);
    EXPECT_EQ(prepared(), (std::vector<bool>{false, false}));

    Locked([] { g_Settings.enableGameSyncPreparation = true; });
    ASSERT_EQ(prepareValue(SePreparation_Load, 3), SE_Success) << "a value mapped to nothing";
    ASSERT_EQ(prepareEvent(SePreparation_Load), SE_Success);
    EXPECT_EQ(prepared(), (std::vector<bool>{false, false}));
    ASSERT_EQ(prepareValue(SePreparation_Load, 2), SE_Success);
    EXPECT_EQ(prepared(), (std::vector<bool>{false, true}));
    ASSERT_EQ(prepareEvent(SePreparation_Load), SE_Success);
    ASSERT_EQ(prepareValue(SePreparation_Load, 1), SE_Success);
    EXPECT_EQ(prepared(), (std::vector<bool>{true, true}));
    ASSERT_EQ(prepareValue(SePreparation_Unload, 2), SE_Success);
    EXPECT_EQ(prepared(), (std::vector<bool>{true, false}));
    ASSERT_EQ(prepareEvent(SePreparation_Unload), SE_Success);
    EXPECT_EQ(prepared(), (std::vector<bool>{true, false})) << "prepared twice, unprepared once";
    ASSERT_EQ(prepareEvent(SePreparation_Unload), SE_Success);
    EXPECT_EQ(prepared(), (std::vector<bool>{false, false}));
    ASSERT_EQ(prepareValue(SePreparation_Load, 2), SE_Success);
    EXPECT_EQ(prepared(), (std::vector<bool>{false, false})) << "the switch no longer follows the group";
    Locked([] { g_Settings.enableGameSyncPreparation = false; });
}

} // namespace MusicNodeTestCases
