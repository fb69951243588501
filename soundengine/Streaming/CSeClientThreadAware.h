#pragma once

#include "Platform/CSeEvent.h"

namespace SE::StreamMgr
{
// The event a stream's client sleeps on while it waits for the I/O thread.
class CSeClientThreadAware
{
public:
    virtual ~CSeClientThreadAware();
    CSeClientThreadAware(const CSeClientThreadAware&) = delete;
    CSeClientThreadAware& operator=(const CSeClientThreadAware&) = delete;

protected:
    CSeClientThreadAware() = default;

    // Makes the event in the manager's pool; false when memory runs out.
    bool CreateClientEvent();
    // Under the stream's lock: the client is about to wait.
    void PrepareClientWait();
    // Without any lock held.
    void WaitForIOThread();
    // Under the stream's lock: wakes a waiting client.
    void ReleaseClient();

    CSeEvent* m_pClientEvent = nullptr;   // manual reset
    bool m_bIsClientWaiting = false;
};
} // namespace SE::StreamMgr
