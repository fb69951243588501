#include "Music/Nodes/CSeMusicItemLoader.h"

#include "Banks/CSeBankItemLoader.h"
#include "Base/CSeBankView.h"
#include "Base/CSeObjectIndex.h"
#include "Base/SeGlobalLock.h"
#include "Hierarchy/SeNodeItemLoading.h"
#include "Music/Nodes/CSeMusicPlaylistNode.h"
#include "Music/Nodes/CSeMusicSegmentNode.h"
#include "Music/Nodes/CSeMusicSwitchNode.h"
#include "Music/Nodes/CSeMusicTrackNode.h"
#include "Platform/CSeAutoLock.h"

namespace SE
{
namespace
{
// Reread: what to do with a node another bank loaded first (1 to list it).
template <class TNode, class Reread>
SERESULT LoadMusicNode(const SeUInt8* body, SeUInt32 size, CSeLoadedBank& bank, SeHierarchyNodeKind kind,
    TNode* (*create)(SeUniqueID), SERESULT (*read)(TNode&, const SeUInt8*, SeUInt32, bool), Reread reread)
{
    SeUniqueID id = 0;
    if (!CSeBankView(body, size).U32(id))
        return SE_InvalidFile;
    if (CSeIndexedObject* existing = g_pIndex->GetNodePtrAndAddRef(id, false))
    {
        auto* node = static_cast<CSeHierarchyNode*>(existing);
        // An id another kind of node holds is no music item of this kind.
        const SERESULT result = node->GetNodeKind() == kind ? reread(static_cast<TNode&>(*node)) : SE_InvalidFile;
        if (result != SE_Success)
        {
            existing->Release();
            return result;
        }
        KeepInBank(bank, existing);
        return SE_Success;
    }
    return LoadNewNode<TNode>(id, bank, create, [&](TNode& node) { return read(node, body, size, BankFeedback()); });
}

template <class TNode>
SERESULT ReadNode(TNode& node, const SeUInt8* body, SeUInt32 size, bool feedback)
{
    return node.ReadFromBank(body, size, feedback);
}

SERESULT ReadTrack(CSeMusicTrackNode& node, const SeUInt8* body, SeUInt32 size, bool feedback)
{
    return node.ReadFromBank(body, size, false, feedback);
}

template <class TNode>
SERESULT KeepAsRead(TNode&)
{
    return SE_Success;
}
} // namespace

void CSeMusicItemLoader::Install()
{
    CSeBankItemLoader::SetLoader(SeHircType_MusicSegment, &LoadSegment);
    CSeBankItemLoader::SetLoader(SeHircType_MusicTrack, &LoadTrack);
    CSeBankItemLoader::SetLoader(SeHircType_MusicSwitch, &LoadSwitch);
    CSeBankItemLoader::SetLoader(SeHircType_MusicPlaylist, &LoadPlaylist);
}

void CSeMusicItemLoader::Uninstall()
{
    for (uint8_t type :
        {SeHircType_MusicSegment, SeHircType_MusicTrack, SeHircType_MusicSwitch, SeHircType_MusicPlaylist})
        CSeBankItemLoader::SetLoader(type, nullptr);
}

SERESULT CSeMusicItemLoader::LoadSegment(const SeUInt8* body, SeUInt32 size, CSeLoadedBank& bank)
{
    return LoadMusicNode<CSeMusicSegmentNode>(body, size, bank, SeNodeKind_MusicSegment, &CSeMusicSegmentNode::Create,
        &ReadNode<CSeMusicSegmentNode>, &KeepAsRead<CSeMusicSegmentNode>);
}

SERESULT CSeMusicItemLoader::LoadTrack(const SeUInt8* body, SeUInt32 size, CSeLoadedBank& bank)
{
    return LoadMusicNode<CSeMusicTrackNode>(body, size, bank, SeNodeKind_MusicTrack, &CSeMusicTrackNode::Create,
        &ReadTrack,
        [&](CSeMusicTrackNode& track)
        {
            // A track whose first bank held no source of it takes its sources from this one.
            if (!track.NeedsReread())
                return SE_Success;
            CSeAutoLock<CSeLock> global(SeGlobalLock());
            return track.ReadFromBank(body, size, true, BankFeedback());
        });
}

SERESULT CSeMusicItemLoader::LoadSwitch(const SeUInt8* body, SeUInt32 size, CSeLoadedBank& bank)
{
    return LoadMusicNode<CSeMusicSwitchNode>(body, size, bank, SeNodeKind_MusicSwitch, &CSeMusicSwitchNode::Create,
        &ReadNode<CSeMusicSwitchNode>, &KeepAsRead<CSeMusicSwitchNode>);
}

SERESULT CSeMusicItemLoader::LoadPlaylist(const SeUInt8* body, SeUInt32 size, CSeLoadedBank& bank)
{
    return LoadMusicNode<CSeMusicPlaylistNode>(body, size, bank, SeNodeKind_MusicPlaylist,
        &CSeMusicPlaylistNode::Create, &ReadNode<CSeMusicPlaylistNode>, &KeepAsRead<CSeMusicPlaylistNode>);
}
} // namespace SE
