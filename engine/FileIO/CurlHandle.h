#pragma once
// One libcurl easy handle, made with the object and cleaned up with it.
#include <atomic>

namespace Orlavane {

class CurlLibrary;

class CurlHandle {
public:
    // A handle of the process's libcurl, which the first handle opens.
    CurlHandle();
    // A handle of the given library, which must outlive the handle and the asynchronous requests
    // sent with it.
    explicit CurlHandle(const CurlLibrary& library);
    ~CurlHandle();
    CurlHandle(const CurlHandle&) = delete;
    CurlHandle& operator=(const CurlHandle&) = delete;

    // The easy handle (libcurl's CURL*); null when libcurl is not available or could not make one.
    void* Get() const { return m_easy; }

    // The library the handle was made by; null when it could not be opened.
    const CurlLibrary* Library() const { return m_library; }

    // Every later transfer on this handle ends, as failed, within about a second of the flag being
    // set; the flag must outlive the handle.
    void GiveUpWhen(const std::atomic<bool>& flag);

private:
    const CurlLibrary* m_library;
    void* m_easy;
};

}
