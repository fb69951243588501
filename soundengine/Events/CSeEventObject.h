#pragma once

#include "Base/CSeIndexedObject.h"

namespace SE
{
class CSeEventAction;

// An event: the list of actions it runs, in order. Holds one reference on each action.
class CSeEventObject : public CSeIndexedObject
{
public:
    // A new event with one reference, not yet in the index; null when memory runs out.
    static CSeEventObject* Create(SeUniqueID id);

    ~CSeEventObject() override;

    int32_t AddRef() override;
    int32_t Release() override;

    // Body of a bank event item: u32 id, u32 action count, the action ids in execution order.
    // SE_InvalidID for an action id of 0, SE_Fail for an action that is not loaded or already
    // listed by an event, or for a truncated body.
    SERESULT ReadFromBank(const uint8_t* data, uint32_t size);

    void AddToIndex();

    CSeEventAction* FirstAction() const { return m_pFirstAction; }

    // What every action needs (a play action: its bank and its target's media), prepared on the
    // first call; later calls only count. The preparation keeps a reference on the event. A failure undoes what
    // this call took. Bank thread only.
    SERESULT Prepare();
    // One level, or all; the last one lets the media, banks and the event go.
    void Unprepare(bool allLevels);
    SeUInt32 PrepareCount() const { return m_prepareCount; }

    CSeEventAction* m_pFirstAction = nullptr;

private:
    // The preparation of the actions from the first up to (not including) last undone.
    void UnprepareActions(CSeEventAction* last);

    SeUInt32 m_prepareCount = 0;

    explicit CSeEventObject(SeUniqueID id) : CSeIndexedObject(id) {}
    template <class T, class... TArgs>
    friend T* SeNew(SeMemPoolId, TArgs&&...);
};
} // namespace SE
