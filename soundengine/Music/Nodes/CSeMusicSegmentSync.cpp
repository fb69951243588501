// The segment's musical time: sync points, entry positions and the lines and cues in a window.
#include "Events/CSePlayingIdMgr.h"
#include "LowerEngine/LEngine.h"
#include "Music/Nodes/CSeMusicSegmentNode.h"
#include "Platform/SeRandom.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace SE
{
SERESULT CSeMusicSegmentNode::FindExitSyncPoint(
    SeInt32 p, SeUInt32 syncType, SeUniqueID& cueId, bool skip, SeInt32& position) const
{
    if (m_cues.IsEmpty())
        return SE_Fail;
    const SeInt32 active = ActiveDuration();
    // Unsigned: a negative position is past everything.
    if (static_cast<SeUInt32>(p) > static_cast<SeUInt32>(active))
        return SE_Fail;
    const SeMusicMeterInfo& meter = GetMeterInfo();
    switch (syncType)
    {
    case SeMusicSync_Immediate:
        position = p;
        cueId = 0;
        return SE_Success;
    case SeMusicSync_ExitCue:
        position = active;
        cueId = m_cues[m_cues.Length() - 1].id;
        return SE_Success;
    case SeMusicSync_EntryCue:
        if (p != 0 || skip)
            return SE_Fail;
        position = 0;
        cueId = m_cues[0].id;
        return SE_Success;
    case SeMusicSync_NextGrid:
        cueId = 0;
        return NextGridPoint(p, meter.gridPeriod, meter.gridOffset, skip, position);
    case SeMusicSync_NextBar:
        cueId = 0;
        return NextGridPoint(p, meter.bar, 0, skip, position);
    case SeMusicSync_NextBeat:
        cueId = 0;
        return NextGridPoint(p, meter.beat, 0, skip, position);
    case SeMusicSync_NextCue:
        FindNextCue(p, cueId, skip, position);
        return SE_Success;
    case SeMusicSync_NextUserCue:
        return FindNextUserCue(p, cueId, position);
    default:
        return SE_Fail;
    }
}

SERESULT CSeMusicSegmentNode::NextGridPoint(
    SeInt32 p, SeUInt32 period, SeUInt32 offset, bool skip, SeInt32& position) const
{
    const SeInt64 q = static_cast<SeInt64>(p) + (skip ? 1 : 0);
    SeInt64 point;
    if (period == 0)
        point = q + 1;
    else if (offset > q)
        point = offset;
    else
        // Everything fits 32 bits here, whose division is the cheaper one.
        point = offset + static_cast<SeInt64>((static_cast<SeUInt32>(q) - offset) / period + 1) * period;
    if (point > ActiveDuration())
        return SE_Fail;
    position = static_cast<SeInt32>(point);
    return SE_Success;
}

void CSeMusicSegmentNode::FindNextCue(SeInt32 p, SeUniqueID& cueId, bool skip, SeInt32& position) const
{
    const SeUniqueID filter = cueId;
    const SeInt64 from = static_cast<SeInt64>(PreEntryDuration()) + p;
    // The cues lie in ascending position (the bank reader refuses others): the first one at or
    // past the position is found by halving, and only a filter looks on from there.
    SeUInt32 first = skip ? 1 : 0;
    for (SeUInt32 end = m_cues.Length(); first < end;)
    {
        const SeUInt32 middle = (first + end) / 2;
        if (static_cast<SeInt64>(m_cues[middle].position) < from)
            first = middle + 1;
        else
            end = middle;
    }
    for (SeUInt32 i = first; i < m_cues.Length(); ++i)
    {
        const SeMusicCue& cue = m_cues[i];
        if (filter == 0 || cue.id == filter)
        {
            cueId = cue.id;
            position = static_cast<SeInt32>(cue.position) - PreEntryDuration();
            return;
        }
    }
    cueId = m_cues[m_cues.Length() - 1].id;
    position = ActiveDuration();
}

SERESULT CSeMusicSegmentNode::FindNextUserCue(SeInt32 p, SeUniqueID& cueId, SeInt32& position) const
{
    const SeUniqueID filter = cueId;
    const SeInt64 from = static_cast<SeInt64>(PreEntryDuration()) + p;
    for (SeUInt32 i = 1; i + 1 < m_cues.Length(); ++i)
    {
        const SeMusicCue& cue = m_cues[i];
        if (static_cast<SeInt64>(cue.position) > from && (filter == 0 || cue.id == filter))
        {
            cueId = cue.id;
            position = static_cast<SeInt32>(cue.position) - PreEntryDuration();
            return SE_Success;
        }
    }
    return SE_Fail;
}

void CSeMusicSegmentNode::ComputeEntryPosition(SeUInt16 jumpFlags, SeInt32 sourcePosition, SeUniqueID sourceFilter,
    SeUniqueID ownFilter, SeInt32& position, SeUniqueID& cueId) const
{
    position = 0;
    cueId = m_cues.IsEmpty() ? 0 : m_cues[0].id;
    const SeUniqueID filter = (jumpFlags & Jump_MatchSourceCue) ? sourceFilter : ownFilter;
    switch (jumpFlags & Jump_KindMask)
    {
    case Jump_SameTime:
    {
        const SeInt64 active = ActiveDuration();
        cueId = 0;
        if (active > 0)
            position = static_cast<SeInt32>(((sourcePosition % active) + active) % active);
        break;
    }
    case Jump_RandomCue:
        PickRandomCue(filter, false, position, cueId);
        break;
    case Jump_RandomUserCue:
        PickRandomCue(filter, true, position, cueId);
        break;
    default:
        break;
    }
}

void CSeMusicSegmentNode::PickRandomCue(
    SeUniqueID filter, bool userCuesOnly, SeInt32& position, SeUniqueID& cueId) const
{
    position = 0;
    cueId = m_cues.IsEmpty() ? 0 : m_cues[0].id;
    if (m_cues.Length() < 2)
        return;
    const SeUInt32 userEnd = m_cues.Length() - 1;
    // Candidates: the entry cue, then the user cues the filter lets through.
    SeUInt32 candidates = 1;
    for (SeUInt32 i = 1; i < userEnd; ++i)
        if (filter == 0 || m_cues[i].id == filter)
            ++candidates;
    if (candidates < 2)
        return;
    const SeUInt32 first = userCuesOnly ? 1 : 0;
    SeUInt32 index = first + static_cast<SeUInt32>(Rand()) % (candidates - first);
    SeUInt32 chosen = 0;
    for (SeUInt32 i = 1; i < userEnd && index > 0; ++i)
    {
        if (filter == 0 || m_cues[i].id == filter)
        {
            chosen = i;
            --index;
        }
    }
    cueId = m_cues[chosen].id;
    position = static_cast<SeInt32>(m_cues[chosen].position) - PreEntryDuration();
}

SeInt32 CSeMusicSegmentNode::FindNearestCue(SeInt32 position) const
{
    SeInt32 best = 0;
    SeInt64 bestDistance = -1;
    for (SeUInt32 i = 0; i + 1 < m_cues.Length(); ++i)
    {
        const SeInt32 cuePosition = static_cast<SeInt32>(m_cues[i].position) - PreEntryDuration();
        const SeInt64 distance = static_cast<SeInt64>(cuePosition) - position;
        const SeInt64 absolute = distance < 0 ? -distance : distance;
        if (bestDistance < 0 || absolute < bestDistance)
        {
            best = cuePosition;
            bestDistance = absolute;
        }
    }
    return best;
}

namespace
{
// The points offset + k x period in [a, a + n), a >= 0 and n > 0: the distance to the first one
// and how many periods fit after it. A frame is shorter than a beat, so one remainder mostly
// settles it, by the period's reciprocal where the numbers fit in 32 bits.
SeUInt32 CountLines(SeUInt32 period, SeUInt64 reciprocal, SeUInt64 offset, SeInt64 a, SeInt64 n)
{
    if (period == 0)
        return 0;
    if (offset >= period)
        offset %= period;
    const SeUInt64 shifted = static_cast<SeUInt64>(a) + period - offset;
    const SeUInt64 past =
        shifted <= UINT32_MAX ? RemainderOf(static_cast<SeUInt32>(shifted), period, reciprocal) : shifted % period;
    const SeUInt64 first = past == 0 ? 0 : period - past;
    const SeUInt64 length = static_cast<SeUInt64>(n);
    if (first >= length)
        return 0;
    const SeUInt64 rest = length - 1 - first;
    return static_cast<SeUInt32>(rest < period ? 1 : 1 + rest / period);
}
} // namespace

SeMusicSyncCounts CSeMusicSegmentNode::CountSyncPointsInWindow(SeInt64 a, SeInt64 n, SeUInt32 lines) const
{
    const SeInt64 active = ActiveDuration();
    if (a < 0)
    {
        if (n <= -a)
            return {};
        n += a;
        a = 0;
    }
    if (a >= active || n <= 0)
        return {};
    if (a + n > active)
        n = active - a;
    const SeMusicMeterInfo& meter = GetMeterInfo();
    SeMusicSyncCounts counts;
    if (lines & SeCallback_MusicSyncBar)
        counts.bars = CountLines(meter.bar, meter.barReciprocal, 0, a, n);
    if (lines & SeCallback_MusicSyncBeat)
        counts.beats = CountLines(meter.beat, meter.beatReciprocal, 0, a, n);
    if (lines & SeCallback_MusicSyncGrid)
        counts.gridLines = CountLines(meter.gridPeriod, meter.gridReciprocal, meter.gridOffset, a, n);
    return counts;
}

namespace
{
// The first line offset + k x period at or after q (q >= 0).
SeInt64 NextLine(SeUInt32 period, SeUInt64 offset, SeInt64 q)
{
    if (offset >= period)
        offset %= period;
    const SeUInt64 past = (static_cast<SeUInt64>(q) + period - offset) % period;
    return q + static_cast<SeInt64>(past == 0 ? 0 : period - past);
}
} // namespace

SeInt64 CSeMusicSegmentNode::NextNotificationFrom(SeInt64 p, SeUInt32 flags) const
{
    SeInt64 next = std::numeric_limits<SeInt64>::max();
    const SeInt64 active = ActiveDuration();
    if ((flags & SeCallback_MusicSyncEntry) && p <= 0)
        next = 0;
    if ((flags & SeCallback_MusicSyncExit) && p <= active)
        next = std::min(next, active);
    const SeInt64 q = std::max<SeInt64>(p, 0);
    if (q < active)
    {
        // Lines are told between the entry and the exit cue only.
        const SeMusicMeterInfo& meter = GetMeterInfo();
        const struct
        {
            SeUInt32 flag;
            SeUInt32 period;
            SeUInt32 offset;
        } lines[] = {{SeCallback_MusicSyncBar, meter.bar, 0}, {SeCallback_MusicSyncBeat, meter.beat, 0},
            {SeCallback_MusicSyncGrid, meter.gridPeriod, meter.gridOffset}};
        for (const auto& line : lines)
        {
            if (!(flags & line.flag) || line.period == 0)
                continue;
            const SeInt64 at = NextLine(line.period, line.offset, q);
            if (at < active)
                next = std::min(next, at);
        }
    }
    if (flags & SeCallback_MusicSyncUserCue)
    {
        const SeInt64 entry = PreEntryDuration();
        for (SeUInt32 i = 1; i + 1 < m_cues.Length(); ++i)
        {
            const SeInt64 at = static_cast<SeInt64>(m_cues[i].position) - entry;
            if (at >= p)
            {
                next = std::min(next, at);
                break;
            }
        }
    }
    return next;
}

void CSeMusicSegmentNode::MeterDurations(SeReal32 durations[4]) const
{
    const SeMusicMeterInfo& meter = GetMeterInfo();
    const SeReal32 rate = static_cast<SeReal32>(CSeAudioClock::SampleRate());
    durations[0] = static_cast<SeReal32>(meter.beat) / rate;
    durations[1] = static_cast<SeReal32>(meter.bar) / rate;
    durations[2] = static_cast<SeReal32>(meter.gridPeriod) / rate;
    durations[3] = static_cast<SeReal32>(meter.gridOffset) / rate;
}

void CSeMusicSegmentNode::NotifyCuesInWindow(SeInt64 a, SeInt64 n, SePlayingID playingId) const
{
    SeInt64 start = PreEntryDuration() + a;
    const SeInt64 end = start + n;
    if (end <= 0 || !g_pPlayingIdMgr)
        return;
    if (start < 0)
        start = 0;
    SeReal32 durations[4];
    MeterDurations(durations);
    for (SeUInt32 i = 1; i + 1 < m_cues.Length(); ++i)
    {
        const SeInt64 position = m_cues[i].position;
        if (position >= end)
            break;
        if (position >= start)
            g_pPlayingIdMgr->NotifyMusicCue(playingId, durations, m_cues[i].id, m_cues[i].name);
    }
}
} // namespace SE
