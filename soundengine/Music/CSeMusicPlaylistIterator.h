#pragma once
// Walks a music playlist's tree to the next segment to schedule: each group on the way chooses a
// child (in sequence, or at random with weights, avoid-repeat and shuffle), leaves and groups loop
// their counts, and step groups choose one child per play of the container, continuing where the
// last play stopped.
#include "Base/CSeArray.h"
#include "Hierarchy/Containers/CSePlaylist.h"
#include "Hierarchy/Containers/CSePlaylistIterators.h"

namespace SE
{
struct SePlaylistItem;

// The choice state of a group: its order, or its random draw over its children's weights.
struct SePlaylistGroupState
{
    ~SePlaylistGroupState() { playlist.Term(); }
    CSePlaylistSequenceInfo sequence;
    CSePlaylistRandomInfo random;
    CSePlaylist playlist; // the children's weights, by position
};

class CSeMusicPlaylistIterator
{
public:
    // tentative: step groups choose on copies of their states until EndTentative, so that what is
    // only scheduled while a context starts up consumes nothing of the container's order or
    // avoid-repeat history unless that context is kept.
    explicit CSeMusicPlaylistIterator(const SePlaylistItem* root, bool tentative = false)
        : m_pRoot(root), m_tentative(tentative)
    {
    }
    ~CSeMusicPlaylistIterator();
    CSeMusicPlaylistIterator(const CSeMusicPlaylistIterator&) = delete;
    CSeMusicPlaylistIterator& operator=(const CSeMusicPlaylistIterator&) = delete;

    // The first leaf: 1, or 2 when the tree has none (or memory ran out).
    SERESULT Start();
    // One play of the current leaf is consumed: the next one becomes current, or none.
    void Advance();
    // The item of that id becomes current (a group: its first leaf by the usual choices), the
    // sequences above it going on after it: 1, or 2 when the tree has no such item.
    SERESULT SeekToItem(SeUniqueID itemId);
    // The choices made so far become the step groups' own, and later ones are made on them
    // directly.
    void EndTentative();

    bool HasCurrent() const { return m_pCurrent != nullptr; }
    // 0 without a current leaf.
    SeUniqueID CurrentSegment() const;

    // A group's persistent step state, made on first use (SeDelete frees it with the group).
    static SePlaylistGroupState* MakeGroupState(const SePlaylistItem& group);

private:
    struct Entry
    {
        const SePlaylistItem* group;
        SeLoopRecord loop;
        SePlaylistGroupState* state; // owned for continuous groups; the group's own for step groups
    };

    bool Push(const SePlaylistItem* group);
    void Pop();
    // Chooses down from the top entry to a leaf: false when the stack ran out.
    bool Descend();
    // The top entry's next child, or -1 when it is finished.
    SeInt32 Choose(Entry& entry);
    // The state a step group chooses with: its own, or in tentative mode a copy made on first use.
    SePlaylistGroupState* StepState(const SePlaylistItem& group);
    // The copies replace the step groups' own states (a copy that cannot be taken over leaves the
    // group's state as it was).
    void CommitTentativeStates();

    const SePlaylistItem* m_pRoot;
    CSeArray<Entry, 5> m_stack;
    const SePlaylistItem* m_pCurrent = nullptr;
    SeUInt16 m_remainingLoops = 0;
    struct Tentative
    {
        const SePlaylistItem* group;
        SePlaylistGroupState* state; // owned
    };
    CSeArray<Tentative, 2> m_tentativeStates;
    bool m_tentative;
};
} // namespace SE
