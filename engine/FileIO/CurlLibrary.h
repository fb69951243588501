#pragma once
// libcurl opened with dlopen at the first request instead of linked: most runs of the engine (and
// every test process) make no request, and a linked libcurl loads its few dozen dependencies
// (TLS, Kerberos, LDAP, SSH ...) into each of them before main. The types and constants are the
// installed headers'; the functions are the library's, taken by name.
#include <curl/curl.h>

namespace Orlavane {

class CurlLibrary {
public:
    // The file dlopen is given unless a test names another.
    static constexpr const char* DefaultFileName = "libcurl.so.4";

    // The process's library, opened and started (curl_global_init) on the first call, from
    // whichever thread makes it; never closed, since a request thread may outlive every caller.
    static const CurlLibrary& Shared();

    // Opens fileName and takes every entry point the engine calls, then runs libcurl's global
    // start-up. A missing file, a missing entry point or a refused start-up is reported through the
    // error output and leaves the library closed.
    explicit CurlLibrary(const char* fileName);
    ~CurlLibrary();
    CurlLibrary(const CurlLibrary&) = delete;
    CurlLibrary& operator=(const CurlLibrary&) = delete;

    bool IsOpen() const { return m_library != nullptr; }

    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_global_cleanup) globalCleanup = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_perform) easyPerform = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;

private:
    void* m_library = nullptr;
};

}
