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

    void ProcessPaths(SeUInt32 frame);
    SeUInt32 Count() const { return m_paths.Length(); }

private:
    CSeArray<CSePositionPath*, 8> m_paths;
    SeUInt32 m_maxPaths = 0;
};

extern CSePathMgr* g_pPathMgr;
} // namespace SE
