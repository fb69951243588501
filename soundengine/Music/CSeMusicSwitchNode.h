#pragma once
// A music switch: a switch or state group whose values are mapped to children (segments,
// playlists or switches), with the child of the default value for values without one.
#include "Music/CSeMusicTransitionNode.h"

namespace SE
{
class CSeMusicSwitchNode final : public CSeMusicTransitionNode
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

    SeUInt32 GroupId() const { return m_groupId; }
    SeUInt32 GroupKind() const { return m_groupType; }
    SeSwitchStateID DefaultSwitch() const { return m_defaultSwitch; }
    bool ContinuesToPlay() const { return m_continuePlay; }

private:
    explicit CSeMusicSwitchNode(SeUniqueID id) : CSeMusicTransitionNode(id) {}
    template <class T, class... TArgs>
    friend T* SeNew(SeMemPoolId, TArgs&&...);

    struct Mapping
    {
        SeSwitchStateID value;
        SeUniqueID childId;
    };

    SeUInt32 m_groupId = 0;
    SeUInt32 m_groupType = SwitchGroup;
    SeSwitchStateID m_defaultSwitch = 0;
    bool m_continuePlay = false;
    CSeArray<Mapping, 4> m_map;
};
} // namespace SE
