#pragma once
// The game's disk hook, recording each read and each close; it can fail reads, hold them until
// released, and report another block size.
#include "Streaming/LowLevelIO/CSeDefaultIOHookBlocking.h"
#include "Streaming/ISeStdStream.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace StreamingTestEnv
{

using namespace SE;
using namespace SE::StreamMgr;

// Records each read; Fail, Hold and Release steer the next ones.
class ObservedHook : public SE::StreamMgr::CSeDefaultIOHookBlocking
{
public:
    struct Transfer
    {
        uint64_t position;
        uint32_t size;
        SeStmStatus statusDuring;
        std::thread::id thread;
        float deadline; // the scheduler's, handed to the hook
    };

    struct Closing
    {
        std::thread::id thread;
        bool duringRead; // a read of the same file had not returned yet
    };

    SERESULT Read(SeFileDesc& desc, const SeHookHeuristics& heuristics, void* buffer, SeHookTransfer& transfer) override
    {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_transfers.push_back({transfer.uFilePosition, transfer.uRequestedSize,
                m_observed ? m_observed->GetStatus() : SE_StmStatusIdle, std::this_thread::get_id(),
                heuristics.fDeadline});
            m_reading.push_back(desc.hFile);
            m_entered = true;
            m_cond.notify_all();
            m_cond.wait(lock, [this] { return !m_hold; });
        }
        const SERESULT result = m_fail ? SE_Fail : CSeDefaultIOHookBlocking::Read(desc, heuristics, buffer, transfer);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_reading.erase(std::find(m_reading.begin(), m_reading.end(), desc.hFile));
        return result;
    }

    SERESULT Close(SeFileDesc& desc) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_closings.push_back({std::this_thread::get_id(),
                std::find(m_reading.begin(), m_reading.end(), desc.hFile) != m_reading.end()});
        }
        return CSeDefaultIOHookBlocking::Close(desc);
    }

    std::vector<Closing> Closings()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_closings;
    }

    std::vector<Transfer> Transfers()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_transfers;
    }
    void Observe(ISeStdStream* stream) { m_observed = stream; }
    size_t NumTransfers()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_transfers.size();
    }
    uint32_t GetBlockSize(SeFileDesc& desc) override
    {
        return m_blockSize ? m_blockSize : CSeDefaultIOHookBlocking::GetBlockSize(desc);
    }
    void SetBlockSize(uint32_t size) { m_blockSize = size; }
    void Fail() { m_fail = true; }
    void Hold()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_hold = true;
        m_entered = false;
    }
    bool WaitUntilEntered()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cond.wait_for(lock, std::chrono::seconds(10), [this] { return m_entered; });
    }
    void Release()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_hold = false;
        m_cond.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cond;
    std::vector<Transfer> m_transfers;
    std::vector<SeFileHandle> m_reading;
    std::vector<Closing> m_closings;
    ISeStdStream* m_observed = nullptr;
    std::atomic<bool> m_fail{false};
    uint32_t m_blockSize = 0;
    bool m_hold = false;
    bool m_entered = false;
};

}
