#include "Objects/CSePathMgr.h"

#include "Memory/SeNew.h"

namespace SE
{
SERESULT CSePathMgr::Init(SeUInt32 maxPaths)
{
    m_maxPaths = maxPaths != 0 ? maxPaths : 255;
    return m_paths.Reserve(m_maxPaths) ? SE_Success : SE_InsufficientMemory;
}

void CSePathMgr::Term()
{
    for (CSePositionPath* path : m_paths)
        SeDelete(g_DefaultPoolId, path);
    m_paths.Term();
}

CSePositionPath* CSePathMgr::CreatePath()
{
    if (m_paths.Length() >= m_maxPaths)
        return nullptr;
    CSePositionPath* path = SeNew<CSePositionPath>(g_DefaultPoolId);
    if (path && !m_paths.AddLast(path))
    {
        SeDelete(g_DefaultPoolId, path);
        return nullptr;
    }
    return path;
}

SERESULT CSePathMgr::DeletePath(CSePositionPath* path)
{
    const SeUInt32 at = m_paths.IndexOf(path);
    if (at == m_paths.Length())
        return SE_PathNotFound;
    m_paths.EraseSwap(at);
    SeDelete(g_DefaultPoolId, path);
    return SE_Success;
}

SERESULT CSePathMgr::DetachUser(CSePositionPath* path, ISePathUser* user)
{
    const SERESULT result = path->DetachUser(user);
    if (result == SE_Success && !path->HasUsers())
        DeletePath(path);
    return result;
}

bool CSePathMgr::AddPendingUser(CSePositionPath* path)
{
    if (m_paths.IndexOf(path) == m_paths.Length())
        return false;
    path->AddPendingUser();
    return true;
}

void CSePathMgr::RemovePendingUser(CSePositionPath* path)
{
    if (m_paths.IndexOf(path) == m_paths.Length())
        return;
    path->RemovePendingUser();
    if (!path->HasUsers())
        DeletePath(path);
}

void CSePathMgr::ProcessPaths(SeUInt32 frame)
{
    for (CSePositionPath* path : m_paths)
        path->Step(frame);
}
} // namespace SE
