#include "Sync/CSeStatePropertySet.h"

#include "Base/CSeBankView.h"
#include "Base/CSeObjectIndex.h"
#include "Memory/SeNew.h"

namespace SE
{
CSeStatePropertySet* CSeStatePropertySet::Create(SeUniqueID id)
{
    CSeStatePropertySet* state = SeNew<CSeStatePropertySet>(g_DefaultPoolId, id);
    if (state)
        g_pIndex->Table(SeIndexType_State).Insert(state);
    return state;
}

int32_t CSeStatePropertySet::AddRef()
{
    return AddRefIn(g_pIndex->Table(SeIndexType_State));
}

int32_t CSeStatePropertySet::Release()
{
    return ReleaseIn(g_pIndex->Table(SeIndexType_State));
}

SERESULT CSeStatePropertySet::ReadFromBank(const uint8_t* data, uint32_t size)
{
    CSeBankView view(data, size);
    if (!view.Skip(4))
        return SE_Fail;
    return m_props.ReadFromBank(view);
}
} // namespace SE
