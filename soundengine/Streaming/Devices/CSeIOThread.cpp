#include "Streaming/Devices/CSeIOThread.h"

#include <chrono>
#include <thread>

namespace SE::StreamMgr
{
namespace
{
// Pause between two clean-up attempts while streams are still owned by their clients at stop.
constexpr auto CleanupRetryDelay = std::chrono::milliseconds(100);
} // namespace

SERESULT CSeIOThread::StartThread(const SeThreadProperties& properties)
{
    return m_thread.Start(&CSeIOThread::ThreadMain, this, ThreadName, properties) == SE_Success ? SE_Success : SE_Fail;
}

void CSeIOThread::StopThread()
{
    if (!m_thread.IsStarted())
        return;
    m_hStop.Set();
    m_thread.Join();
    CSeAutoLock<CSeLock> guard(m_lockDevice);
    m_cPendingStdStms = 0;
    m_cRunningAutoStms = 0;
}

void CSeIOThread::StdSemIncr()
{
    if (++m_cPendingStdStms == 1)
        m_hStdSem.Set();
}

void CSeIOThread::StdSemDecr()
{
    if (--m_cPendingStdStms == 0)
        m_hStdSem.Reset();
}

void CSeIOThread::AutoSemIncr()
{
    if (++m_cRunningAutoStms == 1 && !m_bMemoryIdle)
        m_hAutoSem.Set();
}

void CSeIOThread::AutoSemDecr()
{
    if (--m_cRunningAutoStms == 0)
        m_hAutoSem.Reset();
}

// Only a change that ends at or starts from the maximum can change the event, and each one that
// can sets it from the count it reads under the lock: the last of them to take the lock reads a
// count every other one has already made, so the event always ends up matching it. Changes below
// the maximum take no lock.
void CSeIOThread::SyncIOSlotEvent()
{
    CSeAutoLock<CSeLock> guard(m_lockDevice);
    if (m_cTransfersInProgress.load() >= m_uMaxConcurrentIO)
        m_hIOSlotFree.Reset();
    else
        m_hIOSlotFree.Set();
}

void CSeIOThread::ThreadMain(void* device)
{
    static_cast<CSeIOThread*>(device)->Run();
}

void CSeIOThread::Run()
{
    UpdateTimeStamp();
    CSeEvent* const slotOrStop[] = {&m_hStop, &m_hIOSlotFree};
    CSeEvent* const workOrStop[] = {&m_hStop, &m_hStdSem, &m_hAutoSem};
    for (;;)
    {
        int32_t which = CSeEvent::WaitAny(slotOrStop, 2);
        if (which != 0)
            which = CSeEvent::WaitAny(workOrStop, 3);
        if (which == 0)
        {
            if (CleanupTasks())
                return;
            std::this_thread::sleep_for(CleanupRetryDelay);
            continue;
        }
        if (m_cTransfersInProgress < m_uMaxConcurrentIO)
            PerformNextTransfer();
    }
}
} // namespace SE::StreamMgr
