#include "Hierarchy/CSeEventAction.h"

#include "Core/CSeObjectIndex.h"

namespace SE
{
int32_t CSeEventAction::AddRef()
{
    return AddRefIn(g_pIndex->Table(SeIndexType_Action));
}

int32_t CSeEventAction::Release()
{
    return ReleaseIn(g_pIndex->Table(SeIndexType_Action));
}
} // namespace SE
