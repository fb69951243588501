#pragma once
// A container that plays the children listed for the current value of a switch group (per game
// object) or of a state group, or for its default switch when the value lists none. In continuous
// mode it keeps every play and, when the value changes for a game object, stops the children of
// the old value and starts those of the new one with their own fades.
#include "Base/CSeArray.h"
#include "Base/CSeObjectIndex.h"
#include "Events/SeCustomParams.h"
#include "Hierarchy/Containers/CSeMultiPlayContainer.h"
#include "Sync/CSePreparedSwitchUser.h"
#include "Sync/CSeSwitchGroupUser.h"

namespace SE
{
struct SePerObjectNodeData;
struct SePreparedGameSyncGroup;

class CSeSwitchContainer final : public CSeMultiPlayContainer, public CSeSwitchGroupUser, public CSePreparedSwitchUser
{
public:
    // How a child of a switch plays and stops.
    struct ChildParams
    {
        static constexpr SeUInt32 Mode_Mask = 7; // 1 stop with the fade-out, else finish the loop
        static constexpr SeUInt32 Flag_PlayFirstOnly = 1 << 3;
        static constexpr SeUInt32 Flag_ContinueAcrossSwitches = 1 << 4;

        SeUniqueID childId = 0;
        SeUInt32 fadeOutMs = 0;
        SeUInt32 fadeInMs = 0;
        SeUInt32 flags = 0;

        bool Has(SeUInt32 flag) const { return (flags & flag) != 0; }
    };

    // In the node table with one reference; null when memory runs out.
    static CSeSwitchContainer* Create(SeUniqueID id);

    // Item type 6 after its id: the common block, the group, the children, the switch lists and
    // the children's settings. SE_InvalidFile for a body cut short, SE_DuplicateSwitchChild for
    // a child listed twice for one switch, SE_InvalidParameter for a group of an unknown type.
    SERESULT ReadFromBank(const SeUInt8* data, SeUInt32 size, bool feedback);

    SeHierarchyNodeKind GetNodeKind() const override { return SeNodeKind_Switch; }
    // Plays the children of the game object's switch; in continuous mode the play is kept until
    // a stop.
    SERESULT Play(SeNodePlayParams& params) override;
    // In continuous mode the container keeps the plays: a chain never goes on through it.
    bool IsContinuousMultiPlay() const override { return m_continuous; }
    void OnSwitchChanged(SeUInt32 switchOrState, CSeRegisteredObj* gameObj) override;
    // Moves the object's kept plays to the children of the new switch.
    SERESULT ApplySwitchChange(SeUInt32 newSwitch, CSeRegisteredObj* gameObj);

    SERESULT ApplyAction(SeNodeActionParams& params) override;
    SERESULT ApplyActionExcept(SeNodeActionParams& params) override;
    void StopStateTransitions() override;
    void DetachChild(CSeHierarchyNode* child) override;
    // The object's kept plays go as a stop would drop them.
    void ClearGameObjectModifiers(CSeRegisteredObj* gameObj) override;

    // With game-sync preparation, the children of the group's prepared values only, and of each
    // value as it is prepared later; without it every child.
    SERESULT PrepareMedia() override;
    void UnprepareMedia() override;
    SERESULT PrepareSwitchMedia(SeUInt32 switchOrState, bool prepare) override;

    bool IsContinuous() const { return m_continuous; }
    SeUInt32 DefaultSwitch() const { return m_defaultSwitch; }
    // The children listed for a switch, or null when it lists none.
    const SeUniqueID* SwitchChildren(SeUInt32 switchId, SeUInt32& count) const;
    // The child's settings, or the defaults (no fades, no flags).
    ChildParams GetChildParams(SeUniqueID childId) const;
    SeUInt32 ContinuousPlayCount() const { return m_records.Length(); }

private:
    struct SwitchList
    {
        SeUInt32 switchId;
        SeUniqueID* children; // default pool, exactly count ids
        SeUInt32 count;
    };

    // A play kept in continuous mode.
    struct ContinuousRecord
    {
        SeCustomParams customParams;
        SePlaylistPositionHistory history;
        CSeRegisteredObj* gameObj = nullptr;
        bool paused = false;
    };

    explicit CSeSwitchContainer(SeUniqueID id) : CSeMultiPlayContainer(id) {}
    ~CSeSwitchContainer() override;
    template <class T, class... TArgs>
    friend T* SeNew(SeMemPoolId, TArgs&&...);

    SERESULT ReadGroup(CSeBankView& view);
    SERESULT ReadSwitchLists(CSeBankView& view);
    SERESULT ReadChildParams(CSeBankView& view);
    SERESULT SetSwitchList(SeUInt32 switchId, const SeUInt8* ids, SeUInt32 count);

    const SwitchList* FindList(SeUInt32 switchId) const;
    // The list of the switch, else the default switch's (which then becomes the switch).
    const SwitchList* FindListOrDefault(SeUInt32& switchId) const;
    static bool Lists(const SwitchList* list, SeUniqueID childId);
    // A child of this container by id, with a reference; null for any other node.
    CSeHierarchyNode* FindChild(SeUniqueID id) const;
    // The child of the list plays: not a play-first-only child after the first play, and only
    // a child of this container.
    bool WillPlay(SeUniqueID childId, bool firstPlay) const;
    SeNodeKey Key() const { return SeNodeKey{ID(), false}; }
    // One more play of the switch for the object: true for the first since the switch changed.
    static bool CountPlay(SePerObjectNodeData& data, SeUInt32 switchId);

    SERESULT KeepPlay(const SeNodePlayParams& params);

    SePreparedGameSyncGroup* PreparedGroup() const;
    // A failure unprepares the children prepared before it.
    SERESULT PrepareList(const SwitchList& list);
    // The first count children of the list.
    void UnprepareList(const SwitchList& list, SeUInt32 count = 0xFFFFFFFFu);
    // Leaves the group's prepared-value users, unpreparing the prepared values' children first
    // when asked.
    void LeavePreparedGroup(bool unprepare);
    SERESULT StopChildOnSwitch(SeUniqueID childId, const ChildParams& settings, CSeRegisteredObj* gameObj);
    SERESULT PlayChildOnSwitch(SeUniqueID childId, const ContinuousRecord& record);
    // Drops the kept plays that match, each with its playing-id reference and activity; true when
    // one went.
    template <class Match>
    bool DropRecords(Match match);
    template <class Match>
    void SetPaused(Match match, bool paused);

    CSeArray<SwitchList> m_switchLists;
    CSeArray<ChildParams> m_childParams;
    CSeArray<ContinuousRecord, 4> m_records;
    SeUInt32 m_defaultSwitch = 0;
    SeUInt32 m_prepareCount = 0;
    bool m_continuous = false;
};
} // namespace SE
