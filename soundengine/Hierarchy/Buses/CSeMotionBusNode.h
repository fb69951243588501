#pragma once
// A bus for motion (force feedback): the nodes and buses whose motion is routed here, and the
// master motion bus that nodes without one of their own are attached to.
#include "Hierarchy/Buses/CSeBusNode.h"

namespace SE
{
class CSeMotionBusNode final : public CSeBusNode
{
public:
    // In the bus table with one reference; the first motion bus becomes the master motion bus.
    static CSeMotionBusNode* Create(SeUniqueID id);
    // The master motion bus with a reference, or null.
    static CSeMotionBusNode* GetMasterMotionBus();
    // Takes the master motion bus out (with its reference kept for the caller), and puts one back
    // when none is set.
    static CSeMotionBusNode* DetachMasterMotionBus();
    static void RestoreMasterMotionBus(CSeMotionBusNode* bus);

    SeHierarchyNodeKind GetNodeKind() const override { return SeNodeKind_MotionBus; }
    // A change of this bus's volume is a motion volume change to what it carries, and one of its
    // low-pass (kept where an audio bus keeps its pitch) the motion pitch change of motion voices:
    // neither is the audio volume or pitch of the sounds routed here.
    void NotifyParamChangedIfApplicable(SeUInt32 parameterId, SeReal32 delta, CSeRegisteredObj* gameObj,
        const SeRTPCExceptionList* exceptions) override;
    // Adds this bus's and its own motion buses' parts to a voice's motion volume (dB) and motion
    // low-pass: their ducking of the volume, and their state values, stored values, game-parameter
    // curves and global offsets of the volume and of the low-pass.
    void AddMotionLevels(SeReal32& volume, SeReal32& lowPass) const;

protected:
    CSeHierarchyNode* RoutedBus(const CSeHierarchyNode* child) const override { return child->MotionBus(); }
    void Route(CSeHierarchyNode* child, CSeHierarchyNode* bus) override { child->SetMotionBus(bus); }

private:
    explicit CSeMotionBusNode(SeUniqueID id) : CSeBusNode(id) {}
    ~CSeMotionBusNode() override;
    template <class T, class... TArgs>
    friend T* SeNew(SeMemPoolId, TArgs&&...);
};
} // namespace SE
