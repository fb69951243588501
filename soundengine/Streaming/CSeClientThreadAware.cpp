#include "Streaming/CSeClientThreadAware.h"

namespace SE::StreamMgr
{
void CSeClientThreadAware::PrepareClientWait()
{
    m_clientEvent.Reset();
    m_bIsClientWaiting = true;
}

void CSeClientThreadAware::WaitForIOThread()
{
    m_clientEvent.Wait();
}

void CSeClientThreadAware::ReleaseClient()
{
    if (!m_bIsClientWaiting)
        return;
    m_bIsClientWaiting = false;
    m_clientEvent.Set();
}
} // namespace SE::StreamMgr
