#pragma once
// One emitter position moving along the vertices of a play list of sub-paths, one segment per
// vertex duration, with random offsets in x and z, written into every user at each frame. Play
// lists are walked in order or at random, once per play or continuously, with or without looping.
#include "Base/CSeArray.h"
#include "Objects/CSeListeners.h"
#include "Objects/SePathVertex.h"
#include "Objects/SeSoundPosition.h"

namespace SE
{
// What follows a path: the playback instances of a sound with a user-defined path.
class ISePathUser
{
public:
    virtual void SetPathPosition(const SeVector& position) = 0;

protected:
    ~ISePathUser() = default;
};

// Where a non-continuous play list is between plays; the caller keeps it, and owns the played
// flags once the path has handed them over.
struct SePlayListState
{
    SeUInt16 index = 0;
    SeUInt8* played = nullptr;
};

class CSePositionPath;

// The path a continuous chain hands from item to item, with the node whose positioning made it:
// the next item follows it on when its positioning is that node's.
struct SeContinuedPath
{
    CSePositionPath* path = nullptr;
    SeUniqueID nodeId = 0;
};

class CSePositionPath
{
public:
    enum State : SeUInt8
    {
        State_Idle = 0,
        State_Running = 1,
        State_Paused = 2,
    };
    static constexpr SeUInt32 MaxUsers = 8;

    CSePositionPath() = default;
    ~CSePositionPath();
    CSePositionPath(const CSePositionPath&) = delete;
    CSePositionPath& operator=(const CSePositionPath&) = delete;

    // SE_InvalidParameter without sub-paths; SE_Fail when the path is not idle or memory runs out.
    SERESULT SetPlayList(
        const SePathItem* items, SeUInt16 count, bool randomOrder, bool continuous, bool loop, SePlayListState* state);
    // SE_Fail when running, paused or started before; SE_PathNoVertices for an empty sub-path.
    SERESULT Start(SeUInt32 now, SeUInt32 frameMs, SePlayListState* state);
    SERESULT Pause(SeUInt32 now);
    SERESULT Resume(SeUInt32 now);
    void Step(SeUInt32 now);

    // SE_Fail when the path has its eight users; SE_PathUserAlreadyAttached.
    SERESULT AttachUser(ISePathUser* user);
    // SE_PathUserNotAttached.
    SERESULT DetachUser(ISePathUser* user);
    void AddPendingUser() { ++m_pendingUsers; }
    void RemovePendingUser()
    {
        if (m_pendingUsers > 0)
            --m_pendingUsers;
    }
    bool HasUsers() const { return m_users.Length() != 0 || m_pendingUsers != 0; }

    // For each listener of the mask, the frame of that listener as it stood when first asked:
    // the path's positions turn with the listener from then on. A listener asked for later gets
    // its frame then.
    void ComputeListenerMatrices(SeUInt8 mask);
    // The listener's stored frame (computed on demand).
    const SeMatrix3& ListenerMatrix(SeUInt32 listener);

    State GetState() const { return m_state; }
    SeUInt16 SubPathIndex() const { return m_index; }
    const SeVector& Position() const { return m_position; }

private:
    SeVector Offset(const SePathVertex& vertex) const;
    SeUInt32 Frames(SeUInt32 ms) const;
    // A random sub-path; true when every one had been played and the marks were cleared.
    bool PickRandom();
    // The next sub-path; false when the play list ends here.
    bool Advance();
    void StartSubPath(SeUInt32 now);
    void Write(const SeVector& position);

    const SePathItem* m_items = nullptr;
    SeUInt16 m_count = 0;
    SeUInt16 m_index = 0;
    SeUInt32 m_vertex = 0;
    SeUInt8* m_played = nullptr;
    bool m_ownsPlayed = false;
    bool m_random = false;
    bool m_continuous = false;
    bool m_loop = false;
    bool m_started = false;
    State m_state = State_Idle;
    CSeArray<ISePathUser*, MaxUsers> m_users;
    SeUInt8 m_pendingUsers = 0;
    SeUInt32 m_frameMs = 21;
    SeUInt32 m_startFrame = 0;
    SeUInt32 m_endFrame = 0;
    SeUInt32 m_pauseFrame = 0;
    SeVector m_start{};
    SeVector m_delta{};
    SeVector m_position{};
    SeUInt8 m_matrixMask = 0; // listeners whose frame is stored
    SeMatrix3 m_matrices[CSeListeners::Count] = {};
};
} // namespace SE
