#pragma once

#include "Base/SeTypes.h"

namespace SE
{
class CSeDelayedAction;

// A list of delayed actions sorted by key, first in first out among equal keys. Nodes come from
// a block of 32 taken at Init, then one by one from the default pool, without limit; freed nodes
// are reused.
class CSeDelayedActionList
{
public:
    static constexpr SeUInt32 BlockNodes = 32;

    CSeDelayedActionList() = default;
    ~CSeDelayedActionList() { Term(); }
    CSeDelayedActionList(const CSeDelayedActionList&) = delete;
    CSeDelayedActionList& operator=(const CSeDelayedActionList&) = delete;

    // SE_InsufficientMemory when the block cannot be had.
    SERESULT Init();
    // Frees the nodes; the actions still listed are the caller's to drop first.
    void Term();

    // False when no node can be had.
    bool Insert(SeUInt32 key, CSeDelayedAction* action);

    // The first action when its key is at most maxKey, unlinked; else null.
    CSeDelayedAction* PopFirstUpTo(SeUInt32 maxKey);
    CSeDelayedAction* PopFirst() { return PopFirstUpTo(0xFFFFFFFFu); }

    // Unlinks it; false when it is not listed.
    bool Remove(const CSeDelayedAction* action);
    bool Contains(const CSeDelayedAction* action) const;

    // Walks the list in order; every action for which take(action) answers true is unlinked and
    // then handed to act(action), which may insert it into another list or drop it.
    template <class Take, class Act>
    void Extract(Take take, Act act)
    {
        Node* previous = nullptr;
        Node* node = m_head;
        while (node)
        {
            Node* next = node->next;
            if (take(node->action))
            {
                CSeDelayedAction* action = node->action;
                Unlink(previous, node);
                act(action);
            }
            else
            {
                previous = node;
            }
            node = next;
        }
    }

    // Calls visit(action) for every action in order; visit must not change the list.
    template <class Visit>
    void ForEach(Visit visit) const
    {
        for (const Node* node = m_head; node; node = node->next)
            visit(node->action);
    }

    SeUInt32 Count() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }

private:
    struct Node
    {
        Node* next;
        SeUInt32 key;
        CSeDelayedAction* action;
    };

    Node* NewNode();
    void FreeNode(Node* node);
    void Unlink(Node* previous, Node* node);

    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    SeUInt32 m_count = 0;
    Node* m_free = nullptr;
    Node* m_block = nullptr;
};
} // namespace SE
