#pragma once
// The base of containers that start several children at once (switch and layer containers).
// Played as one item of a continuous chain, each child continues the chain on a list of its own
// that points back here; the chain's own list moves on only when the last child hands it back.
#include "Hierarchy/Nodes/CSeBranchNode.h"

namespace SE
{
class CSePlayContinuation;

class CSeMultiPlayContainer : public CSeBranchNode
{
public:
    // A container that follows its own continuous switches never hands a chain back.
    virtual bool IsContinuousMultiPlay() const { return false; }

    // One registration more of the list (the first takes a reference); SE_InsufficientMemory.
    SERESULT Register(CSePlayContinuation* list);
    // One registration less; the last gives the reference back.
    void Unregister(CSePlayContinuation* list);
    // One registration less. The last one hands the list over with a reference in place of what
    // out held, unless the container is in continuous multi-play.
    void TakeBack(CSePlayContinuation* list, CSePlayContinuation*& out);
    // Registrations of the list (0 when none).
    SeUInt32 RegistrationCount(const CSePlayContinuation* list) const;

protected:
    explicit CSeMultiPlayContainer(SeUniqueID id) : CSeBranchNode(id) {}
    ~CSeMultiPlayContainer() override;

    // A play of some of the children goes: BeginPlay, PlayChild for each, then EndPlay with
    // whether any child played.
    // A continuous play keeps the chain's list registered (with a reference in holder) while the
    // children start.
    SERESULT BeginPlay(const SeNodePlayParams& params, CSePlayContinuation*& holder);
    // Plays one of childCount children with a copy of the record. A continuous play of one child
    // continues the chain's list itself; of several, each gets a list of its own that returns to
    // the chain's through this container.
    SERESULT PlayChild(
        CSeHierarchyNode* child, const SeNodePlayParams& params, CSePlayContinuation* holder, SeUInt32 childCount);
    // A continuous play that started no child moves the chain on at once; the result of that, or
    // the one given.
    SERESULT EndPlay(SeNodePlayParams& params, CSePlayContinuation* holder, bool anyPlayed, SERESULT result);

private:
    // Adds the child's level to its new list: SE_InsufficientMemory without a chain to return to.
    SERESULT SetUpChild(CSePlayContinuation* childList, CSePlayContinuation* holder);
    SERESULT ContinueWithoutChild(SeNodePlayParams& params);
    SeUInt32 Find(const CSePlayContinuation* list, bool& found) const;
    // One registration less: true when it was the last (its reference is the caller's to drop).
    bool DropRegistration(const CSePlayContinuation* list);

    struct Registration
    {
        CSePlayContinuation* list;
        SeUInt32 count;
    };
    // Sorted by the list's address.
    CSeArray<Registration, 1> m_registrations;
};
} // namespace SE
