#pragma once
// A list of sounds the game plays one after the other on one game object, editing the list while
// it plays. Commands run on the audio thread; the game edits the playlist under its lock. The
// playing instance of an item asks the sequence for the next item as its own end approaches
// (right away for sample-accurate chaining, at its end otherwise).
#include "Base/CSeIndexedObject.h"
#include "Base/SeCurveInterpolation.h"
#include "Events/SeCustomParams.h"
#include "Events/SeDynamicSequencePlaylist.h"
#include "Platform/CSeLock.h"

#include <atomic>

namespace SE
{
class CSeHierarchyNode;
class CSeInstanceLimiter;
class CSePlaybackInstance;
class CSeRegisteredObj;
class CSeSourceDescription;
struct SeNodePlayParams;
struct SePriorityRecord;

class CSeDynamicSequence : public CSeIndexedObject
{
public:
    enum Type : SeUInt32
    {
        Type_SampleAccurate = 0,
        Type_NormalTransition = 1,
    };
    enum State : SeUInt32
    {
        State_Stopped = 0,
        State_Playing = 1,
        State_Waiting = 2, // the playlist ran dry while playing
    };

    // In the dynamic-sequence table under its playing id, with one reference; null when memory
    // runs out.
    static CSeDynamicSequence* Create(SePlayingID playingId, Type type);

    int32_t AddRef() override;
    int32_t Release() override;

    // Game's thread.
    SeDynamicSequencePlaylist& LockPlaylist();
    // False (and nothing unlocked) when the game holds no lock.
    bool UnlockPlaylist();
    State GetState() const { return m_state.load(std::memory_order_acquire); }
    // Marks the sequence closed; false when it already was.
    bool MarkClosed() { return !m_closed.exchange(true, std::memory_order_acq_rel); }
    bool IsClosed() const { return m_closed.load(std::memory_order_acquire); }
    SePlayingID PlayingID() const { return m_custom.playingId; }
    Type SequenceType() const { return m_type; }

    // Audio thread.
    // The game object the items play on (a reference is held).
    void SetGameObject(CSeRegisteredObj* gameObj);
    void Play(SeTimeMs transition, SeCurveInterpolation curve);
    void Pause(SeTimeMs transition, SeCurveInterpolation curve);
    void Resume(SeTimeMs transition, SeCurveInterpolation curve);
    void Stop(SeTimeMs transition, SeCurveInterpolation curve);
    void Break();
    // The playing id's action reference and the sequence's two references (the command's and its
    // creation's) go.
    void Close();
    // The game added items while the sequence waited for some.
    void PlaylistUnlocked();
    // From the playing item's instance: the next item starts (with the sequence's chain id for
    // sample-accurate chaining); items that cannot play are reported ended. False when the
    // playlist had none.
    bool PlayNextItem();
    // The item the instance being created plays.
    const SeDynamicSequenceItem& PlayingItem() const { return m_nextItem; }
    CSePlaybackInstance* CreatePlaybackInstance(CSeHierarchyNode* sound, CSeSourceDescription* source,
        const SeNodePlayParams& params, const SePriorityRecord& priority, CSeInstanceLimiter* nodeLimiter,
        CSeInstanceLimiter* busLimiter);
    // A stop (0), pause (1) or resume (2) of everything on the game object (null: every object)
    // reaches every sequence playing there.
    static void ApplyStopPauseResume(SeUInt32 kind, const CSeRegisteredObj* gameObj);
    // The end of one item, to the game.
    void NotifyItemEnd(SeUniqueID nodeId, void* customInfo);

private:
    CSeDynamicSequence(SePlayingID playingId, Type type);
    ~CSeDynamicSequence() override;
    template <class T, class... TArgs>
    friend T* SeNew(SeMemPoolId, TArgs&&...);

    // Moves the playlist's first playable item into m_nextItem (node 0 items are reported and
    // dropped); the sequence waits when none is left. The item's node id, or 0.
    SeUniqueID FetchNext();
    SERESULT PlayItem(const SeDynamicSequenceItem& item, SeTimeMs transition, SeCurveInterpolation curve);
    // Plays fetched items until one starts.
    void PlayFetched(SeTimeMs transition, SeCurveInterpolation curve);
    // The items that may still play (the one started last and the one before it).
    void ApplyToItems(SeUInt32 kind, SeTimeMs transition, SeCurveInterpolation curve);

    SeDynamicSequencePlaylist m_playlist;
    CSeLock m_playlistLock;
    std::atomic<SeUInt32> m_gameLocks{0};
    std::atomic<State> m_state{State_Stopped};
    CSeRegisteredObj* m_pGameObj = nullptr;
    SeUInt32 m_pauseCount = 0;
    SeCustomParams m_custom;
    std::atomic<bool> m_closed{false};
    Type m_type;
    SeDynamicSequenceItem m_currentItem;
    SeDynamicSequenceItem m_nextItem;
    SeUInt32 m_chainId = 0;
};
} // namespace SE
