#include "Streaming/CSeClientThreadAware.h"

#include "Memory/SeNew.h"
#include "Streaming/CSeStreamMgr.h"

namespace SE::StreamMgr
{
CSeClientThreadAware::~CSeClientThreadAware()
{
    SeDelete(CSeStreamMgr::GetPoolID(), m_pClientEvent);
}

bool CSeClientThreadAware::CreateClientEvent()
{
    m_pClientEvent = SeNew<CSeEvent>(CSeStreamMgr::GetPoolID(), true, false);
    return m_pClientEvent != nullptr;
}

void CSeClientThreadAware::PrepareClientWait()
{
    m_pClientEvent->Reset();
    m_bIsClientWaiting = true;
}

void CSeClientThreadAware::WaitForIOThread()
{
    m_pClientEvent->Wait();
}

void CSeClientThreadAware::ReleaseClient()
{
    if (!m_bIsClientWaiting)
        return;
    m_bIsClientWaiting = false;
    m_pClientEvent->Set();
}
} // namespace SE::StreamMgr
