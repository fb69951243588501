// Music segments' sync searches: the next bar, beat, grid line and cue from 10,000 positions of a
// two-bar segment, against a plain loop over the same lines in double precision with std::fmod
// (which gives the same answers).
#include "Base/CSeObjectIndex.h"
#include "LowerEngine/LEngine.h"
#include "Memory/SeMemoryMgr.h"
#include "Memory/SeNew.h"
#include "MusicItems.h"
#include "Music/Nodes/CSeMusicSegmentNode.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
using namespace SE;

constexpr int Positions = 10000;

// The pools, the index and one segment at 120 bpm 4/4 with a 500 ms grid offset by 250 ms, cues at
// its entry, every 100 ms of its first bar and its exit.
class Segment
{
public:
    Segment()
    {
        SePoolTableSettings settings{4};
        MemoryMgr::Init(&settings);
        g_DefaultPoolId = MemoryMgr::CreatePool(nullptr, 1 << 20, 64, SeMallocAlloc);
        g_pIndex = SeNew<CSeObjectIndex>(g_DefaultPoolId);
        LEngine::SetSampleRate(48000);
        std::vector<Tools::BankMusicCue> cues{{1, 500.0, ""}};
        for (int i = 1; i < 20; ++i)
            cues.push_back({static_cast<uint32_t>(1 + i), 500.0 + 100.0 * i, ""});
        cues.push_back({99, 4500.0, ""});
        Tools::BankMusicNode node;
        node.meter = Tools::BankMusicMeter::Of(120.0f, 4, 4, 500.0, 250.0);
        const Tools::BankItem item = Tools::BankMusicItems::MusicSegment(1, node, 4750.0, cues);
        segment = CSeMusicSegmentNode::Create(1);
        if (segment->ReadFromBank(item.body.data(), static_cast<SeUInt32>(item.body.size()), false) != SE_Success)
            std::abort();
        for (SeUInt32 i = 0; i < segment->CueCount(); ++i)
            cueSamples.push_back(static_cast<double>(segment->Cue(i).position - segment->PreEntryDuration()));
        for (int i = 0; i < Positions; ++i)
            positions.push_back(static_cast<SeInt32>(static_cast<int64_t>(i) * segment->ActiveDuration() / Positions));
    }
    ~Segment()
    {
        segment->Release();
        SeDelete(g_DefaultPoolId, g_pIndex);
        g_pIndex = nullptr;
        MemoryMgr::Term();
    }

    CSeMusicSegmentNode* segment = nullptr;
    std::vector<double> cueSamples;
    std::vector<SeInt32> positions;
};

// The four searches of one position through the segment.
int64_t Ours(const CSeMusicSegmentNode& segment, SeInt32 p)
{
    int64_t sum = 0;
    for (SeUInt32 type : {SeMusicSync_NextBar, SeMusicSync_NextBeat, SeMusicSync_NextGrid, SeMusicSync_NextCue})
    {
        SeUniqueID cue = 0;
        SeInt32 position = -1;
        sum += segment.FindExitSyncPoint(p, type, cue, false, position) == SE_Success ? position : -1;
    }
    return sum;
}

// The next line offset + k x period strictly after p, or -1 past the exit.
double PlainNext(double p, double period, double offset, double active)
{
    const double point = offset > p ? offset : p - std::fmod(p - offset, period) + period;
    return point > active ? -1.0 : point;
}

int64_t Plain(const Segment& s, SeInt32 p)
{
    const double active = s.segment->ActiveDuration();
    const SeMusicMeterInfo& meter = s.segment->GetMeterInfo();
    double sum = PlainNext(p, meter.bar, 0.0, active) + PlainNext(p, meter.beat, 0.0, active)
        + PlainNext(p, meter.gridPeriod, meter.gridOffset, active);
    double cue = active;
    for (double position : s.cueSamples)
    {
        if (position >= p)
        {
            cue = position;
            break;
        }
    }
    return static_cast<int64_t>(sum + cue);
}

Segment& Shared()
{
    static Segment segment;
    static const bool same = []
    {
        for (SeInt32 p : segment.positions)
            if (Ours(*segment.segment, p) != Plain(segment, p))
            {
                std::fprintf(stderr, "the loop's answer differs at %d\n", p);
                std::abort();
            }
        return true;
    }();
    (void)same;
    return segment;
}

void MusicSyncSearch_Ours(benchmark::State& state)
{
    Segment& s = Shared();
    for (auto _ : state)
    {
        int64_t sum = 0;
        for (SeInt32 p : s.positions)
            sum += Ours(*s.segment, p);
        benchmark::DoNotOptimize(sum);
    }
}

void MusicSyncSearch_PlainLoop(benchmark::State& state)
{
    Segment& s = Shared();
    for (auto _ : state)
    {
        int64_t sum = 0;
        for (SeInt32 p : s.positions)
            sum += Plain(s, p);
        benchmark::DoNotOptimize(sum);
    }
}
} // namespace

BENCHMARK(MusicSyncSearch_Ours);
BENCHMARK(MusicSyncSearch_PlainLoop);
BENCHMARK_MAIN();
