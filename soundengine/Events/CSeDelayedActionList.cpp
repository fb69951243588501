#include "Events/CSeDelayedActionList.h"

#include "Memory/SeMemoryMgr.h"

namespace SE
{
SERESULT CSeDelayedActionList::Init()
{
    Term();
    m_block = static_cast<Node*>(MemoryMgr::Malign(g_DefaultPoolId, BlockNodes * sizeof(Node), alignof(Node)));
    if (!m_block)
        return SE_InsufficientMemory;
    for (SeUInt32 i = 0; i < BlockNodes; ++i)
        FreeNode(&m_block[i]);
    return SE_Success;
}

void CSeDelayedActionList::Term()
{
    while (m_head)
    {
        Node* node = m_head;
        m_head = node->next;
        FreeNode(node);
    }
    m_tail = nullptr;
    m_count = 0;
    while (m_free)
    {
        Node* node = m_free;
        m_free = node->next;
        if (!m_block || node < m_block || node >= m_block + BlockNodes)
            MemoryMgr::Free(g_DefaultPoolId, node);
    }
    if (m_block)
        MemoryMgr::Free(g_DefaultPoolId, m_block);
    m_block = nullptr;
}

CSeDelayedActionList::Node* CSeDelayedActionList::NewNode()
{
    if (Node* node = m_free)
    {
        m_free = node->next;
        return node;
    }
    return static_cast<Node*>(MemoryMgr::Malign(g_DefaultPoolId, sizeof(Node), alignof(Node)));
}

void CSeDelayedActionList::FreeNode(Node* node)
{
    node->next = m_free;
    m_free = node;
}

bool CSeDelayedActionList::Insert(SeUInt32 key, CSeDelayedAction* action)
{
    Node* node = NewNode();
    if (!node)
        return false;
    node->key = key;
    node->action = action;
    node->next = nullptr;

    // Most actions go last: delays are mostly equal, and the frame only grows.
    if (!m_head || m_tail->key <= key)
    {
        if (m_tail)
            m_tail->next = node;
        else
            m_head = node;
        m_tail = node;
    }
    else if (key < m_head->key)
    {
        node->next = m_head;
        m_head = node;
    }
    else
    {
        Node* previous = m_head;
        while (previous->next->key <= key)
            previous = previous->next;
        node->next = previous->next;
        previous->next = node;
    }
    ++m_count;
    return true;
}

void CSeDelayedActionList::Unlink(Node* previous, Node* node)
{
    if (previous)
        previous->next = node->next;
    else
        m_head = node->next;
    if (m_tail == node)
        m_tail = previous;
    --m_count;
    FreeNode(node);
}

CSeDelayedAction* CSeDelayedActionList::PopFirstUpTo(SeUInt32 maxKey)
{
    if (!m_head || m_head->key > maxKey)
        return nullptr;
    CSeDelayedAction* action = m_head->action;
    Unlink(nullptr, m_head);
    return action;
}

bool CSeDelayedActionList::Remove(const CSeDelayedAction* action)
{
    Node* previous = nullptr;
    for (Node* node = m_head; node; previous = node, node = node->next)
    {
        if (node->action == action)
        {
            Unlink(previous, node);
            return true;
        }
    }
    return false;
}

bool CSeDelayedActionList::Contains(const CSeDelayedAction* action) const
{
    for (const Node* node = m_head; node; node = node->next)
        if (node->action == action)
            return true;
    return false;
}
} // namespace SE
