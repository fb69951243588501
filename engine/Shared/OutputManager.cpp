#include "Shared/OutputManager.h"

#include "Containers/Helpers.h"
#include "Containers/ReportError.h"
#include "Containers/StringBuilder.h"
#include "Shared/ReportText.h"

#include <cstdio>
#include <cstring>

namespace Orlavane {

namespace {

OutputManager* TheOutputManager = nullptr;

// Pops the idiom's message however Error leaves, so the stack stays balanced.
class MessagePopper {
public:
    explicit MessagePopper(OutputManager* manager) : m_manager(manager) {}
    ~MessagePopper() { m_manager->PopMessage(); }
    MessagePopper(const MessagePopper&) = delete;
    MessagePopper& operator=(const MessagePopper&) = delete;

private:
    OutputManager* m_manager;
};

// The source's file name without directory and extension.
void SourceName(const char* source, char* out, std::size_t outSize)
{
    const char* name = source;
    for (const char* c = source; *c; ++c)
        if (*c == '/' || *c == '\\')
            name = c + 1;
    std::size_t length = std::strlen(name);
    if (const char* dot = std::strrchr(name, '.'))
        length = static_cast<std::size_t>(dot - name);
    if (length >= outSize)
        length = outSize - 1;
    std::memcpy(out, name, length);
    out[length] = 0;
}

}

OutputManager* OutputManager::Instance()
{
    return TheOutputManager;
}

void OutputManager::SetInstance(OutputManager* manager)
{
    TheOutputManager = manager;
}

void ReportError(const char* source, unsigned line, const char* format, ...)
{
    char name[128];
    SourceName(source, name, sizeof name);
    std::va_list args;
    va_start(args, format);
    OutputManager* manager = OutputManager::Instance();
    if (!manager) {
        // Nothing to report to yet: break for a debugger and keep the text on stderr.
        RequestDebuggerBreak();
        StringBuilder message;
        message.AppendFormatV(format, 2048, args);
        va_end(args);
        String shown = EscapeUnprintable(message.Range());
        std::fprintf(stderr, "\n%s(%u): %s\n", name, line, shown.CStr());
        return;
    }
    manager->PushMessageV(format, args);
    va_end(args);
    MessagePopper popper(manager);
    if (manager->Error(name, line))
        RequestDebuggerBreak();
}

}
