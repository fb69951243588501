#include "Music/Nodes/CSeMusicSegmentNode.h"

#include "Base/CSeBankView.h"
#include "Base/CSeObjectIndex.h"
#include "Memory/SeNew.h"
#include "Music/CSeMusicManager.h"
#include "Music/Contexts/CSeSingleSegmentContext.h"

#include <cstring>
#include <limits>

namespace SE
{
namespace
{
// Every cue record holds at least its id, its position and its name length.
constexpr SeUInt64 MinCueBytes = 4 + 8 + 4;
constexpr SeInt64 MaxSamples = std::numeric_limits<SeInt32>::max();
} // namespace

CSeMusicSegmentNode* CSeMusicSegmentNode::Create(SeUniqueID id)
{
    auto* node = SeNew<CSeMusicSegmentNode>(g_DefaultPoolId, id);
    if (node)
        node->FinishCreate();
    return node;
}

CSeMusicSegmentNode::~CSeMusicSegmentNode()
{
    FreeCues();
}

void CSeMusicSegmentNode::FreeCues()
{
    for (SeMusicCue& cue : m_cues)
        if (cue.name)
            MemoryMgr::Free(g_DefaultPoolId, cue.name);
    m_cues.Term();
}

SERESULT CSeMusicSegmentNode::ReadFromBank(const SeUInt8* data, SeUInt32 size, bool feedback)
{
    CSeBankView view(data, size);
    SERESULT result = ReadMusicNodeParams(view, feedback);
    if (result != SE_Success)
        return result;
    SeReal64 durationMs = 0;
    SeInt64 duration = 0;
    if (!view.F64(durationMs))
        return SE_InvalidFile;
    if (!MsToSamples(durationMs, 0, MaxSamples, duration))
        return SE_InvalidFile;
    m_duration = static_cast<SeInt32>(duration);
    return ReadCues(view);
}

SERESULT CSeMusicSegmentNode::ReadCues(CSeBankView& view)
{
    SeUInt32 count = 0;
    if (!view.U32(count) || !view.Has(count * MinCueBytes))
        return SE_InvalidFile;
    FreeCues();
    if (count != 0 && !m_cues.Reserve(count))
        return SE_InsufficientMemory;
    for (SeUInt32 i = 0; i < count; ++i)
    {
        SeMusicCue cue;
        SeReal64 ms = 0;
        SeInt64 position = 0;
        SeUInt32 nameLength = 0;
        if (!view.U32(cue.id) || !view.F64(ms) || !view.U32(nameLength))
            return SE_InvalidFile;
        // Cues in order inside the segment: otherwise the lengths between them would be negative.
        if (!MsToSamples(ms, 0, m_duration, position)
            || (i > 0 && position < static_cast<SeInt64>(m_cues[i - 1].position)))
            return SE_InvalidFile;
        cue.position = static_cast<SeUInt32>(position);
        const SeUInt8* name = view.Take(nameLength);
        if (!name)
            return SE_InvalidFile;
        if (nameLength != 0)
        {
            cue.name = static_cast<char*>(MemoryMgr::Malloc(g_DefaultPoolId, nameLength + 1u));
            if (!cue.name)
                return SE_InsufficientMemory;
            std::memcpy(cue.name, name, nameLength);
            cue.name[nameLength] = '\0';
        }
        m_cues.AddLast(cue);
    }
    return SE_Success;
}

SERESULT CSeMusicSegmentNode::ValidateChild(const CSeHierarchyNode* child) const
{
    return ValidateChildOfKind(child, child->GetNodeKind() == SeNodeKind_MusicTrack);
}

SERESULT CSeMusicSegmentNode::ApplySeek(const SeNodeActionParams& params)
{
    CSeMusicManager* manager = CSeMusicManager::Get();
    if (!manager)
        return SE_Success;
    const bool snap = (params.seekFlags & SeNodeActionParams::SeekFlag_Snap) != 0;
    if (params.seekFlags & SeNodeActionParams::SeekFlag_Percent)
    {
        SeReal32 fraction = params.seekValue;
        fraction = fraction < 0.0f || fraction != fraction ? 0.0f : (fraction > 1.0f ? 1.0f : fraction);
        manager->SeekContextsOfNodeToPercent(this, params.gameObj, fraction, snap);
    }
    else
    {
        // Any float is a time here: beyond the 32-bit range it is the range's end.
        const SeReal32 ms = params.seekValue;
        const SeTimeMs time = ms != ms ? 0
            : ms >= 2147483520.0f      ? 2147483520
            : ms <= -2147483520.0f     ? -2147483520
                                       : static_cast<SeTimeMs>(ms);
        manager->SeekContextsOfNodeToTime(this, params.gameObj, time, snap);
    }
    return SE_Success;
}

SERESULT CSeMusicSegmentNode::ApplyAction(SeNodeActionParams& params)
{
    return params.kind == SeNodeAction_Seek ? ApplySeek(params) : CSeMusicNodeBase::ApplyAction(params);
}

SERESULT CSeMusicSegmentNode::ApplyActionExcept(SeNodeActionParams& params)
{
    return params.kind == SeNodeAction_Seek ? ApplySeek(params) : CSeMusicNodeBase::ApplyActionExcept(params);
}
} // namespace SE

namespace SE
{
CSeMusicSegmentNode* CSeMusicSegmentNode::FindAndAddRef(SeUniqueID id)
{
    if (id == 0 || !g_pIndex)
        return nullptr;
    auto* node = static_cast<CSeHierarchyNode*>(g_pIndex->GetNodePtrAndAddRef(id, false));
    if (node && node->GetNodeKind() != SeNodeKind_MusicSegment)
    {
        node->Release();
        return nullptr;
    }
    return static_cast<CSeMusicSegmentNode*>(node);
}

CSeMusicSyncContext* CSeMusicSegmentNode::CreatePlayContext(
    CSeMusicSyncContext* parent, CSeRegisteredObj* gameObj, const SeCustomParams& params)
{
    return CSeSingleSegmentContext::Create(this, parent, gameObj, params);
}
} // namespace SE
