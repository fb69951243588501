#include "FileIO/CurlLibrary.h"

#include "Containers/ReportError.h"

#include <dlfcn.h>

namespace Orlavane {

namespace {

// Takes the entry point name from library into function; false (reported) when it is missing.
template <typename Function>
bool TakeEntryPoint(void* library, const char* fileName, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (function)
        return true;
    LF_ERROR("%s has no %s: HTTP requests are not available.", fileName, name);
    return false;
}

}

const CurlLibrary& CurlLibrary::Shared()
{
    static const CurlLibrary* shared = new CurlLibrary(DefaultFileName);
    return *shared;
}

CurlLibrary::CurlLibrary(const char* fileName)
{
    void* library = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* reason = dlerror();
        LF_ERROR(
            "Could not load %s (%s): HTTP requests are not available.", fileName, reason ? reason : "no reason given");
        return;
    }
    bool complete = TakeEntryPoint(library, fileName, "curl_global_init", globalInit)
        && TakeEntryPoint(library, fileName, "curl_global_cleanup", globalCleanup)
        && TakeEntryPoint(library, fileName, "curl_easy_init", easyInit)
        && TakeEntryPoint(library, fileName, "curl_easy_cleanup", easyCleanup)
        && TakeEntryPoint(library, fileName, "curl_easy_setopt", easySetopt)
        && TakeEntryPoint(library, fileName, "curl_easy_perform", easyPerform)
        && TakeEntryPoint(library, fileName, "curl_easy_getinfo", easyGetinfo)
        && TakeEntryPoint(library, fileName, "curl_easy_strerror", easyStrerror);
    if (complete && globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        LF_ERROR("libcurl's global start-up failed: HTTP requests are not available.");
        complete = false;
    }
    if (!complete) {
        dlclose(library);
        return;
    }
    m_library = library;
}

CurlLibrary::~CurlLibrary()
{
    if (!m_library)
        return;
    globalCleanup();
    dlclose(m_library);
}

}
