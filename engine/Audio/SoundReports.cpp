#include "Audio/SoundReports.h"

#include "Containers/ReportError.h"

#include <mutex>
#include <string>
#include <vector>

namespace Orlavane {

namespace {

struct Report {
    std::string text;
    std::string file;
    int line = 0;
};

std::mutex g_mutex;
std::vector<Report> g_pending;

}

void SoundReports::Keep(const char* expression, const char* fileName, int lineNumber)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_pending.size() < MaxPending)
        g_pending.push_back({expression ? expression : "", fileName ? fileName : "", lineNumber});
}

void SoundReports::Print()
{
    std::vector<Report> reports;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        reports.swap(g_pending);
    }
    for (const Report& report : reports)
        ReportError(report.file.c_str(), static_cast<unsigned>(report.line), "Sound engine: %s", report.text.c_str());
}

}
