#pragma once
// One libcurl easy handle, made with the object and cleaned up with it.

namespace Orlavane {

class CurlHandle {
public:
    CurlHandle();
    ~CurlHandle();
    CurlHandle(const CurlHandle&) = delete;
    CurlHandle& operator=(const CurlHandle&) = delete;

    // The easy handle (libcurl's CURL*); null when libcurl could not make one.
    void* Get() const { return m_easy; }

private:
    void* m_easy;
};

}
