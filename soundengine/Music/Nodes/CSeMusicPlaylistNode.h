#pragma once
// A music playlist: a tree of groups (played in sequence or at random, continuously or one step
// per play) whose leaves are segments, each item with its loop count and weight.
#include "Music/Nodes/CSeMusicTransitionNode.h"

namespace SE
{
struct SePlaylistGroupState;

struct SePlaylistItem
{
    ~SePlaylistItem();

    enum GroupType : SeUInt32
    {
        SequenceContinuous = 0,
        SequenceStep = 1,
        RandomContinuous = 2,
        RandomStep = 3,
    };
    static constexpr SeUInt32 DefaultWeight = 50000;

    SePlaylistItem* parent = nullptr;
    SeUniqueID itemId = 0;
    SeUniqueID segmentId = 0; // 0: a group
    SeUInt16 loopCount = 1; // 0 loops for ever
    SeUInt32 weight = DefaultWeight;
    // Groups only.
    CSeArray<SePlaylistItem*, 4> children;
    SeUInt32 groupType = SequenceContinuous;
    SeUInt16 avoidRepeat = 0;
    SeUInt8 randomMode = 0; // 0 standard, 1 shuffle
    bool hasNonDefaultWeights = false;
    bool hasSegment = false; // the group or one below it holds a segment
    // A step group's choices, kept from one play of the container to the next (owned).
    SePlaylistGroupState* stepState = nullptr;

    bool IsGroup() const { return segmentId == 0; }
};

class CSeMusicPlaylistNode final : public CSeMusicTransitionNode
{
public:
    // Groups nest at most this deep.
    static constexpr SeUInt32 MaxDepth = 64;

    static CSeMusicPlaylistNode* Create(SeUniqueID id);
    // Item type 13: the transition part, then the items depth first, the root first. 7 for counts
    // past the items or the bytes left, and for nesting past MaxDepth.
    SERESULT ReadFromBank(const SeUInt8* data, SeUInt32 size, bool feedback);

    SeHierarchyNodeKind GetNodeKind() const override { return SeNodeKind_MusicPlaylist; }
    // Segments only.
    SERESULT ValidateChild(const CSeHierarchyNode* child) const override;

    const SePlaylistItem* Root() const { return m_pRoot; }
    CSeMusicSyncContext* CreatePlayContext(
        CSeMusicSyncContext* parent, CSeRegisteredObj* gameObj, const SeCustomParams& params) override;

private:
    explicit CSeMusicPlaylistNode(SeUniqueID id) : CSeMusicTransitionNode(id) {}
    ~CSeMusicPlaylistNode() override;
    template <class T, class... TArgs>
    friend T* SeNew(SeMemPoolId, TArgs&&...);

    SERESULT SetPlaylist(CSeBankView& view, SeUInt32 count);
    // Without recursion, however deep the tree.
    static void FreeTree(SePlaylistItem* root);

    SePlaylistItem* m_pRoot = nullptr;
};
} // namespace SE
