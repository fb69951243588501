#include "FileIO/LibCurl.h"

#include "Containers/Allocation.h"
#include "Containers/FailIf.h"
#include "Containers/ReportError.h"
#include "FileIO/CurlHandle.h"
#include "FileIO/CurlLibrary.h"
#include "Platform/Thread.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace Orlavane {

namespace {

// A request that cannot connect or finish within these ends with no answer.
constexpr long ConnectTimeoutMs = 10000;
constexpr long GetTimeoutMs = 30000;
// Downloads may be large: they end only when they stall below this rate for this long.
constexpr long StalledBytesPerSecond = 1;
constexpr long StalledSeconds = 30;

// Asynchronous GETs still running; the request threads count themselves out. Never destroyed: a
// request may still be counting itself out while the process exits.
struct RequestCount {
    std::mutex mutex;
    std::condition_variable ended;
    int inFlight = 0;
};

RequestCount& Requests()
{
    static RequestCount* requests = new RequestCount;
    return *requests;
}

void RequestEnded()
{
    RequestCount& requests = Requests();
    std::lock_guard<std::mutex> lock(requests.mutex);
    --requests.inFlight;
    requests.ended.notify_all();
}

// Without a write function libcurl would print the answer on standard output.
std::size_t DiscardBody(char*, std::size_t size, std::size_t count, void*)
{
    return size * count;
}

std::size_t WriteToFile(char* data, std::size_t size, std::size_t count, void* file)
{
    return std::fwrite(data, size, count, static_cast<std::FILE*>(file)) * size;
}

// No signals: requests run on threads of their own, and libcurl's time limits would otherwise
// use SIGALRM on the process.
void SetCommonOptions(const CurlLibrary& curl, CURL* easy, const char* url)
{
    curl.easySetopt(easy, CURLOPT_URL, url);
    curl.easySetopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl.easySetopt(easy, CURLOPT_CONNECTTIMEOUT_MS, ConnectTimeoutMs);
}

// 0 when the handle has no library or no easy handle, as when no answer came.
int PerformGet(const CurlHandle& handle, const char* url)
{
    CURL* easy = handle.Get();
    if (!easy)
        return 0;
    const CurlLibrary& curl = *handle.Library();
    SetCommonOptions(curl, easy, url);
    curl.easySetopt(easy, CURLOPT_WRITEFUNCTION, &DiscardBody);
    curl.easySetopt(easy, CURLOPT_WRITEDATA, nullptr);
    curl.easySetopt(easy, CURLOPT_TIMEOUT_MS, GetTimeoutMs);
    curl.easySetopt(easy, CURLOPT_LOW_SPEED_LIMIT, 0L);
    curl.easyPerform(easy);
    long code = 0;
    curl.easyGetinfo(easy, CURLINFO_RESPONSE_CODE, &code);
    return static_cast<int>(code);
}

// Runs a download into file and sets the response code; the reason it failed, or null when the
// transfer itself went through.
const char* TransferInto(std::FILE* file, const CurlHandle& handle, const char* url, long& code)
{
    if (!handle.Library())
        return "libcurl is not available";
    CURL* easy = handle.Get();
    if (!easy)
        return "libcurl could not make a request handle";
    const CurlLibrary& curl = *handle.Library();
    SetCommonOptions(curl, easy, url);
    curl.easySetopt(easy, CURLOPT_WRITEFUNCTION, &WriteToFile);
    curl.easySetopt(easy, CURLOPT_WRITEDATA, file);
    curl.easySetopt(easy, CURLOPT_TIMEOUT_MS, 0L);
    curl.easySetopt(easy, CURLOPT_LOW_SPEED_LIMIT, StalledBytesPerSecond);
    curl.easySetopt(easy, CURLOPT_LOW_SPEED_TIME, StalledSeconds);
    CURLcode result = curl.easyPerform(easy);
    curl.easyGetinfo(easy, CURLINFO_RESPONSE_CODE, &code);
    // The handle must not keep the file once it is closed.
    curl.easySetopt(easy, CURLOPT_WRITEFUNCTION, &DiscardBody);
    curl.easySetopt(easy, CURLOPT_WRITEDATA, nullptr);
    return result == CURLE_OK ? nullptr : curl.easyStrerror(result);
}

// What a request thread is handed: the caller's library and a copy of the URL of its own, both
// in one block that the thread frees.
struct HeldRequest {
    const CurlLibrary* library;
    char* url;
};

void HttpGetThread(void* held)
{
    HeldRequest* request = static_cast<HeldRequest*>(held);
    {
        CurlHandle handle(*request->library);
        PerformGet(handle, request->url);
    }
    AlignedFree(request);
    RequestEnded();
}

}

