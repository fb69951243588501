// The 3D path a playback instance of a user-defined positioning follows: made with the instance,
// started with its voice, paused and resumed with it, and left when it stops.
#include "Base/CSeAudioClock.h"
#include "Hierarchy/Playback/CSePlaybackInstance.h"
#include "Hierarchy/Positioning/CSePositioning3D.h"
#include "Hierarchy/Positioning/SeVoiceSpatialization.h"
#include "Objects/CSePathMgr.h"
#include "Objects/CSeRegisteredObj.h"
#include "Sync/CSeTransitionMgr.h"

#include <algorithm>

namespace SE
{
namespace
{
SeUInt32 Now()
{
    return CSeAudioClock::FrameCounter();
}

// The play-list state kept between plays of a path walked once per play.
SePlayListState* StateBetweenPlays(const CSePositioning3D& positioning)
{
    if (positioning.m_pathMode & CSePositioning3D::PathMode_Continuous)
        return nullptr;
    return &const_cast<CSePositioning3D&>(positioning).m_playList;
}
} // namespace

bool CSePlaybackInstance::TakeContinuedPath(const CSePositioning3D& positioning)
{
    const SeContinuedPath continued = m_continuedPath;
    m_continuedPath = {};
    // A positioning walked once per play makes a path at every play, even along a chain.
    if (!continued.path || continued.nodeId != positioning.m_nodeId
        || !(positioning.m_pathMode & CSePositioning3D::PathMode_Continuous))
        return false;
    // Eight users already: the sound plays at its fixed position.
    if (continued.path->AttachUser(this) == SE_Success)
    {
        m_pPath = continued.path;
        m_pathNodeId = continued.nodeId;
        m_pathPosition = continued.path->Position();
    }
    return true;
}

SERESULT CSePlaybackInstance::InitPath()
{
    const CSePositioning3D* positioning = FindPositioning(m_pSound);
    if (!positioning || positioning->m_kind != 2 || positioning->m_itemCount == 0 || !g_pPathMgr)
        return SE_Success;
    if (TakeContinuedPath(*positioning))
        return SE_Success;
    // A manager that is full leaves the sound without its path: it plays at its fixed position.
    CSePositionPath* path = g_pPathMgr->CreatePath();
    if (!path)
        return SE_Success;
    const auto count = static_cast<SeUInt16>(std::min<SeUInt32>(positioning->m_itemCount, 0xFFFF));
    const bool random = (positioning->m_pathMode & CSePositioning3D::PathMode_Random) != 0;
    const bool continuous = (positioning->m_pathMode & CSePositioning3D::PathMode_Continuous) != 0;
    const bool loop = (positioning->m_flags & CSePositioning3D::Flag_LoopingPath) != 0;
    if (path->SetPlayList(positioning->m_pItems, count, random, continuous, loop, StateBetweenPlays(*positioning))
            != SE_Success
        || path->AttachUser(this) != SE_Success)
    {
        g_pPathMgr->DeletePath(path);
        return SE_Success;
    }
    // The listeners' frames as they stand at the start: the path turns with them from then on.
    if (!(positioning->m_flags & CSePositioning3D::Flag_ListenerRelative))
        path->ComputeListenerMatrices(m_pGameObj ? m_pGameObj->ActiveListeners() : 1);
    m_pPath = path;
    m_pathNodeId = positioning->m_nodeId;
    return SE_Success;
}

void CSePlaybackInstance::StartPath()
{
    if (!m_pPath)
        return;
    const CSePositioning3D* positioning = FindPositioning(m_pSound);
    m_pPath->Start(Now(), CSeTransitionMgr::FrameMs(), positioning ? StateBetweenPlays(*positioning) : nullptr);
}

void CSePlaybackInstance::PausePath(bool pause)
{
    if (!m_pPath)
        return;
    if (pause)
        m_pPath->Pause(Now());
    else
        m_pPath->Resume(Now());
}

void CSePlaybackInstance::LeavePath()
{
    if (!m_pPath)
        return;
    if (g_pPathMgr)
        g_pPathMgr->DetachUser(m_pPath, this);
    m_pPath = nullptr;
    m_pathNodeId = 0;
}
} // namespace SE
