#pragma once
// A dialogue event: a decision tree from a path of argument values (a speaker, a situation, a
// mood...) to the sound node to play, read from a bank and walked on the caller's thread.
#include "Base/CSeIndexedObject.h"

namespace SE
{
class CSeDialogueEvent : public CSeIndexedObject
{
public:
    // Deeper trees are refused: real ones have a handful of arguments, and a walk that may try
    // the exact and the default branch at every level doubles with each one.
    static constexpr SeUInt32 MaxDepth = 16;

    // A new event with one reference, already in the index; null when memory runs out.
    static CSeDialogueEvent* Create(SeUniqueID id);

    int32_t AddRef() override;
    int32_t Release() override;

    // The whole body of a bank item (the id first): the depth, the argument ids, the tree with
    // the event's probability and mode. SE_InvalidFile for a body cut short, a tree that is not
    // whole 12-byte nodes, a child range outside the tree, or a depth above MaxDepth;
    // SE_InsufficientMemory when the tree cannot be copied.
    SERESULT ReadFromBank(const SeUInt8* body, SeUInt32 size);

    // The sound node for the argument values, or 0: no match, a count other than the depth, or a
    // failed probability draw.
    SeUniqueID Resolve(const SeUInt32* values, SeUInt32 count) const;

    SeUInt32 Depth() const { return m_depth; }

private:
    struct Node
    {
        SeUInt32 key;
        SeUInt32 payload; // first child and child count, or the leaf's node id
        SeUInt16 weight;
        SeUInt16 probability;

        SeUInt16 FirstChild() const { return static_cast<SeUInt16>(payload & 0xFFFF); }
        SeUInt16 ChildCount() const { return static_cast<SeUInt16>(payload >> 16); }
    };

    explicit CSeDialogueEvent(SeUniqueID id) : CSeIndexedObject(id) {}
    ~CSeDialogueEvent() override;
    template <class T, class... TArgs>
    friend T* SeNew(SeMemPoolId, TArgs&&...);

    bool ValidTree() const;
    // The leaf of the exact value or, failing that, of the default entry, level by level.
    const Node* BestMatch(const Node& parent, const SeUInt32* values, SeUInt32 remaining) const;
    // Every leaf the best-match walk could reach, trying the exact then the default child.
    template <class Visit>
    void Candidates(const Node& parent, const SeUInt32* values, SeUInt32 remaining, Visit& visit) const;
    const Node* WeightedMatch(const SeUInt32* values) const;
    const Node* FindChild(const Node& parent, SeUInt32 key) const;

    Node* m_nodes = nullptr;
    SeUInt32 m_nodeCount = 0;
    SeUInt32 m_depth = 0;
    SeUInt16 m_probability = 100;
    SeUInt8 m_mode = 0;
};
} // namespace SE
