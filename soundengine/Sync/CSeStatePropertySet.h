#pragma once

#include "Base/CSeIndexedObject.h"
#include "Base/SePropertyBundle.h"

namespace SE
{
// The property values that one state gives the nodes that follow its state group.
class CSeStatePropertySet : public CSeIndexedObject
{
public:
    // A new state with one reference, already in the index; null when memory runs out.
    static CSeStatePropertySet* Create(SeUniqueID id);

    int32_t AddRef() override;
    int32_t Release() override;

    // Body of a bank state item: u32 id, u8 count, the ids, the 4-byte values.
    // SE_InsufficientMemory when the bundle cannot be allocated, SE_Fail for a truncated body.
    SERESULT ReadFromBank(const uint8_t* data, uint32_t size);

    const SePropertyBundle& Properties() const { return m_props; }

    SePropertyBundle m_props;

private:
    explicit CSeStatePropertySet(SeUniqueID id) : CSeIndexedObject(id) {}
    template <class T, class... TArgs>
    friend T* SeNew(SeMemPoolId, TArgs&&...);
};
} // namespace SE
