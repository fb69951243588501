#include "FileIO/CurlHandle.h"

#include <curl/curl.h>

namespace Orlavane {

namespace {

// libcurl asks this at least once a second while a transfer runs, connecting or stalled included.
int GiveUpWhenSet(void* flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<const std::atomic<bool>*>(flag)->load() ? 1 : 0;
}

}

CurlHandle::CurlHandle() : m_easy(curl_easy_init())
{
}

CurlHandle::~CurlHandle()
{
    curl_easy_cleanup(m_easy);
}

void CurlHandle::GiveUpWhen(const std::atomic<bool>& flag)
{
    if (!m_easy)
        return;
    curl_easy_setopt(m_easy, CURLOPT_XFERINFOFUNCTION, &GiveUpWhenSet);
    curl_easy_setopt(m_easy, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(&flag));
    curl_easy_setopt(m_easy, CURLOPT_NOPROGRESS, 0L);
}

}
