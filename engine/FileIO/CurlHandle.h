#pragma once
// One libcurl easy handle, made with the object and cleaned up with it.
#include <atomic>

namespace Orlavane {

class CurlHandle {
public:
    CurlHandle();
    ~CurlHandle();
    CurlHandle(const CurlHandle&) = delete;
    CurlHandle& operator=(const CurlHandle&) = delete;

    // The easy handle (libcurl's CURL*); null when libcurl could not make one.
    void* Get() const { return m_easy; }

    // Every later transfer on this handle ends, as failed, within about a second of the flag being
    // set; the flag must outlive the handle.
    void GiveUpWhen(const std::atomic<bool>& flag);

private:
    void* m_easy;
};

}
