#include "Events/CSeDelayedAction.h"

#include "Objects/CSeRegisteredObj.h"

namespace SE
{
CSeDelayedAction::CSeDelayedAction(CSeRegisteredObj* gameObj) : m_pGameObj(gameObj)
{
    if (m_pGameObj)
        m_pGameObj->AddRef();
}

CSeDelayedAction::~CSeDelayedAction()
{
    if (m_pGameObj)
        m_pGameObj->Release();
}
} // namespace SE
