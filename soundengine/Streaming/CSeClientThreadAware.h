#pragma once

#include "Platform/CSeEvent.h"

namespace SE::StreamMgr
{
// The event a stream's client sleeps on while it waits for the I/O thread.
class CSeClientThreadAware
{
public:
    virtual ~CSeClientThreadAware() = default;
    CSeClientThreadAware(const CSeClientThreadAware&) = delete;
    CSeClientThreadAware& operator=(const CSeClientThreadAware&) = delete;

protected:
    CSeClientThreadAware() = default;

    // Under the stream's lock: the client is about to wait.
    void PrepareClientWait();
    // Without any lock held.
    void WaitForIOThread();
    // Under the stream's lock: wakes a waiting client.
    void ReleaseClient();

    CSeEvent m_hClientEvent{true, false};
    bool m_bIsClientWaiting = false;
};
} // namespace SE::StreamMgr
