#pragma once
// Cookies of the bank callbacks still due, so that a cookie can be cancelled: every callback still
// due for it is then swallowed, and Cancel returns only once no callback runs on another thread.
#include "Banks/SeBankCommand.h"
#include "Platform/CSeLock.h"

#include <condition_variable>

namespace SE
{
class CSeBankCallbackList
{
public:
    CSeBankCallbackList() = default;
    ~CSeBankCallbackList();
    CSeBankCallbackList(const CSeBankCallbackList&) = delete;
    CSeBankCallbackList& operator=(const CSeBankCallbackList&) = delete;

    // One more callback due for the cookie; SE_InsufficientMemory when the list cannot grow.
    SERESULT Register(void* cookie);
    // Undoes a Register whose command could not be queued.
    void Unregister(void* cookie);
    // Makes the callback due for the cookie, unless the cookie was cancelled since.
    void DoCallback(SeBankCallbackFunc callback, SeBankID bankId, SERESULT result, SeMemPoolId poolId, void* cookie);
    // Swallows every callback still due for the cookie.
    void Cancel(void* cookie);

    void Term();

private:
    struct Entry
    {
        void* cookie;
        uint32_t pending;
        uint32_t cancelled;
    };

    Entry* FindLocked(void* cookie);
    void RemoveLocked(Entry* entry);
    // Waits until no callback runs on another thread than the caller's (a callback that cancels
    // from inside itself must not wait for its own return).
    void WaitForOtherCallbacks();

    static constexpr uint32_t GrowBy = 5;

    CSePlainLock m_lock;
    std::condition_variable_any m_idle;
    Entry* m_entries = nullptr;
    uint32_t m_count = 0;
    uint32_t m_capacity = 0;
    uint32_t m_running = 0; // callbacks running now, on any thread
};
} // namespace SE
