#pragma once
// The running 3D position paths. Start-up makes it, the audio thread steps it each frame.
#include "Objects/CSePositionPath.h"

namespace SE
{
class CSePathMgr
{
public:
    CSePathMgr() = default;
    ~CSePathMgr() { Term(); }
    CSePathMgr(const CSePathMgr&) = delete;
    CSePathMgr& operator=(const CSePathMgr&) = delete;

    // Room for maxPaths paths (0: 255); SE_InsufficientMemory.
    SERESULT Init(SeUInt32 maxPaths);
    // Destroys every path.
    void Term();

    // A new idle path, or null when the manager is full or memory runs out.
    CSePositionPath* CreatePath();
    // SE_PathNotFound for a path the manager does not hold.
    SERESULT DeletePath(CSePositionPath* path);
    // The path goes with its last user, unless users are still to come.
    SERESULT DetachUser(CSePositionPath* path, ISePathUser* user);

    // A user still to come keeps the path while its last user goes; false (nothing counted) for a
    // path the manager does not hold.
    bool AddPendingUser(CSePositionPath* path);
    // The path goes when neither users nor users to come remain.
    void RemovePendingUser(CSePositionPath* path);

    void ProcessPaths(SeUInt32 frame);
    SeUInt32 Count() const { return m_paths.Length(); }

private:
    CSeArray<CSePositionPath*, 8> m_paths;
    SeUInt32 m_maxPaths = 0;
};

extern CSePathMgr* g_pPathMgr;

// A path held for a user still to come for as long as this lives: a continued path between the
// item that leaves it and the item that takes it on.
class CSePendingPathUser
{
public:
    CSePendingPathUser() = default;
    explicit CSePendingPathUser(CSePositionPath* path) { Hold(path); }
    ~CSePendingPathUser() { Drop(); }
    CSePendingPathUser(const CSePendingPathUser&) = delete;
    CSePendingPathUser& operator=(const CSePendingPathUser&) = delete;

    void Hold(CSePositionPath* path)
    {
        Drop();
        if (path && g_pPathMgr && g_pPathMgr->AddPendingUser(path))
            m_pPath = path;
    }
    void Drop()
    {
        if (m_pPath && g_pPathMgr)
            g_pPathMgr->RemovePendingUser(m_pPath);
        m_pPath = nullptr;
    }
    CSePositionPath* Path() const { return m_pPath; }

private:
    CSePositionPath* m_pPath = nullptr;
};
} // namespace SE
