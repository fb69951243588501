#pragma once
// A container that plays one of its children per play: at random (with weights, avoiding the
// latest picks, or each once per cycle in shuffle mode) or in sequence (forward, or back and forth).
// Where it is in its playlist is kept per game object, or once for all in global mode.
#include "Base/CSeIdHashTable.h"
#include "Hierarchy/Nodes/CSeBranchNode.h"
#include "Hierarchy/Containers/CSePlaylist.h"
#include "Hierarchy/Containers/CSePlaylistIterators.h"
#include "Hierarchy/Playback/CSePlayContinuation.h"

namespace SE
{
class CSeRandomSequenceContainer final : public CSeBranchNode
{
public:
    enum Flag : SeUInt8
    {
        Flag_Sequence = 1 << 0,
        Flag_Weighted = 1 << 3,
        Flag_ResetAtEachPlay = 1 << 4,
        Flag_RestartBackward = 1 << 5,
        Flag_Continuous = 1 << 6,
        Flag_Global = 1 << 7,
    };

    // How a continuous chain goes from one item to the next.
    enum Transition : SeUInt8
    {
        Transition_None = 0,
        Transition_CrossfadeAmplitude = 1,
        Transition_CrossfadePower = 2,
        Transition_Delay = 3,
        Transition_SampleAccurate = 4,
        Transition_TriggerRate = 5,
    };

    // In the node table with one reference; null when memory runs out.
    static CSeRandomSequenceContainer* Create(SeUniqueID id);

    // Item type 5 after its id: the common block, the container's settings, its children and its
    // playlist. SE_InvalidFile for a body cut short or a playlist longer than 32,767 items.
    SERESULT ReadFromBank(const SeUInt8* data, SeUInt32 size, bool feedback);

    SeHierarchyNodeKind GetNodeKind() const override { return SeNodeKind_RandomSequence; }
    // Plays the next child for the play's game object; in continuous mode the play becomes a
    // chain through the whole playlist.
    SERESULT Play(SeNodePlayParams& params) override;
    // The items of a chain are continuous instances.
    CSePlaybackInstance* CreatePlaybackInstance(CSeHierarchyNode* sound, CSeSourceDescription* source,
        const SeNodePlayParams& params, const SePriorityRecord& priority, CSeInstanceLimiter* nodeLimiter,
        CSeInstanceLimiter* busLimiter) override;
    // The chain's next child at this container's level (its own iterator and loops); false when
    // the level is done.
    bool GetNextToPlayContinuous(
        CSeRegisteredObj* gameObj, CSePlayContinuation::Item& level, SeUInt16& position, SeUniqueID& id);
    // Milliseconds, drawn in the random range, with the game parameter's seconds added; never
    // below 0.
    SeReal32 GetTransitionTime(CSeRegisteredObj* gameObj) const;
    void ClearGameObjectModifiers(CSeRegisteredObj* gameObj) override;

    // SE_AlreadyInList for an id a random playlist holds; SE_IDNotFound for a child that is not
    // loaded; SE_InvalidFile past 32,767 items.
    SERESULT AddPlaylistItem(SeUniqueID id, SeUInt32 weight);
    SeUInt16 PlaylistLength() const { return m_playlist.Length(); }
    bool HasContainerFlag(Flag flag) const { return (m_flags & flag) != 0; }
    // What continuous playback uses: 0 loops infinitely; the transition's mode and its times in
    // milliseconds.
    SeUInt16 LoopCount() const { return m_loopCount; }
    SeUInt8 TransitionMode() const { return m_transitionMode; }
    SeReal32 TransitionTime() const { return m_transitionTime; }
    // The play state of every game object goes: the next play starts afresh.
    void ResetPlayStates();

private:
    // One game object's place in the playlist (or everyone's, in global mode).
    struct PlayState
    {
        CSeRegisteredObj* gameObj = nullptr;
        CSePlaylistSequenceInfo* sequence = nullptr;
        CSePlaylistRandomInfo* random = nullptr;
    };

    // Game parameter that adds seconds to the transition time.
    static constexpr SeUInt32 TransitionTimeParameter = 5;

    explicit CSeRandomSequenceContainer(SeUniqueID id) : CSeBranchNode(id) {}
    ~CSeRandomSequenceContainer() override;
    template <class T, class... TArgs>
    friend T* SeNew(SeMemPoolId, TArgs&&...);

    SERESULT ReadSettings(CSeBankView& view);
    // The game object's state, made on first use; null when memory runs out.
    PlayState* GetPlayState(CSeRegisteredObj* gameObj);
    static void FreeState(PlayState& state);
    // The position of the next child that can play, or false.
    bool GetNextToPlay(CSeRegisteredObj* gameObj, SeUInt16& position);
    SERESULT PlayStep(SeNodePlayParams& params);
    SERESULT PlayContinuous(SeNodePlayParams& params);
    // Plays the child at the position, recorded in the play's history.
    SERESULT PlayChildAt(SeUInt16 position, bool continuous, SeNodePlayParams& params);
    // The position after the level's iterator, made from the object's state on first use.
    bool NextContinuousPosition(CSeRegisteredObj* gameObj, CSePlayContinuation::Item& level, SeUInt16& position);
    bool IsPlayable(SeUInt16 position) const;
    CSePlaylistRandomInfo::Mode RandomMode() const
    {
        return m_randomMode == 1 ? CSePlaylistRandomInfo::Mode_Shuffle : CSePlaylistRandomInfo::Mode_Standard;
    }

    CSePlaylist m_playlist;
    CSeIdHashTable<PlayState, 31> m_states;
    PlayState m_globalState;
    SeReal32 m_transitionTime = 0.0f;
    SeReal32 m_transitionMin = 0.0f;
    SeReal32 m_transitionMax = 0.0f;
    SeUInt16 m_avoidRepeat = 0;
    SeUInt16 m_loopCount = 1;
    SeUInt8 m_transitionMode = 0;
    SeUInt8 m_randomMode = 0;
    SeUInt8 m_flags = 0;
};
} // namespace SE
