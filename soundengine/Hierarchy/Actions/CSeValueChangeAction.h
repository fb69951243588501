#pragma once
// Mute, the set and reset of a property offset, and the set and reset of a game parameter: one
// dispatch by type over seven value operations that each class fills.
#include "Hierarchy/Actions/CSeExceptionListAction.h"
#include "Sync/SeValueMeaning.h"
#include "Sync/TransParams.h"

namespace SE
{
class CSeRegisteredObj;

class CSeValueChangeAction : public CSeExceptionListAction
{
public:
    using CSeExceptionListAction::CSeExceptionListAction;

    SERESULT Execute(CSeDelayedAction& delayed) override;

    virtual void ApplyValue(CSeHierarchyNode* node, CSeRegisteredObj* gameObj) = 0;
    virtual void ApplyValueToAll(CSeHierarchyNode* node) = 0;
    virtual void RemoveValue(CSeHierarchyNode* node, CSeRegisteredObj* gameObj) = 0;
    virtual void RemoveValueAllObjects(CSeHierarchyNode* node) = 0;
    virtual void RemoveAllValues(CSeHierarchyNode* node) = 0;
    void RemoveValueUnlessExcepted(CSeHierarchyNode* node, CSeRegisteredObj* gameObj);
    void RemoveAllValuesUnlessExcepted(CSeHierarchyNode* node);

protected:
    virtual void RemoveValueExcepted(CSeHierarchyNode* node, CSeRegisteredObj* gameObj) { RemoveValue(node, gameObj); }
    virtual void RemoveAllValuesExcepted(CSeHierarchyNode* node) { RemoveAllValues(node); }
    // Calls visit(node) for every node the registry lists as modified: for all objects and for
    // each registered object (gameObj null), or for one object.
    template <class Visit>
    void ForEachModifiedNode(CSeRegisteredObj* gameObj, bool includeGlobal, Visit visit);
    TransParams Transition() const { return TransParams{GetTransitionTime(), Curve()}; }
};

class CSeMuteAction final : public CSeValueChangeAction
{
public:
    using CSeValueChangeAction::CSeValueChangeAction;

    void ApplyValue(CSeHierarchyNode* node, CSeRegisteredObj* gameObj) override;
    void ApplyValueToAll(CSeHierarchyNode* node) override;
    void RemoveValue(CSeHierarchyNode* node, CSeRegisteredObj* gameObj) override;
    void RemoveValueAllObjects(CSeHierarchyNode* node) override;
    void RemoveAllValues(CSeHierarchyNode* node) override;

protected:
    SERESULT ReadParamsFromBank(CSeBankView& view) override;
};

// Base value, range and meaning of set-property and game-parameter actions.
class CSeSetValueAction : public CSeValueChangeAction
{
public:
    using CSeValueChangeAction::CSeValueChangeAction;
    // base + min + rand()/32767 x (max - min).
    SeReal32 RandomizedValue() const;

protected:
    SERESULT ReadParamsFromBank(CSeBankView& view) override;

    SeReal32 m_base = 0.0f;
    SeReal32 m_min = 0.0f;
    SeReal32 m_max = 0.0f;
    SeUInt8 m_meaning = SeValueMeaning_Offset;
};

class CSeSetPropertyAction final : public CSeSetValueAction
{
public:
    CSeSetPropertyAction(SeUniqueID id, SeUInt16 type, SeUInt8 property)
        : CSeSetValueAction(id, type), m_property(property)
    {
    }

    void ApplyValue(CSeHierarchyNode* node, CSeRegisteredObj* gameObj) override;
    void ApplyValueToAll(CSeHierarchyNode* node) override;
    void RemoveValue(CSeHierarchyNode* node, CSeRegisteredObj* gameObj) override;
    void RemoveValueAllObjects(CSeHierarchyNode* node) override;
    void RemoveAllValues(CSeHierarchyNode* node) override { RemoveValueAllObjects(node); }
    SeUInt8 Property() const { return m_property; }

private:
    SeUInt8 m_property;
};

class CSeSetGameParameterAction final : public CSeSetValueAction
{
public:
    using CSeSetValueAction::CSeSetValueAction;

    void ApplyValue(CSeHierarchyNode* node, CSeRegisteredObj* gameObj) override;
    void ApplyValueToAll(CSeHierarchyNode* node) override { ApplyValue(node, nullptr); }
    void RemoveValue(CSeHierarchyNode* node, CSeRegisteredObj* gameObj) override;
    void RemoveValueAllObjects(CSeHierarchyNode* node) override { RemoveValue(node, nullptr); }
    void RemoveAllValues(CSeHierarchyNode*) override {}

protected:
    void RemoveValueExcepted(CSeHierarchyNode*, CSeRegisteredObj*) override {}
    void RemoveAllValuesExcepted(CSeHierarchyNode*) override {}
};
} // namespace SE
