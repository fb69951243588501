#pragma once
// A music switch: a switch or state group whose values are mapped to children (segments,
// playlists or switches), with the child of the default value for values without one.
#include "Music/Nodes/CSeMusicTransitionNode.h"
#include "Sync/CSePreparedSwitchUser.h"

namespace SE
{
// With game-sync preparation on, its media are those of the children of the group's prepared
// values (followed as values are prepared and unprepared); else every child's.
class CSeMusicSwitchNode final : public CSeMusicTransitionNode, public CSePreparedSwitchUser
{
public:
    enum GroupType : SeUInt32
    {
        SwitchGroup = 0,
        StateGroup = 1,
    };

    static CSeMusicSwitchNode* Create(SeUniqueID id);
    // Item type 12: the transition part, then the group and the map. 7 for a pair count past the
    // item.
    SERESULT ReadFromBank(const SeUInt8* data, SeUInt32 size, bool feedback);

    SeHierarchyNodeKind GetNodeKind() const override { return SeNodeKind_MusicSwitch; }
    // Segments, playlists and switches.
    SERESULT ValidateChild(const CSeHierarchyNode* child) const override;

    // An existing value is mapped anew. SE_Fail when memory runs out.
    SERESULT SetSwitchMap(const SeUInt32* pairs, SeUInt32 pairCount);
    // The child of the value, else of the default value; else child 0 with 57.
    SERESULT GetChildForSwitch(SeSwitchStateID value, SeUniqueID& childId) const;

    // A switch context following the group.
    CSeMusicSyncContext* CreatePlayContext(
        CSeMusicSyncContext* parent, CSeRegisteredObj* gameObj, const SeCustomParams& params) override;

    SERESULT PrepareMedia() override;
    void UnprepareMedia() override;
    // A value of the group was prepared or unprepared: its child follows while the node is.
    SERESULT PrepareSwitchMedia(SeUInt32 value, bool prepare) override;

    SeUInt32 GroupId() const { return m_groupId; }
    SeUInt32 GroupKind() const { return m_groupType; }
    SeSwitchStateID DefaultSwitch() const { return m_defaultSwitch; }
    bool ContinuesToPlay() const { return m_continuePlay; }

private:
    explicit CSeMusicSwitchNode(SeUniqueID id) : CSeMusicTransitionNode(id) {}
    ~CSeMusicSwitchNode() override;
    template <class T, class... TArgs>
    friend T* SeNew(SeMemPoolId, TArgs&&...);

    struct Mapping
    {
        SeSwitchStateID value;
        SeUniqueID childId;
    };

    struct SePreparedGameSyncGroup* PreparedGroup() const;
    // The mapping's child is prepared while the node is: its value is prepared.
    static bool Follows(const struct SePreparedGameSyncGroup& group, const Mapping& mapping);

    SeUInt32 m_groupId = 0;
    SeUInt32 m_groupType = SwitchGroup;
    SeSwitchStateID m_defaultSwitch = 0;
    bool m_continuePlay = false;
    CSeArray<Mapping, 4> m_map;
    SeUInt32 m_prepareCount = 0;
};
} // namespace SE
