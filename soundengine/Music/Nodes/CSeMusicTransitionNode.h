#pragma once
// The music nodes that move from one segment to another (switches and playlists) and the rules
// that say how: where the source leaves, where the destination enters, their fades, and an
// optional segment played between them.
#include "Music/Nodes/CSeMusicNodeBase.h"
#include "Music/Contexts/CSeMusicPlayContext.h"

namespace SE
{
inline constexpr SeUniqueID SE_MUSIC_ANY_NODE = 0xFFFFFFFFu;

struct SeMusicTransitionRule
{
    SeUniqueID sourceId = SE_MUSIC_ANY_NODE;
    SeUniqueID destinationId = SE_MUSIC_ANY_NODE; // 0: nothing (switches)

    struct Source
    {
        SeMusicFade fadeOut; // offset in samples
        SeUniqueID cueFilter = 0;
        SeUInt32 syncType = SeMusicSync_ExitCue;
        bool playPostExit = true;
    } source;

    struct Destination
    {
        SeUniqueID cueFilter = 0;
        SeMusicFade fadeIn; // offset in samples
        SeUniqueID playlistItemId = 0;
        SeUInt16 jumpFlags = 0; // the segment's Jump_ kinds and flags
    } destination;

    struct Segment
    {
        SeUniqueID segmentId = 0;
        SeMusicFade fadeIn;
        SeMusicFade fadeOut;
        bool playPreEntry = false;
        bool playPostExit = false;

        // How the music enters the segment (at its entry cue) and leaves it (at its exit cue).
        Destination Entry() const;
        Source Exit() const;
    };
    bool hasTransitionSegment = false;
    Segment transitionSegment;
};

class CSeMusicTransitionNode : public CSeMusicNodeBase
{
public:
    // Every transition that finds no rule of its own: at the source's exit cue with its post-exit
    // part, no fades, the destination from its entry cue.
    static const SeMusicTransitionRule& SilenceRule();

    // The music node part, then the rules. 7 for a rule count past the item or offsets that are no
    // sample counts.
    SERESULT ReadTransitionParams(CSeBankView& view, bool feedback);
    // Replaces the rules; count 0 leaves the node without any.
    SERESULT SetRules(const SeMusicTransitionRule* rules, SeUInt32 count);
    SeUInt32 RuleCount() const { return m_rules.Length(); }
    const SeMusicTransitionRule& Rule(SeUInt32 index) const { return m_rules[index]; }

    // The last rule whose source and destination match (any or equal); without one the first rule.
    const SeMusicTransitionRule& FindRule(SeUniqueID sourceId, SeUniqueID destinationId) const;
    // As FindRule, where a source also matches the nodes between the source segment and this node
    // and a destination those between the destination node and this node (destinationIsPlaylist:
    // the destination matched through a playlist).
    const SeMusicTransitionRule& FindRuleForNodes(SeUniqueID sourceId, const CSeHierarchyNode* sourceSegment,
        SeUniqueID destinationId, const CSeHierarchyNode* destinationNode, bool& destinationIsPlaylist) const;

    // The stingers' segments and the rules' transition segments.
    SERESULT PrepareMedia() override;
    void UnprepareMedia() override;
    // Only segments seek.
    SERESULT ApplyAction(SeNodeActionParams& params) override;
    SERESULT ApplyActionExcept(SeNodeActionParams& params) override;

protected:
    explicit CSeMusicTransitionNode(SeUniqueID id) : CSeMusicNodeBase(id) {}

    // The stingers' segments, then the rules' transition segments; a failure undoes both.
    SERESULT PrepareLinked();
    void UnprepareLinked();
    SERESULT PrepareTransitionSegments();
    void UnprepareTransitionSegments();

    CSeArray<SeMusicTransitionRule, 2> m_rules;
};
} // namespace SE
