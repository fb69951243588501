#include "Events/CSeDialogueEvent.h"

#include "Base/CSeArray.h"
#include "Base/CSeBankView.h"
#include "Base/CSeObjectIndex.h"
#include "Memory/SeNew.h"
#include "Platform/SeRandom.h"

#include <algorithm>

namespace SE
{
namespace
{
constexpr SeUInt16 Certain = 100;
}

CSeDialogueEvent* CSeDialogueEvent::Create(SeUniqueID id)
{
    CSeDialogueEvent* event = SeNew<CSeDialogueEvent>(g_DefaultPoolId, id);
    if (event)
        g_pIndex->Table(SeIndexType_DialogueEvent).Insert(event);
    return event;
}

CSeDialogueEvent::~CSeDialogueEvent()
{
    if (m_nodes)
        MemoryMgr::Free(g_DefaultPoolId, m_nodes);
}

int32_t CSeDialogueEvent::AddRef()
{
    return AddRefIn(g_pIndex->Table(SeIndexType_DialogueEvent));
}

int32_t CSeDialogueEvent::Release()
{
    return ReleaseIn(g_pIndex->Table(SeIndexType_DialogueEvent));
}

SERESULT CSeDialogueEvent::ReadFromBank(const SeUInt8* body, SeUInt32 size)
{
    CSeBankView view(body, size);
    SeUInt32 depth = 0, treeSize = 0;
    SeUInt8 probability = 0, mode = 0;
    if (!view.Skip(4) || !view.U32(depth) || !view.Skip(4ull * depth) || !view.U32(treeSize) || !view.U8(probability)
        || !view.U8(mode))
        return SE_InvalidFile;
    const SeUInt8* tree = view.Take(treeSize);
    if ((!tree && treeSize != 0) || treeSize % 12 != 0 || depth > MaxDepth)
        return SE_InvalidFile;

    const SeUInt32 count = treeSize / 12;
    Node* nodes = nullptr;
    if (count != 0)
    {
        nodes = static_cast<Node*>(MemoryMgr::Malloc(g_DefaultPoolId, sizeof(Node) * count));
        if (!nodes)
            return SE_InsufficientMemory;
        CSeBankView records(tree, treeSize);
        for (SeUInt32 i = 0; i < count; ++i)
        {
            records.U32(nodes[i].key);
            records.U32(nodes[i].payload);
            records.U16(nodes[i].weight);
            records.U16(nodes[i].probability);
        }
    }
    if (m_nodes)
        MemoryMgr::Free(g_DefaultPoolId, m_nodes);
    m_nodes = nodes;
    m_nodeCount = count;
    m_depth = depth;
    m_probability = probability;
    m_mode = mode;
    return ValidTree() ? SE_Success : SE_InvalidFile;
}

bool CSeDialogueEvent::ValidTree() const
{
    if (m_nodeCount == 0 || m_depth == 0)
        return true;
    // Level by level, each node of the level once: every internal node's children lie in the tree.
    CSeArray<SeUInt8, 64> reached;
    if (!reached.Reserve(m_nodeCount))
        return false;
    for (SeUInt32 i = 0; i < m_nodeCount; ++i)
        reached.AddLast(SeUInt8{i == 0});
    CSeArray<SeUInt8, 64> next;
    if (!next.Reserve(m_nodeCount))
        return false;
    for (SeUInt32 i = 0; i < m_nodeCount; ++i)
        next.AddLast(SeUInt8{0});
    for (SeUInt32 level = 0; level < m_depth; ++level)
    {
        for (SeUInt8& flag : next)
            flag = 0;
        for (SeUInt32 i = 0; i < m_nodeCount; ++i)
        {
            if (!reached[i])
                continue;
            const SeUInt32 first = m_nodes[i].FirstChild();
            const SeUInt32 children = m_nodes[i].ChildCount();
            if (first + children > m_nodeCount)
                return false;
            for (SeUInt32 c = first; c < first + children; ++c)
                next[c] = 1;
        }
        std::swap_ranges(reached.begin(), reached.end(), next.begin());
    }
    return true;
}

const CSeDialogueEvent::Node* CSeDialogueEvent::FindChild(const Node& parent, SeUInt32 key) const
{
    const Node* first = m_nodes + parent.FirstChild();
    const Node* last = first + parent.ChildCount();
    const Node* found = std::lower_bound(first, last, key, [](const Node& node, SeUInt32 k) { return node.key < k; });
    return found != last && found->key == key ? found : nullptr;
}

const CSeDialogueEvent::Node* CSeDialogueEvent::BestMatch(
    const Node& parent, const SeUInt32* values, SeUInt32 remaining) const
{
    if (parent.ChildCount() == 0)
        return nullptr;
    if (const Node* exact = FindChild(parent, values[0]))
    {
        if (remaining == 1)
            return exact;
        if (const Node* leaf = BestMatch(*exact, values + 1, remaining - 1))
            return leaf;
    }
    const Node& fallback = m_nodes[parent.FirstChild()];
    if (fallback.key != 0 || values[0] == 0)
        return nullptr;
    return remaining == 1 ? &fallback : BestMatch(fallback, values + 1, remaining - 1);
}

template <class Visit>
void CSeDialogueEvent::Candidates(const Node& parent, const SeUInt32* values, SeUInt32 remaining, Visit& visit) const
{
    if (parent.ChildCount() == 0)
        return;
    auto descend = [&](const Node& child)
    {
        if (remaining == 1)
            visit(child);
        else
            Candidates(child, values + 1, remaining - 1, visit);
    };
    if (const Node* exact = FindChild(parent, values[0]))
        descend(*exact);
    const Node& fallback = m_nodes[parent.FirstChild()];
    if (fallback.key == 0 && values[0] != 0)
        descend(fallback);
}

const CSeDialogueEvent::Node* CSeDialogueEvent::WeightedMatch(const SeUInt32* values) const
{
    CSeArray<const Node*, 8> candidates;
    SeUInt32 certain = 0, sum = 0;
    auto visit = [&](const Node& leaf)
    {
        if (!candidates.AddLast(&leaf))
            return;
        certain += leaf.weight >= Certain ? 1 : 0;
        sum += leaf.weight;
    };
    Candidates(m_nodes[0], values, m_depth, visit);
    const Node* pick = nullptr;
    if (candidates.Length() == 0)
        return nullptr;
    if (certain > 0)
    {
        SeUInt32 k = static_cast<SeUInt32>(Rand()) % certain;
        for (const Node* candidate : candidates)
            if (candidate->weight >= Certain && k-- == 0)
                pick = candidate;
    }
    else if (sum > 0)
    {
        SeUInt32 draw = static_cast<SeUInt32>(Rand()) % sum;
        for (const Node* candidate : candidates)
        {
            if (draw < candidate->weight)
            {
                pick = candidate;
                break;
            }
            draw -= candidate->weight;
        }
    }
    else
    {
        pick = candidates[static_cast<SeUInt32>(Rand()) % candidates.Length()];
    }
    return pick;
}

SeUniqueID CSeDialogueEvent::Resolve(const SeUInt32* values, SeUInt32 count) const
{
    if (count != m_depth || m_depth == 0 || m_nodeCount == 0 || !values)
        return 0;
    const Node* leaf = m_mode == 0 ? BestMatch(m_nodes[0], values, m_depth) : WeightedMatch(values);
    if (!leaf)
        return 0;
    // Each probability counts at most 100 %: their product then stays within 16 bits.
    const SeUInt32 eventChance = std::min<SeUInt16>(m_probability, Certain);
    const SeUInt32 leafChance = std::min<SeUInt16>(leaf->probability, Certain);
    if (eventChance >= Certain && leafChance >= Certain)
        return leaf->payload;
    const SeUInt32 draw = static_cast<SeUInt16>(static_cast<float>(Rand()) / 32767.0f * 10000.0f);
    return draw < eventChance * leafChance ? leaf->payload : 0;
}
} // namespace SE
