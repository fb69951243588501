#include "Music/Nodes/CSeMusicPlaylistNode.h"

#include "Base/CSeBankView.h"
#include "Memory/SeNew.h"
#include "Music/CSeMusicPlaylistIterator.h"
#include "Music/Contexts/CSePlaylistPlayContext.h"

namespace SE
{
namespace
{
constexpr SeUInt64 ItemBytes = 26;
} // namespace

CSeMusicPlaylistNode* CSeMusicPlaylistNode::Create(SeUniqueID id)
{
    auto* node = SeNew<CSeMusicPlaylistNode>(g_DefaultPoolId, id);
    if (node)
        node->FinishCreate();
    return node;
}

CSeMusicPlaylistNode::~CSeMusicPlaylistNode()
{
    FreeTree(m_pRoot);
}

SePlaylistItem::~SePlaylistItem()
{
    SeDelete(g_DefaultPoolId, stepState);
}

CSeMusicSyncContext* CSeMusicPlaylistNode::CreatePlayContext(
    CSeMusicSyncContext* parent, CSeRegisteredObj* gameObj, const SeCustomParams& params)
{
    return CSePlaylistPlayContext::Create(this, parent, gameObj, params);
}

void CSeMusicPlaylistNode::FreeTree(SePlaylistItem* root)
{
    // Each item's children are handed to its parent's walk through the parent links.
    SePlaylistItem* item = root;
    while (item)
    {
        if (!item->children.IsEmpty())
        {
            SePlaylistItem* child = item->children[item->children.Length() - 1];
            item->children.Erase(item->children.Length() - 1);
            item = child;
            continue;
        }
        SePlaylistItem* parent = item == root ? nullptr : item->parent;
        SeDelete(g_DefaultPoolId, item);
        item = parent;
    }
}

SERESULT CSeMusicPlaylistNode::ReadFromBank(const SeUInt8* data, SeUInt32 size, bool feedback)
{
    CSeBankView view(data, size);
    const SERESULT result = ReadTransitionParams(view, feedback);
    if (result != SE_Success)
        return result;
    SeUInt32 count = 0;
    if (!view.U32(count) || count == 0 || !view.Has(count * ItemBytes))
        return SE_InvalidFile;
    return SetPlaylist(view, count);
}

SERESULT CSeMusicPlaylistNode::SetPlaylist(CSeBankView& view, SeUInt32 count)
{
    SePlaylistItem* root = nullptr;
    // The open groups from the root down, each with the children it still expects.
    SePlaylistItem* open[MaxDepth];
    SeUInt32 expected[MaxDepth];
    SeUInt32 depth = 0;
    SERESULT result = SE_Success;
    for (SeUInt32 i = 0; i < count && result == SE_Success; ++i)
    {
        SeUInt32 segmentId = 0, itemId = 0, childCount = 0, groupType = 0, weight = 0;
        SeUInt16 loopCount = 0, avoidRepeat = 0;
        SeUInt8 unused = 0, randomMode = 0;
        view.U32(segmentId);
        view.U32(itemId);
        view.U32(childCount);
        view.U32(groupType);
        view.U16(loopCount);
        view.U32(weight);
        view.U16(avoidRepeat);
        view.U8(unused);
        view.U8(randomMode);

        while (depth > 0 && expected[depth - 1] == 0)
            --depth;
        // Every item but the root belongs to an open group; a group's children must be there.
        const bool isGroup = segmentId == 0;
        if ((i > 0 && depth == 0) || (isGroup && childCount > count - i - 1) || (isGroup && depth == MaxDepth))
        {
            result = SE_InvalidFile;
            break;
        }
        auto* item = SeNew<SePlaylistItem>(g_DefaultPoolId);
        if (!item)
        {
            result = SE_Fail;
            break;
        }
        item->itemId = itemId;
        item->segmentId = segmentId;
        item->loopCount = loopCount;
        item->weight = weight;
        item->groupType = groupType;
        item->avoidRepeat = avoidRepeat;
        item->randomMode = randomMode;
        if (depth > 0)
        {
            SePlaylistItem* parent = open[depth - 1];
            if (!parent->children.AddLast(item))
            {
                SeDelete(g_DefaultPoolId, item);
                result = SE_Fail;
                break;
            }
            item->parent = parent;
            --expected[depth - 1];
            if (weight != SePlaylistItem::DefaultWeight)
                parent->hasNonDefaultWeights = true;
            if (!isGroup)
                for (SePlaylistItem* group = parent; group && !group->hasSegment; group = group->parent)
                    group->hasSegment = true;
        }
        else
        {
            root = item;
        }
        if (isGroup)
        {
            open[depth] = item;
            expected[depth] = childCount;
            ++depth;
        }
    }
    while (result == SE_Success && depth > 0)
        if (expected[--depth] != 0)
            result = SE_InvalidFile;
    if (result != SE_Success)
    {
        FreeTree(root);
        return result;
    }
    FreeTree(m_pRoot);
    m_pRoot = root;
    return SE_Success;
}

SERESULT CSeMusicPlaylistNode::ValidateChild(const CSeHierarchyNode* child) const
{
    return ValidateChildOfKind(child, child->GetNodeKind() == SeNodeKind_MusicSegment);
}
} // namespace SE
