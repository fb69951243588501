#include "FileIO/HttpFetch.h"

#include "FileIO/CurlHandle.h"
#include "FileIO/CurlLibrary.h"

namespace Orlavane {

namespace {

constexpr long FetchConnectTimeoutMs = 10000;
constexpr const char* TooLargeFailure = "too large";

struct BoundedBody {
    std::string* body;
    std::size_t maxBytes;
    bool overflowed;
};

std::size_t CollectBounded(char* data, std::size_t size, std::size_t count, void* held)
{
    BoundedBody& collected = *static_cast<BoundedBody*>(held);
    std::size_t bytes = size * count;
    if (collected.body->size() + bytes > collected.maxBytes) {
        collected.overflowed = true;
        return 0; // libcurl ends the transfer as a write error
    }
    collected.body->append(data, bytes);
    return bytes;
}

std::size_t DropRest(char*, std::size_t size, std::size_t count, void*)
{
    return size * count;
}

}

HttpAnswer FetchBounded(CurlHandle& handle, const std::string& url, std::size_t maxBytes, long stallSeconds)
{
    HttpAnswer answer;
    CURL* easy = handle.Get();
    if (!easy) {
        answer.failure = "libcurl is not available";
        return answer;
    }
    const CurlLibrary& curl = *handle.Library();
    BoundedBody collected{&answer.body, maxBytes, false};
    curl.easySetopt(easy, CURLOPT_URL, url.c_str());
    curl.easySetopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl.easySetopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl.easySetopt(easy, CURLOPT_CONNECTTIMEOUT_MS, FetchConnectTimeoutMs);
    curl.easySetopt(easy, CURLOPT_TIMEOUT_MS, 0L);
    curl.easySetopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl.easySetopt(easy, CURLOPT_LOW_SPEED_TIME, stallSeconds);
    curl.easySetopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));
    curl.easySetopt(easy, CURLOPT_WRITEFUNCTION, &CollectBounded);
    curl.easySetopt(easy, CURLOPT_WRITEDATA, &collected);
    CURLcode result = curl.easyPerform(easy);
    long code = 0;
    curl.easyGetinfo(easy, CURLINFO_RESPONSE_CODE, &code);
    answer.status = static_cast<int>(code);
    char* type = nullptr;
    if (curl.easyGetinfo(easy, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
        answer.contentType = type;
    // The handle must not keep pointers into this call's frame.
    curl.easySetopt(easy, CURLOPT_WRITEFUNCTION, &DropRest);
    curl.easySetopt(easy, CURLOPT_WRITEDATA, nullptr);
    if (collected.overflowed || result == CURLE_FILESIZE_EXCEEDED)
        answer.failure = TooLargeFailure;
    else if (result != CURLE_OK)
        answer.failure = curl.easyStrerror(result);
    if (!answer.failure.empty())
        answer.body.clear();
    return answer;
}

}
