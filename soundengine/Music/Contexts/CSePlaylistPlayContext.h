#pragma once
// A music playlist playing: a chain that keeps two segments scheduled ahead of the one playing,
// each placed after the one before by the transition rule between them, in the order the
// playlist's iterator walks its tree.
#include "Music/Contexts/CSeChainedSegmentsBase.h"
#include "Music/CSeMusicPlaylistIterator.h"

namespace SE
{
class CSeMusicPlaylistNode;
struct SeMusicTransitionRule;

class CSePlaylistPlayContext final : public CSeChainedSegmentsBase
{
public:
    // At most this many items are added to the chain in one frame: segments without length
    // would otherwise be scheduled for ever.
    static constexpr SeUInt32 MaxAdditionsPerFrame = 64;

    // Made and started up under the parent (null: at the top), referenced for the caller; null
    // when the playlist has no segment to play or memory runs out.
    static CSePlaylistPlayContext* Create(CSeMusicPlaylistNode* node, CSeMusicSyncContext* parent,
        CSeRegisteredObj* gameObj, const SeCustomParams& params);
    ~CSePlaylistPlayContext() override;

    CSeMusicNodeBase* GetNode() const override;
    // The context is kept: the step choices made while it was set up become the playlist's own.
    void EndStartup() override { m_iterator.EndTentative(); }
    bool AllowsSegmentSync() const override { return m_segmentSync; }
    bool ExtendChain() override;
    void PrepareFrame(SeInt64 time) override;
    SeInt64 PreparedThrough() const override;
    CSeScheduledItem* EndChain() override;
    CSePlaylistPlayContext* AsPlaylist() override { return this; }
    // The playlist plays from the item of that id (0: as scheduled): its first scheduled item, or
    // null when it cannot.
    CSeScheduledItem* JumpToItem(SeUniqueID itemId);

private:
    CSePlaylistPlayContext(CSeMusicPlaylistNode* node, CSeMusicSyncContext* parent);
    template <class T, class... TArgs>
    friend T* SeNew(SeMemPoolId, TArgs&&...);
    friend class CSeMusicSyncContext;

    SERESULT Init(CSeRegisteredObj* gameObj, const SeCustomParams& params);
    // Places the iterator's segment after the last item (through a transition segment when the
    // rule has one): false when nothing was added. playPreEntry: the rule's destination plays
    // its pre-entry part.
    bool ScheduleNextItem(bool& playPreEntry);
    CSeScheduledItem* PlaceItem(const SeMusicTransitionRule& rule, CSeScheduledItem* previous, SeUniqueID segmentId);
    // One more addition in this frame: false past the cap, which ends the chain.
    bool CountAddition();

    // Read by every frame, next to the chain's items.
    bool m_valid = true;
    bool m_segmentSync = true;
    SeUInt32 m_additionFrame = 0;
    SeUInt32 m_additions = 0;
    CSeMusicPlaylistNode* m_pNode;
    CSeMusicPlaylistIterator m_iterator;
};
} // namespace SE
