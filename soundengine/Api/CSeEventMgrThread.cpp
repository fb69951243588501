#include "Api/CSeEventMgrThread.h"

namespace SE
{
SERESULT CSeEventMgrThread::Start(SeThreadFunction routine, void* arg, const SeThreadProperties& properties)
{
    if (m_thread.IsStarted())
        return SE_Fail;
    m_stop.store(false, std::memory_order_release);
    m_wakeEvent.Reset();
    return m_thread.Start(routine, arg, Name, properties) == SE_Success ? SE_Success : SE_Fail;
}

void CSeEventMgrThread::Stop()
{
    if (!m_thread.IsStarted())
        return;
    m_stop.store(true, std::memory_order_release);
    m_wakeEvent.Set();
    m_thread.Join();
}
} // namespace SE
