#include "Platform/ReportError.h"

#include "Containers/ReportError.h"
#include "Shared/OutputManager.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace Orlavane {

namespace {

// Pops the caller's message however the report leaves (it may throw).
class CallerMessage {
public:
    CallerMessage(OutputManager* manager, const char* text) : m_manager(manager) { m_manager->PushMessage("%s", text); }
    ~CallerMessage() { m_manager->PopMessage(); }
    CallerMessage(const CallerMessage&) = delete;
    CallerMessage& operator=(const CallerMessage&) = delete;

private:
    OutputManager* m_manager;
};

}

void ReportWindowsError(const char* source, unsigned line, const char* format, ...)
{
    // Taken first: formatting may itself change errno.
    int code = errno;
    char systemText[512];
    std::snprintf(systemText, sizeof systemText, "%s", std::strerror(code));

    char message[512];
    std::va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);

    OutputManager* manager = OutputManager::Instance();
    if (!manager) {
        std::fprintf(stderr, "%s\n", message);
        ReportError(source, line, "%s", systemText);
        return;
    }
    // Pushed first, so the composed report (newest first) shows the system's text above it.
    CallerMessage caller(manager, message);
    ReportError(source, line, "%s", systemText);
}

}
