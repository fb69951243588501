#include "FileIO/CurlHandle.h"

#include "FileIO/CurlLibrary.h"

namespace Orlavane {

namespace {

// libcurl asks this at least once a second while a transfer runs, connecting or stalled included.
int GiveUpWhenSet(void* flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<const std::atomic<bool>*>(flag)->load() ? 1 : 0;
}

}

CurlHandle::CurlHandle() : CurlHandle(CurlLibrary::Shared())
{
}

CurlHandle::CurlHandle(const CurlLibrary& library)
    : m_library(library.IsOpen() ? &library : nullptr), m_easy(m_library ? m_library->easyInit() : nullptr)
{
}

CurlHandle::~CurlHandle()
{
    if (m_easy)
        m_library->easyCleanup(m_easy);
}

void CurlHandle::GiveUpWhen(const std::atomic<bool>& flag)
{
    if (!m_easy)
        return;
    m_library->easySetopt(m_easy, CURLOPT_XFERINFOFUNCTION, &GiveUpWhenSet);
    m_library->easySetopt(m_easy, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(&flag));
    m_library->easySetopt(m_easy, CURLOPT_NOPROGRESS, 0L);
}

}
