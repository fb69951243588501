#pragma once
// A music switch playing: it follows its switch group (per game object) or state group (global)
// and plays one child at a time. On a change it finds the rule between what plays and the new
// child, the next sync point the rule allows in the music playing, and hands over there: the
// source fades out and stops, the destination (after a transition segment when the rule has one)
// starts early enough for its look-ahead and fades in.
#include "Base/CSeArray.h"
#include "Music/CSeScheduledItem.h"
#include "Music/Contexts/CSeMusicSyncContext.h"
#include "Sync/CSeSwitchGroupUser.h"

namespace SE
{
class CSeMusicSegmentNode;
class CSeMusicSwitchNode;
class CSeScheduleWindowIterator;

// One child of the switch, in play order; times on the switch's timeline (the child's offset is
// where its music starts).
struct SeSwitchChildRecord
{
    enum : SeUInt8
    {
        PlayPending = 0x1,
        StopPending = 0x2,
        StopByTransition = 0x4,
        HasCut = 0x8,
    };

    SeSwitchChildRecord* next = nullptr;
    CSeMusicSyncContext* child = nullptr; // a reference held
    SeInt64 cutTime = 0;
    SeInt64 playTime = 0;
    SeMusicFade playFade;
    SeInt64 stopTime = 0;
    SeMusicFade stopFade;
    SeUInt8 flags = 0;
};

class CSeSwitchPlayContext final : public CSeMusicSyncContext, public CSeSwitchGroupUser
{
public:
    // Made and started up under the parent (null: at the top), referenced for the caller; null
    // when memory runs out.
    static CSeSwitchPlayContext* Create(
        CSeMusicSwitchNode* node, CSeMusicSyncContext* parent, CSeRegisteredObj* gameObj, const SeCustomParams& params);
    ~CSeSwitchPlayContext() override;

    // The group's value changed (for the game object, or globally for a state group).
    void OnSwitchChanged(SeUInt32 value, CSeRegisteredObj* gameObj) override;

    void EndStartup() override;
    void Process(SeInt64 time, SeUInt32 frames, const SeMusicCut& cut) override;
    SeInt64 PrepareStart(
        const SeMusicTransitionRule::Destination* destination, SeInt32 position, SeUniqueID sourceCue) override;
    void EnterWindows(CSeScheduleWindowIterator& it) override;
    void ProcessPendingSwitch() override;
    bool GetLookAheadBounds(SeInt64& playTime, SeInt64& startPosition) const override;
    CSeMusicNodeBase* GetNode() const override;
    bool IsPlayingWithoutStop() const override;
    void StopAt(SeInt64 position) override;
    void MarkPlaying() override;
    void MarkStopped() override;

    // A later record than the current one is still to start or to take over.
    bool InTransition() const { return m_pCurrent && m_pCurrent->next; }

private:
    CSeSwitchPlayContext(CSeMusicSwitchNode* node, CSeMusicSyncContext* parent);
    template <class T, class... TArgs>
    friend T* SeNew(SeMemPoolId, TArgs&&...);
    friend class CSeMusicSyncContext;

    using ActionList = CSeArray<SeScheduledAction, 2>;

    SERESULT Init(CSeRegisteredObj* gameObj, const SeCustomParams& params);
    // The child of the value (or silence) replaces every record, started from its beginning.
    SERESULT SetupFirstChild(SeUInt32 value, bool forceSilence);
    // The node's context for the child id; a silent chain for id 0, for a child that cannot play,
    // or for a switch past the depth the schedule windows can follow (reported). Referenced for
    // the caller.
    CSeMusicSyncContext* CreateChildContext(SeUniqueID childId);
    SeSwitchChildRecord* NewRecord(CSeMusicSyncContext* child);
    void AppendRecord(SeSwitchChildRecord* record);
    // The newest record, null when there is none.
    SeSwitchChildRecord* LastRecord() const;
    // Lets go of the child of a record already out of the list and frees the record.
    static void DeleteRecord(SeSwitchChildRecord* record);
    // Stops the records' children at once and frees the records.
    static void FreeRecords(SeSwitchChildRecord* records);
    // The records after this one leave the list (returned, in order).
    SeSwitchChildRecord* TakeOutAfter(SeSwitchChildRecord* record);

    void ChangeSwitch(SeUInt32 value);
    // False when the new context was dropped.
    bool ScheduleSwitchTransition(SeUniqueID childId, CSeMusicSyncContext* next);
    // The last record stops by the source part around the sync time (sourceSegment: the segment
    // it leaves, atExit: at its exit cue); the destination record starts there, early by its
    // look-ahead, and is appended.
    void ScheduleHandOver(SeInt64 now, SeSwitchChildRecord* destination, const SeMusicTransitionRule::Source& source,
        const SeMusicTransitionRule::Destination& entry, const CSeMusicSegmentNode* sourceSegment, bool atExit,
        SeInt64 lookAhead, SeInt64 syncTime, bool firstStage);
    // The record most recently started that has taken over.
    SeSwitchChildRecord* GetActiveRecord() const;
    // A fade out a transition began turns back (its fade-in at most limit ms, with limited); a
    // pending stop is dropped.
    void CancelStop(SeSwitchChildRecord* record, SeInt64 now, SeTimeMs limit, bool limited);
    void ProcessRecord(SeSwitchChildRecord* record, SeInt64 time, SeUInt32 frames, const SeMusicCut& cut);
    void OnRecordStarts(SeSwitchChildRecord* record);
    // A switch above is between two children.
    bool AncestorInTransition() const;
    // The switches from the top of the tree down to this one, this one counted.
    SeUInt32 SwitchDepth() const;

    enum : SeUInt8
    {
        Flag_SwitchPending = 0x1,
    };

    CSeMusicSwitchNode* m_pNode;
    SeSwitchChildRecord* m_pFirst = nullptr;
    SeSwitchChildRecord* m_pCurrent = nullptr;
    SeUInt32 m_value = 0;
    SeUInt32 m_pendingValue = 0;
    SeUInt8 m_flags = 0;
};
} // namespace SE
