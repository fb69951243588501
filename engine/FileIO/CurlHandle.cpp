#include "FileIO/CurlHandle.h"

#include <curl/curl.h>

namespace Orlavane {

CurlHandle::CurlHandle() : m_easy(curl_easy_init())
{
}

CurlHandle::~CurlHandle()
{
    curl_easy_cleanup(m_easy);
}

}
