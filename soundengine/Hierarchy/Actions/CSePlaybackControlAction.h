#pragma once
// Stop, pause and resume: on the target node, on every node (for one game object or all), or on
// every node but the excepted ones; then the same on the delayed actions that wait.
#include "Hierarchy/Actions/CSeExceptionListAction.h"
#include "Hierarchy/Nodes/SeNodePlayParams.h"

namespace SE
{
class CSePlaybackControlAction : public CSeExceptionListAction
{
public:
    using CSeExceptionListAction::CSeExceptionListAction;

    SERESULT Execute(CSeDelayedAction& delayed) override;

protected:
    SERESULT ReadParamsFromBank(CSeBankView& view) override;
    virtual SeNodeActionKind NodeKind() const = 0;
    // The delayed actions' part: of one node (or all when null), or of all but the exceptions.
    virtual void DelayedStep(CSeHierarchyNode* node, CSeRegisteredObj* gameObj, SePlayingID playingId) = 0;
    virtual void DelayedStepExcept(CSeRegisteredObj* gameObj, SePlayingID playingId) = 0;
    virtual bool ResumeFully() const { return false; }

    // Pause: include pending resumes; resume: resume fully.
    bool m_flag = false;
};

class CSeStopAction final : public CSePlaybackControlAction
{
public:
    using CSePlaybackControlAction::CSePlaybackControlAction;

protected:
    SERESULT ReadParamsFromBank(CSeBankView& view) override;
    SeNodeActionKind NodeKind() const override { return SeNodeAction_Stop; }
    void DelayedStep(CSeHierarchyNode* node, CSeRegisteredObj* gameObj, SePlayingID playingId) override;
    void DelayedStepExcept(CSeRegisteredObj* gameObj, SePlayingID playingId) override;
};

class CSePauseAction final : public CSePlaybackControlAction
{
public:
    CSePauseAction(SeUniqueID id, SeUInt16 type) : CSePlaybackControlAction(id, type) { m_flag = true; }

protected:
    SeNodeActionKind NodeKind() const override { return SeNodeAction_Pause; }
    void DelayedStep(CSeHierarchyNode* node, CSeRegisteredObj* gameObj, SePlayingID playingId) override;
    void DelayedStepExcept(CSeRegisteredObj* gameObj, SePlayingID playingId) override;
};

class CSeResumeAction final : public CSePlaybackControlAction
{
public:
    using CSePlaybackControlAction::CSePlaybackControlAction;

protected:
    SeNodeActionKind NodeKind() const override { return SeNodeAction_Resume; }
    void DelayedStep(CSeHierarchyNode* node, CSeRegisteredObj* gameObj, SePlayingID playingId) override;
    void DelayedStepExcept(CSeRegisteredObj* gameObj, SePlayingID playingId) override;
    bool ResumeFully() const override { return m_flag; }
};
} // namespace SE
