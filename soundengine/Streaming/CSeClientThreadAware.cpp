#include "Streaming/CSeClientThreadAware.h"

namespace SE::StreamMgr
{
void CSeClientThreadAware::PrepareClientWait()
{
    m_hClientEvent.Reset();
    m_bIsClientWaiting = true;
}

void CSeClientThreadAware::WaitForIOThread()
{
    m_hClientEvent.Wait();
}

void CSeClientThreadAware::ReleaseClient()
{
    if (!m_bIsClientWaiting)
        return;
    m_bIsClientWaiting = false;
    m_hClientEvent.Set();
}
} // namespace SE::StreamMgr
