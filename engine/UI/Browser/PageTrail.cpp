#include "UI/Browser/PageTrail.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <unistd.h>

namespace Orlavane {

namespace PageTrail {

namespace {

struct Trail {
    std::mutex lock; // guards file's writes
    std::FILE* file = nullptr;
    std::chrono::steady_clock::time_point began = std::chrono::steady_clock::now();
};

// Opened once, on first use; never closed, so that a line written during the program's end is kept.
Trail& TheTrail()
{
    static Trail* trail = [] {
        auto* opened = new Trail;
        const char* path = std::getenv("LF_PAGE_TRAIL");
        if (path && *path) {
            opened->file = std::fopen(path, "ae");
            if (opened->file)
                std::fprintf(opened->file, "0 - trail of process %d\n", static_cast<int>(getpid()));
        }
        return opened;
    }();
    return *trail;
}

}

bool On()
{
    return TheTrail().file != nullptr;
}

void Line(const std::string& page, const char* format, ...)
{
    Trail& trail = TheTrail();
    if (!trail.file)
        return;
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - trail.began).count();
    std::lock_guard<std::mutex> hold(trail.lock);
    std::fprintf(trail.file, "%lld %s %s\n", static_cast<long long>(ms), page.c_str(), text);
    std::fflush(trail.file);
}

}

}
