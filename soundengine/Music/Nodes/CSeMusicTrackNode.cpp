#include "Music/Nodes/CSeMusicTrackNode.h"

#include "Base/CSeBankView.h"
#include "LowerEngine/LEngine.h"
#include "Memory/SeNew.h"
#include "Hierarchy/Nodes/SeNodePlayParams.h"
#include "Music/CSeMusicManager.h"
#include "Music/Contexts/CSeMusicPlaybackInstance.h"
#include "Music/Nodes/CSeMusicNodeBase.h"
#include "Platform/SeRandom.h"

#include <cmath>
#include <limits>

namespace SE
{
namespace
{
constexpr SeUInt64 ClipBytes = 40;
// Clip index, type and point count.
constexpr SeUInt64 MinAutomationBytes = 12;
constexpr SeUInt64 PointBytes = 12;
// The smallest source record: plug-in id, stream type, source id and file id.
constexpr SeUInt64 MinSourceBytes = 16;
constexpr SeInt64 MinS32 = std::numeric_limits<SeInt32>::min();
constexpr SeInt64 MaxS32 = std::numeric_limits<SeInt32>::max();
} // namespace

CSeMusicTrackNode* CSeMusicTrackNode::Create(SeUniqueID id)
{
    auto* node = SeNew<CSeMusicTrackNode>(g_DefaultPoolId, id);
    if (node)
        node->FinishCreate();
    return node;
}

CSeMusicTrackNode::~CSeMusicTrackNode()
{
    for (Source& source : m_sources)
        SeDelete(g_DefaultPoolId, source.description);
}

bool CSeMusicTrackNode::NeedsReread() const
{
    for (const Source& source : m_sources)
        if (source.description->HasSource())
            return false;
    return true;
}

SERESULT CSeMusicTrackNode::ReadFromBank(const SeUInt8* data, SeUInt32 size, bool partial, bool feedback)
{
    CSeBankView view(data, size);
    SeUInt32 id = 0;
    SERESULT result = view.U32(id) ? ReadSources(view) : SE_InvalidFile;
    if (result == SE_Success)
        result = ReadClips(view);
    if (result == SE_Success)
        result = ReadAutomation(view);
    if (result == SE_Success)
        result = ReadBaseParams(view, partial, feedback);
    if (result == SE_Success && !partial)
    {
        SeUInt32 lookAheadMs = 0;
        if (view.U32(m_type) && view.U32(lookAheadMs))
            SetLookAhead(lookAheadMs);
    }
    return view.Overrun() ? SE_InvalidFile : result;
}

SERESULT CSeMusicTrackNode::ReadSources(CSeBankView& view)
{
    SeUInt32 count = 0;
    if (!view.U32(count) || !view.Has(count * MinSourceBytes))
        return SE_InvalidFile;
    for (SeUInt32 i = 0; i < count; ++i)
    {
        SeBankSourceInfo info;
        if (ReadBankSourceInfo(view, info) != SE_Success)
            return SE_InvalidFile;
        // An id already present keeps its description.
        if (FindSource(info.mediaId))
            continue;
        auto* description = SeNew<CSeSourceDescription>(g_DefaultPoolId);
        if (!description)
            return SE_Fail;
        description->SetFromBankInfo(info);
        description->m_lookAhead = m_lookAhead;
        if (!m_sources.AddLast(Source{info.mediaId, description}))
        {
            SeDelete(g_DefaultPoolId, description);
            return SE_Fail;
        }
    }
    return SE_Success;
}

SERESULT CSeMusicTrackNode::ReadClips(CSeBankView& view)
{
    SeUInt32 count = 0;
    if (!view.U32(count) || !view.Has(count * ClipBytes))
        return SE_InvalidFile;
    m_clips.RemoveAll();
    if (count != 0 && !m_clips.Reserve(count))
        return SE_Fail;
    for (SeUInt32 i = 0; i < count; ++i)
    {
        SeBankClip clip;
        view.U32(clip.subTrack);
        view.U32(clip.sourceId);
        view.F64(clip.playAtMs);
        view.F64(clip.beginTrimMs);
        view.F64(clip.endTrimMs);
        view.F64(clip.sourceDurationMs);
        const SERESULT result = AddClip(clip);
        if (result != SE_Success)
            return result;
    }
    // Only a track with clips says how many sub-tracks it has.
    if (count != 0 && !view.U32(m_subTrackCount))
        return SE_InvalidFile;
    return SE_Success;
}

SERESULT CSeMusicTrackNode::ReadAutomation(CSeBankView& view)
{
    SeUInt32 count = 0;
    if (!view.U32(count) || !view.Has(count * MinAutomationBytes))
        return SE_InvalidFile;
    m_automation.Term();
    if (count != 0 && !m_automation.Reserve(count))
        return SE_Fail;
    const SeReal64 rate = CSeAudioClock::SampleRate();
    for (SeUInt32 i = 0; i < count; ++i)
    {
        SeClipAutomation* record = m_automation.AddLast();
        SeUInt32 points = 0;
        view.U32(record->clipIndex);
        view.U32(record->type);
        if (!view.U32(points) || !view.Has(points * PointBytes))
            return SE_InvalidFile;
        if (points == 0)
            continue;
        auto* converted = static_cast<SeGraphPoint*>(MemoryMgr::Malloc(g_DefaultPoolId, points * sizeof(SeGraphPoint)));
        if (!converted)
            return SE_Fail;
        bool valid = true;
        for (SeUInt32 p = 0; p < points; ++p)
        {
            SeReal32 seconds = 0;
            view.F32(seconds);
            view.F32(converted[p].y);
            view.U32(converted[p].interpolation);
            // Seconds become samples from the clip's start.
            const SeReal64 samples = std::round(seconds * rate);
            valid = valid && std::isfinite(samples) && samples >= MinS32 && samples <= MaxS32;
            converted[p].x = static_cast<SeReal32>(valid ? samples : 0.0);
        }
        const SERESULT result = valid ? record->curve.Set(converted, points, 0) : SE_InvalidFile;
        MemoryMgr::Free(g_DefaultPoolId, converted);
        if (result != SE_Success)
            return result == SE_InvalidFile ? result : SE_Fail;
    }
    return SE_Success;
}

SERESULT CSeMusicTrackNode::AddClip(const SeBankClip& clip)
{
    const SeReal64 durationMs = clip.endTrimMs + clip.sourceDurationMs - clip.beginTrimMs;
    if (std::isnan(durationMs))
        return SE_InvalidFile;
    if (durationMs <= 0)
        return SE_Success;
    SeInt64 start = 0, duration = 0, sourceDuration = 0, beginTrim = 0;
    if (!MsToSamples(clip.playAtMs + clip.beginTrimMs, MinS32, MaxS32, start)
        || !MsToSamples(durationMs, MinS32, MaxS32, duration)
        || !MsToSamples(clip.sourceDurationMs, MinS32, MaxS32, sourceDuration)
        || !MsToSamples(clip.beginTrimMs, MinS32, MaxS32, beginTrim))
        return SE_InvalidFile;
    // A source without length has no place to start from, and nothing to loop.
    if (duration <= 0 || sourceDuration <= 0)
        return SE_Success;
    const SeInt64 offset = ((beginTrim % sourceDuration) + sourceDuration) % sourceDuration;
    const SeTrackClip added{clip.subTrack, clip.sourceId, static_cast<SeInt32>(start), static_cast<SeInt32>(duration),
        static_cast<SeUInt32>(sourceDuration), static_cast<SeInt32>(offset)};
    return m_clips.AddLast(added) ? SE_Success : SE_Fail;
}

void CSeMusicTrackNode::SetLookAhead(SeUInt32 ms)
{
    const CSeMusicManager* manager = CSeMusicManager::Get();
    const SeReal64 ratio = manager ? manager->LookAheadRatio() : 1.0;
    SeInt64 samples = 0;
    m_lookAhead = MsToSamples(ms * ratio, 1, 0xFFFFFFFE, samples) ? static_cast<SeUInt32>(samples) : 0;
    for (Source& source : m_sources)
        source.description->m_lookAhead = m_lookAhead;
}

const CSeSourceDescription* CSeMusicTrackNode::FindSource(SeUniqueID sourceId) const
{
    for (const Source& source : m_sources)
        if (source.id == sourceId)
            return source.description;
    return nullptr;
}

CSePlaybackInstance* CSeMusicTrackNode::CreatePlaybackInstance(CSeHierarchyNode* sound, CSeSourceDescription* source,
    const SeNodePlayParams& params, const SePriorityRecord& priority, CSeInstanceLimiter* nodeLimiter,
    CSeInstanceLimiter* busLimiter)
{
    if (!params.musicClip)
        return CSeLeafNode::CreatePlaybackInstance(sound, source, params, priority, nodeLimiter, busLimiter);
    auto* instance = SeNew<CSeMusicPlaybackInstance>(
        g_DefaultPoolId, sound, source, params, priority, nodeLimiter, busLimiter, *params.musicClip);
    params.musicClip->instance = instance;
    return instance;
}

SeUInt32 CSeMusicTrackNode::SelectSubTrack()
{
    switch (m_type)
    {
    case Random:
        return m_subTrackCount == 0 ? 0 : static_cast<SeUInt32>(Rand()) % m_subTrackCount;
    case Sequence:
        ++m_sequenceIndex;
        if (m_sequenceIndex >= m_subTrackCount)
            m_sequenceIndex = 0;
        return m_sequenceIndex;
    default:
        return 0;
    }
}

SERESULT CSeMusicTrackNode::PrepareMedia()
{
    for (SeUInt32 i = 0; i < m_sources.Length(); ++i)
    {
        const SERESULT result = m_sources[i].description->PrepareMedia();
        if (result != SE_Success)
        {
            while (i-- > 0)
                m_sources[i].description->UnprepareMedia();
            return result;
        }
    }
    return SE_Success;
}

void CSeMusicTrackNode::UnprepareMedia()
{
    for (Source& source : m_sources)
        source.description->UnprepareMedia();
}

SERESULT CSeMusicTrackNode::ApplyAction(SeNodeActionParams& params)
{
    if (params.forAllObjects)
        PauseStateTransitions(params.kind == SeNodeAction_Pause);
    return SE_Success;
}

SERESULT CSeMusicTrackNode::ApplyActionExcept(SeNodeActionParams& params)
{
    if (!params.gameObj)
        PauseStateTransitions(params.kind == SeNodeAction_Pause);
    return SE_Success;
}
} // namespace SE
