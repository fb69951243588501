#pragma once
// The music engine while it runs: the top-level contexts it ticks once per audio frame, the state
// changes it holds until the music reaches a sync point, and the playing segments' positions the
// game may ask for. One instance, from Init to the departure of the last context after Term.
#include "Base/SeCurveInterpolation.h"
#include "Music/SeMusicTypes.h"
#include "Music/SeTimestampedInfoTable.h"

namespace SE
{
class CSeEvent;
class CSeHierarchyNode;
class CSeMusicSyncContext;
class CSeRegisteredObj;
struct SeCustomParams;

// A state change held until its sync point; newest first in the manager's list.
struct SePendingStateChange
{
    enum : SeUInt32
    {
        Flag_Done = 1,
        Flag_Scheduled = 2,
    };
    SePendingStateChange* next = nullptr;
    SeStateGroupID group = 0;
    SeStateID state = 0;
    SeUInt32 flags = 0;
};

class CSeMusicManager
{
public:
    // The running instance, or null.
    static CSeMusicManager* Get() { return s_pInstance; }
    // Makes the instance when there is none, with the ratio that scales every music track's
    // streaming look-ahead: 1, or 2 when it cannot.
    static SERESULT Create(SeReal32 lookAheadRatio);
    // Stops every sound and waits, bounded, for the contexts to leave; the instance goes with its
    // last context.
    static void Terminate();

    // The behavioural extension: every top-level context reports its position and runs a frame.
    static void Tick(bool lastCall);
    // The state manager's hook: true when the change is held for the music.
    static bool OnStateChange(SeStateGroupID group, SeStateID state);
    // The table stands apart from the instance: the game may read it at any time.
    static SERESULT GetPlayingSegmentInfo(SePlayingID playingId, SeSegmentInfo& info, bool extrapolate);
    static SeTimestampedInfoTable& SegmentInfoTable();

    SeReal32 LookAheadRatio() const { return m_lookAheadRatio; }

    // Top-level contexts: the sequencer is made, the node counts one more activity and the playing
    // id one more instance. A playing id of 0 leaves the context listed but answers 2.
    SERESULT AddTopLevelContext(CSeMusicSyncContext* context, const SeCustomParams& params, CSeRegisteredObj* gameObj);
    void RemoveTopLevelContext(CSeMusicSyncContext* context);
    CSeMusicSyncContext* FirstTopLevelContext() const { return m_pFirstContext; }

    // Actions on the contexts of a node, its game object (null: all) and playing id (0: all).
    void StopContextsOfNode(const CSeHierarchyNode* node, CSeRegisteredObj* gameObj, SePlayingID playingId,
        SeTimeMs fadeTime, SeCurveInterpolation curve);
    void PauseContextsOfNode(const CSeHierarchyNode* node, CSeRegisteredObj* gameObj, SePlayingID playingId,
        SeTimeMs fadeTime, SeCurveInterpolation curve);
    void ResumeContextsOfNode(const CSeHierarchyNode* node, CSeRegisteredObj* gameObj, SePlayingID playingId,
        SeTimeMs fadeTime, SeCurveInterpolation curve, bool resumeFully);
    void SeekContextsOfNodeToTime(const CSeHierarchyNode* node, CSeRegisteredObj* gameObj, SeTimeMs ms, bool snap);
    void SeekContextsOfNodeToPercent(
        const CSeHierarchyNode* node, CSeRegisteredObj* gameObj, SeReal32 fraction, bool snap);

    // Held state changes: applied when their point comes (or their item goes), searched again when
    // the music they waited for was cut.
    void ApplyPendingStateChange(SePendingStateChange* change);
    void RescheduleStateChange(SePendingStateChange* change);
    SePendingStateChange* FirstPendingStateChange() const { return m_pPending; }

private:
    CSeMusicManager() = default;
    ~CSeMusicManager();
    SERESULT Init(SeReal32 lookAheadRatio);
    template <class T, class... TArgs>
    friend T* SeNew(SeMemPoolId, TArgs&&...);
    template <class T>
    friend void SeDelete(SeMemPoolId, T*);

    // The delay past the current frame to the nearest sync point of the group in the playing
    // music, and the context that has it.
    SeInt64 FindNextStateSync(SeStateGroupID group, CSeMusicSyncContext*& context, SeUInt32& depth, SeInt64& time);
    // Older changes of the same group will not apply.
    static void CancelOlder(SePendingStateChange* change);
    // Changes neither scheduled nor waiting leave the list.
    void Purge();
    // Every listed context stops at once, its tree with it.
    void StopContextsNow();
    void FreeInstance();
    template <class F>
    void ForEachContextOf(const CSeHierarchyNode* node, CSeRegisteredObj* gameObj, SePlayingID playingId, F f);

    static CSeMusicManager* s_pInstance;

    SeReal32 m_lookAheadRatio = 1.0f;
    CSeEvent* m_pCompletion = nullptr;
    CSeMusicSyncContext* m_pFirstContext = nullptr;
    SePendingStateChange* m_pPending = nullptr;
    // Term gave up waiting: the last context to leave frees the instance.
    bool m_terminating = false;
};
} // namespace SE
