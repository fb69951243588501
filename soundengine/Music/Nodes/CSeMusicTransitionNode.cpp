#include "Music/Nodes/CSeMusicTransitionNode.h"

#include "Base/CSeBankView.h"
#include "LowerEngine/LEngine.h"
#include "Music/Nodes/CSeMusicSegmentNode.h"

#include <limits>

namespace SE
{
SeMusicTransitionRule::Destination SeMusicTransitionRule::Segment::Entry() const
{
    Destination entry;
    entry.fadeIn = fadeIn;
    entry.jumpFlags = static_cast<SeUInt16>(
        CSeMusicSegmentNode::Jump_EntryCue | (playPreEntry ? CSeMusicSegmentNode::Jump_PlayPreEntry : 0));
    return entry;
}

SeMusicTransitionRule::Source SeMusicTransitionRule::Segment::Exit() const
{
    Source exit;
    exit.fadeOut = fadeOut;
    exit.syncType = SeMusicSync_ExitCue;
    exit.playPostExit = playPostExit;
    return exit;
}

namespace
{
constexpr SeUInt64 RuleBytes = 84;

// Bank offsets in milliseconds, at a whole number of samples per millisecond.
bool OffsetSamples(SeUInt32 bits, SeInt32& samples)
{
    const SeInt64 value = static_cast<SeInt64>(static_cast<SeInt32>(bits)) * (CSeAudioClock::SampleRate() / 1000);
    if (value < std::numeric_limits<SeInt32>::min() || value > std::numeric_limits<SeInt32>::max())
        return false;
    samples = static_cast<SeInt32>(value);
    return true;
}

bool ReadFade(CSeBankView& view, SeMusicFade& fade)
{
    SeUInt32 time = 0, curve = 0, offset = 0;
    if (!view.U32(time) || !view.U32(curve) || !view.U32(offset))
        return false;
    fade.time = static_cast<SeTimeMs>(time > 0x7FFFFFFFu ? 0x7FFFFFFFu : time);
    fade.curve = static_cast<SeCurveInterpolation>(curve <= SeCurveInterpolation_Constant ? curve : 4);
    return OffsetSamples(offset, fade.offset);
}

bool ReadRule(CSeBankView& view, SeMusicTransitionRule& rule)
{
    SeUInt8 postExit = 0, preEntry = 0, matchCue = 0, hasSegment = 0, segmentPreEntry = 0, segmentPostExit = 0;
    SeUInt16 jumpKind = 0;
    SeUInt32 syncType = 0;
    bool ok = view.U32(rule.sourceId) && view.U32(rule.destinationId) && ReadFade(view, rule.source.fadeOut)
        && view.U32(syncType) && view.U32(rule.source.cueFilter) && view.U8(postExit);
    SeMusicTransitionRule::Destination& destination = rule.destination;
    ok = ok && ReadFade(view, destination.fadeIn) && view.U32(destination.cueFilter)
        && view.U32(destination.playlistItemId) && view.U16(jumpKind) && view.U8(preEntry) && view.U8(matchCue);
    ok = ok && view.U8(hasSegment) && view.U32(rule.transitionSegment.segmentId)
        && ReadFade(view, rule.transitionSegment.fadeIn) && ReadFade(view, rule.transitionSegment.fadeOut)
        && view.U8(segmentPreEntry) && view.U8(segmentPostExit);
    if (!ok)
        return false;
    rule.source.syncType = syncType & 0x1F;
    rule.source.playPostExit = postExit != 0;
    destination.jumpFlags = static_cast<SeUInt16>((jumpKind & 7) | (preEntry ? 0x8 : 0) | (matchCue ? 0x10 : 0));
    rule.hasTransitionSegment = hasSegment != 0;
    rule.transitionSegment.playPreEntry = segmentPreEntry != 0;
    rule.transitionSegment.playPostExit = segmentPostExit != 0;
    return true;
}

bool MatchesNode(SeUniqueID ruleId, SeUniqueID id)
{
    return ruleId == SE_MUSIC_ANY_NODE || ruleId == id;
}

// The node or one of its ancestors below top carries the id.
const CSeHierarchyNode* FindOnChain(SeUniqueID id, const CSeHierarchyNode* from, const CSeHierarchyNode* top)
{
    for (const CSeHierarchyNode* node = from; node && node != top; node = node->Parent())
        if (node->ID() == id)
            return node;
    return nullptr;
}
} // namespace

const SeMusicTransitionRule& CSeMusicTransitionNode::SilenceRule()
{
    static const SeMusicTransitionRule rule{};
    return rule;
}

SERESULT CSeMusicTransitionNode::ReadTransitionParams(CSeBankView& view, bool feedback)
{
    SERESULT result = ReadMusicNodeParams(view, feedback);
    if (result != SE_Success)
        return result;
    SeUInt32 count = 0;
    if (!view.U32(count) || !view.Has(count * RuleBytes))
        return SE_InvalidFile;
    m_rules.Term();
    // Rules that cannot be kept leave the node with the silence rule; the body is read on.
    const bool keep = count != 0 && m_rules.Reserve(count);
    for (SeUInt32 i = 0; i < count; ++i)
    {
        SeMusicTransitionRule rule;
        if (!ReadRule(view, rule))
            return SE_InvalidFile;
        if (keep)
            m_rules.AddLast(rule);
    }
    return SE_Success;
}

SERESULT CSeMusicTransitionNode::SetRules(const SeMusicTransitionRule* rules, SeUInt32 count)
{
    m_rules.Term();
    if (count == 0)
        return SE_Success;
    if (!m_rules.Reserve(count))
        return SE_Fail;
    for (SeUInt32 i = 0; i < count; ++i)
        m_rules.AddLast(rules[i]);
    return SE_Success;
}

const SeMusicTransitionRule& CSeMusicTransitionNode::FindRule(SeUniqueID sourceId, SeUniqueID destinationId) const
{
    for (SeUInt32 i = m_rules.Length(); i-- > 0;)
    {
        const SeMusicTransitionRule& rule = m_rules[i];
        if (MatchesNode(rule.sourceId, sourceId) && MatchesNode(rule.destinationId, destinationId))
            return rule;
    }
    return m_rules.IsEmpty() ? SilenceRule() : m_rules[0];
}

const SeMusicTransitionRule& CSeMusicTransitionNode::FindRuleForNodes(SeUniqueID sourceId,
    const CSeHierarchyNode* sourceSegment, SeUniqueID destinationId, const CSeHierarchyNode* destinationNode,
    bool& destinationIsPlaylist) const
{
    destinationIsPlaylist = false;
    for (SeUInt32 i = m_rules.Length(); i-- > 0;)
    {
        const SeMusicTransitionRule& rule = m_rules[i];
        if (!MatchesNode(rule.sourceId, sourceId) && !FindOnChain(rule.sourceId, sourceSegment, this))
            continue;
        if (MatchesNode(rule.destinationId, destinationId))
            return rule;
        if (const CSeHierarchyNode* node = FindOnChain(rule.destinationId, destinationNode, this))
        {
            destinationIsPlaylist = node->GetNodeKind() == SeNodeKind_MusicPlaylist;
            return rule;
        }
    }
    return m_rules.IsEmpty() ? SilenceRule() : m_rules[0];
}

SERESULT CSeMusicTransitionNode::PrepareTransitionSegments()
{
    for (SeUInt32 i = 0; i < m_rules.Length(); ++i)
    {
        if (!m_rules[i].hasTransitionSegment)
            continue;
        const SERESULT result = PrepareNodeMedia(m_rules[i].transitionSegment.segmentId);
        if (result != SE_Success)
        {
            while (i-- > 0)
                if (m_rules[i].hasTransitionSegment)
                    UnprepareNodeMedia(m_rules[i].transitionSegment.segmentId);
            return result;
        }
    }
    return SE_Success;
}

void CSeMusicTransitionNode::UnprepareTransitionSegments()
{
    for (const SeMusicTransitionRule& rule : m_rules)
        if (rule.hasTransitionSegment)
            UnprepareNodeMedia(rule.transitionSegment.segmentId);
}

SERESULT CSeMusicTransitionNode::PrepareLinked()
{
    SERESULT result = PrepareLinkedSegments();
    if (result == SE_Success && (result = PrepareTransitionSegments()) != SE_Success)
        UnprepareLinkedSegments();
    return result;
}

void CSeMusicTransitionNode::UnprepareLinked()
{
    UnprepareTransitionSegments();
    UnprepareLinkedSegments();
}

SERESULT CSeMusicTransitionNode::PrepareMedia()
{
    SERESULT result = PrepareLinked();
    if (result == SE_Success && (result = CSeBranchNode::PrepareMedia()) != SE_Success)
        UnprepareLinked();
    return result;
}

void CSeMusicTransitionNode::UnprepareMedia()
{
    CSeBranchNode::UnprepareMedia();
    UnprepareLinked();
}

SERESULT CSeMusicTransitionNode::ApplyAction(SeNodeActionParams& params)
{
    return params.kind == SeNodeAction_Seek ? SE_Fail : CSeMusicNodeBase::ApplyAction(params);
}

SERESULT CSeMusicTransitionNode::ApplyActionExcept(SeNodeActionParams& params)
{
    return params.kind == SeNodeAction_Seek ? SE_Fail : CSeMusicNodeBase::ApplyActionExcept(params);
}
} // namespace SE