String UrlEncode(const String& text)
{
    static const char Digits[] = "0123456789ABCDEF";
    const char* characters = text.CStr();
    int size = text.Size();
    // Every byte takes at most three characters.
    char* out = static_cast<char*>(AlignedAlloc(static_cast<std::size_t>(size) * 3 + 1));
    int length = 0;
    for (int i = 0; i < size; ++i) {
        unsigned char c = static_cast<unsigned char>(characters[i]);
        // '+' is left out of the kept set: a server reads a raw '+' in a query as a space.
        bool kept = (c >= 0x28 && c <= 0x2D && c != '+') || (c >= '0' && c <= '9') || (c >= 0x41 && c <= 0x5B)
            || (c >= 0x5D && c <= 0x7E);
        if (kept) {
            out[length++] = static_cast<char>(c);
        } else if (c == '\'' || c == '\\') {
            out[length++] = '\\';
            out[length++] = static_cast<char>(c);
        } else {
            out[length++] = '%';
            out[length++] = Digits[c >> 4];
            out[length++] = Digits[c & 15];
        }
    }
    String result = String::FromRange(StringRange::FromSize(out, static_cast<std::size_t>(length)));
    AlignedFree(out);
    return result;
}

String GetServerHost(bool useDefaultHost, const String& defaultHost, const String& host)
{
    return useDefaultHost ? defaultHost : host;
}

int HttpGet(CurlHandle& handle, const String& url, bool asynchronous)
{
    if (!asynchronous)
        return PerformGet(handle, url.CStr());
    // Without libcurl there is nothing to send; the failed load was reported.
    if (!handle.Library())
        return 0;

    // The thread gets a deep copy: String counts are not atomic, so a shared node would be
    // touched from two threads.
    std::size_t size = static_cast<std::size_t>(url.Size());
    HeldRequest* held = static_cast<HeldRequest*>(AlignedAlloc(sizeof(HeldRequest) + size + 1));
    held->library = handle.Library();
    held->url = reinterpret_cast<char*>(held + 1);
    std::memcpy(held->url, url.CStr(), size + 1);
    {
        RequestCount& requests = Requests();
        std::lock_guard<std::mutex> lock(requests.mutex);
        ++requests.inFlight;
    }
    Thread thread(held, &HttpGetThread);
    if (!thread.IsValid()) {
        AlignedFree(held);
        RequestEnded();
    }
    thread.Close();
    return 0;
}

bool WaitForRequests(u32 timeoutMs)
{
    RequestCount& requests = Requests();
    std::unique_lock<std::mutex> lock(requests.mutex);
    return requests.ended.wait_for(
        lock, std::chrono::milliseconds(timeoutMs), [&requests] { return requests.inFlight == 0; });
}

bool DownloadToFile(const String& destination, CurlHandle& handle, const String& url)
{
    std::FILE* file = std::fopen(destination.CStr(), "wb");
    LF_FAIL_IF(!file, false, "Invalid download destination.");
    long code = 0;
    const char* failure = TransferInto(file, handle, url.CStr(), code);
    bool closed = std::fclose(file) == 0;

    // Protocols without a status (files) answer 0; HTTP and FTP successes are 2xx.
    char reason[64];
    if (failure)
        std::snprintf(reason, sizeof reason, "%s", failure);
    else if (code != 0 && (code < 200 || code > 299))
        std::snprintf(reason, sizeof reason, "HTTP status %ld", code);
    else if (!closed)
        std::snprintf(reason, sizeof reason, "the file could not be written");
    else
        return true;
    std::remove(destination.CStr());
    LF_ERROR("Failed to download %s into %s: %s.", url.CStr(), destination.CStr(), reason);
    return false;
}

}
