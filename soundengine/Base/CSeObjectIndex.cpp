#include "Base/CSeObjectIndex.h"

namespace SE
{
CSeObjectIndex* g_pIndex = nullptr;

void CSeObjectIndex::Term()
{
    m_tables[SeIndexType_Node].ReleaseRuntimeObjects();
    m_tables[SeIndexType_FxCustom].ReleaseRuntimeObjects();
}
} // namespace SE
