#pragma once
// The 3D positioning a node defines for its instances: the kind, the attenuation, the flags and,
// for positions along a path, the path's vertices and play-list items. How instances use it comes
// with 3D spatialisation; this is the data the bank gives.
#include "Base/SeTypes.h"
#include "Objects/CSePositionPath.h"
#include "Objects/SePathVertex.h"

namespace SE
{
class CSePositioning3D
{
public:
    enum Flag : SeUInt8
    {
        Flag_Spatialize = 1 << 0,
        Flag_UpdateEveryFrame = 1 << 3,
        Flag_ListenerRelative = 1 << 4,
        Flag_LoopingPath = 1 << 5,
    };

    enum PathMode : SeUInt32
    {
        PathMode_Random = 1 << 0,
        PathMode_Continuous = 1 << 1,
    };

    explicit CSePositioning3D(SeUniqueID nodeId) : m_nodeId(nodeId) {}
    ~CSePositioning3D() { FreePath(); }
    CSePositioning3D(const CSePositioning3D&) = delete;
    CSePositioning3D& operator=(const CSePositioning3D&) = delete;

    // Copies the vertices (16 bytes each as banks store them) and makes the play-list items (8
    // bytes each: first vertex, count) point into them; the last vertex of each item lasts the
    // transition time (the way to the next sub-path). SE_Fail when an item's first vertex plus
    // its count runs past the vertices (no path is kept), SE_InsufficientMemory when the arrays
    // cannot be had.
    SERESULT SetPathVertices(const SeUInt8* vertices, SeUInt32 vertexCount, const SeUInt8* items, SeUInt32 itemCount);
    void FreePath();

    SeUniqueID m_nodeId;
    SeUInt32 m_kind = 0; // 2 user-defined, 3 game-defined
    SeUniqueID m_attenuationId = 0;
    SeUInt8 m_flags = 0;
    SeUInt32 m_pathMode = 0;
    SeUInt32 m_transitionMs = 0;
    SePathVertex* m_pVertices = nullptr;
    SeUInt32 m_vertexCount = 0;
    SePathItem* m_pItems = nullptr;
    SeUInt32 m_itemCount = 0;
    // Where a path played once per play stands between plays (its played flags are freed here).
    SePlayListState m_playList;
};
} // namespace SE
