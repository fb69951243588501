#pragma once
// The part every music node but the track shares: a branch of the hierarchy with a musical meter
// (tempo, time signature and grid, or its parent's) and the stingers its triggers play.
#include "Base/CSeArray.h"
#include "Hierarchy/Nodes/CSeBranchNode.h"
#include "Music/SeMusicTypes.h"

namespace SE
{
class CSeMusicSyncContext;
class CSeRegisteredObj;
struct SeCustomParams;

class CSeMusicNodeBase : public CSeBranchNode
{
public:
    SeUInt32 GetClassKind() const override { return 9; }

    // The part every music item but the track begins with: id, common block, children, meter
    // and stingers. 7 for a meter or stinger list the item cannot hold.
    SERESULT ReadMusicNodeParams(CSeBankView& view, bool feedback);

    // From a bank's meter block: a tempo that is not a positive finite number, or a beat value of
    // 0, gives a meter without beats and bars. A false override clears the own-meter flag and
    // keeps the values. 7 for grid times that are not sample counts.
    SERESULT SetMeter(
        SeReal64 gridMs, SeReal64 gridOffsetMs, SeReal32 tempo, SeUInt8 beatsPerBar, SeUInt8 beatValue, bool override);
    // The meter of the nearest node up the parent chain that has its own; the topmost music node's
    // whatever its flag.
    const SeMusicMeterInfo& GetMeterInfo() const { return m_ownMeter ? m_meter : InheritedMeterInfo(); }
    bool HasOwnMeter() const { return m_ownMeter; }

    // Count 0 frees the list. SE_Fail when memory runs out.
    SERESULT SetStingers(const SeMusicStinger* stingers, SeUInt32 count);
    // The ancestors' stingers, each replaced by this node's own of the same trigger.
    SERESULT GetStingers(CSeArray<SeMusicStinger>& out) const;

    // The stingers' segments before the node's own media; a failure undoes what was done.
    SERESULT PrepareMedia() override;
    void UnprepareMedia() override;

    // Stop, pause and resume reach the contexts this node plays, then its children.
    SERESULT ApplyAction(SeNodeActionParams& params) override;
    SERESULT ApplyActionExcept(SeNodeActionParams& params) override;

    // The context that plays this node under a parent context (none: a top-level one); null when
    // the node cannot be played so.
    virtual CSeMusicSyncContext* CreatePlayContext(
        CSeMusicSyncContext* parent, CSeRegisteredObj* gameObj, const SeCustomParams& params);
    SERESULT Play(SeNodePlayParams& params) override;

    // The music node up the parent chain, or null.
    CSeMusicNodeBase* MusicParent() const;
    static bool IsMusicNode(const CSeHierarchyNode* node);

protected:
    explicit CSeMusicNodeBase(SeUniqueID id) : CSeBranchNode(id) {}

    const SeMusicMeterInfo& InheritedMeterInfo() const;
    // A child of an accepted kind must not have a parent yet, nor be the node itself.
    SERESULT ValidateChildOfKind(const CSeHierarchyNode* child, bool kindAccepted) const;
    SERESULT PrepareLinkedSegments();
    void UnprepareLinkedSegments();
    // Sends stop, pause or resume to the top-level contexts of this node.
    void ActOnContexts(const SeNodeActionParams& params);

    SeMusicMeterInfo m_meter;
    bool m_ownMeter = false;
    CSeArray<SeMusicStinger, 2> m_stingers;
};
} // namespace SE
