#pragma once
// Deferred transfers over real files, completed when the test says so or by a worker; also the
// resolver of its own device.
#include "Platform/SeFileOS.h"
#include "Streaming/ISeFileLocationResolver.h"
#include "Streaming/ISeIOHookDeferred.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace StreamingTestEnv
{

using namespace SE;
using namespace SE::StreamMgr;

// Completed when the test says so, or at once by a worker in newest-first order.
class ManualDeferredHook : public ISeIOHookDeferred, public ISeFileLocationResolver
{
public:
    ~ManualDeferredHook() override { StopWorker(); }

    SeDeviceID deviceId = SE_INVALID_DEVICE_ID;
    std::atomic<bool> refuseStart{false};
    std::atomic<int> cancels{0};

    SERESULT OpenById(SeFileID, SeOpenMode, SeFileOpenFlags*, bool&, SeFileDesc&) override { return SE_Fail; }
    SERESULT OpenByName(
        const SeWChar* name, SeOpenMode mode, SeFileOpenFlags*, bool& syncOpen, SeFileDesc& desc) override
    {
        syncOpen = true;
        const SERESULT result = FileOS::Open(name, mode, desc.hFile);
        if (result == SE_Success)
            desc.iFileSize = FileOS::GetSize(desc.hFile);
        desc.deviceID = deviceId;
        return result;
    }
    SERESULT Close(SeFileDesc& desc) override { return FileOS::Close(desc.hFile); }
    uint32_t GetBlockSize(SeFileDesc&) override { return 1; }

    SERESULT Read(SeFileDesc& desc, const SeHookHeuristics&, SeHookTransferDeferred& transfer) override
    {
        if (refuseStart)
            return SE_Fail;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pending.push_back({desc.hFile, &transfer});
        m_cond.notify_all();
        return SE_Success;
    }
    SERESULT Write(SeFileDesc& desc, const SeHookHeuristics& heuristics, SeHookTransferDeferred& transfer) override
    {
        return Read(desc, heuristics, transfer);
    }
    // Ends the transfer at once, failed; asked for each transfer.
    void Cancel(SeFileDesc&, SeHookTransferDeferred& transfer, bool& cancelAll) override
    {
        cancelAll = false;
        ++cancels;
        Pending cancelled{};
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            for (auto it = m_pending.begin(); it != m_pending.end(); ++it)
            {
                if (it->transfer == &transfer)
                {
                    cancelled = *it;
                    m_pending.erase(it);
                    break;
                }
            }
        }
        if (cancelled.transfer)
            cancelled.transfer->pCallback(cancelled.transfer, SE_Fail);
    }

    bool WaitForPending(size_t count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cond.wait_for(lock, std::chrono::seconds(10), [&] { return m_pending.size() >= count; });
    }
    size_t NumPending()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_pending.size();
    }
    // Completes the transfer at that place in issue order.
    void Complete(size_t index, SERESULT result = SE_Success)
    {
        Pending pending;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            pending = m_pending[index];
            m_pending.erase(m_pending.begin() + static_cast<std::ptrdiff_t>(index));
        }
        Finish(pending, result);
    }
    uint64_t PositionOf(size_t index)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_pending[index].transfer->uFilePosition;
    }

    // From now on a worker completes every transfer, the newest first.
    void StartWorker()
    {
        if (m_worker.joinable())
            return;
        m_worker = std::thread(
            [this]
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                for (;;)
                {
                    m_cond.wait(lock, [this] { return m_stop || !m_pending.empty(); });
                    if (m_stop)
                        return;
                    Pending pending = m_pending.back();
                    m_pending.pop_back();
                    lock.unlock();
                    Finish(pending, SE_Success);
                    lock.lock();
                }
            });
    }
    void StopWorker()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
            m_cond.notify_all();
        }
        if (m_worker.joinable())
            m_worker.join();
    }

private:
    struct Pending
    {
        SeFileHandle handle;
        SeHookTransferDeferred* transfer;
    };

    static void Finish(const Pending& pending, SERESULT result)
    {
        if (result == SE_Success)
            result = FileOS::ReadAt(pending.handle, pending.transfer->pBuffer, pending.transfer->uRequestedSize,
                pending.transfer->uFilePosition);
        pending.transfer->pCallback(pending.transfer, result);
    }

    std::mutex m_mutex;
    std::condition_variable m_cond;
    std::deque<Pending> m_pending;
    std::thread m_worker;
    bool m_stop = false;
};

}
