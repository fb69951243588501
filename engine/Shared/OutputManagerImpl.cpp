#include "Shared/OutputManagerImpl.h"

#include "Containers/ReportError.h"
#include "Containers/StringBuilder.h"
#include "Shared/ErrorVariables.h"
#include "Shared/FormatVariables.h"
#include "Shared/OutputHandler.h"
#include "Shared/ReportText.h"

#include <cstdio>

namespace Orlavane {

OutputManagerImpl::OutputManagerImpl() : m_variables(new FormatVariables)
{
}

OutputManagerImpl::OutputManagerImpl(const OutputManagerImpl& other)
    : OutputManager(other), m_messages(other.m_messages), m_actions(other.m_actions),
      m_variables(other.m_variables ? other.m_variables->Clone() : nullptr), m_throwOnError(other.m_throwOnError)
{
}

OutputManagerImpl& OutputManagerImpl::operator=(const OutputManagerImpl& other)
{
    if (this == &other)
        return *this;
    m_messages = other.m_messages;
    m_actions = other.m_actions;
    ErrorVariables* variables = other.m_variables ? other.m_variables->Clone() : nullptr;
    delete m_variables;
    m_variables = variables;
    m_throwOnError = other.m_throwOnError;
    return *this;
}

OutputManagerImpl::~OutputManagerImpl()
{
    for (OutputHandler* handler : m_handlers)
        delete handler;
    delete m_variables;
    if (Instance() == this)
        SetInstance(nullptr);
}

void OutputManagerImpl::AddHandler(OutputHandler* handler)
{
    m_handlers.PushBack(handler);
}

void OutputManagerImpl::Print(const char* format, ...)
{
    StringBuilder builder;
    std::va_list args;
    va_start(args, format);
    builder.AppendFormatV(format, 512, args);
    va_end(args);
    builder.Append("\n");
    String line = EscapeUnprintable(builder.Range());
    for (OutputHandler* handler : m_handlers)
        handler->Print(line.Range());
}

void OutputManagerImpl::PushMessageV(const char* format, std::va_list args)
{
    m_messages.PushBack(String::FormatV(format, 2048, args));
}

void OutputManagerImpl::PushMessage(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    PushMessageV(format, args);
    va_end(args);
}

void OutputManagerImpl::PopMessage()
{
    m_messages.PopBack();
}

void OutputManagerImpl::PushAction(const String& name, ErrorAction action, bool replace)
{
    auto* cell = m_actions.Find(name);
    if (!cell) {
        m_actions.Insert(name, Array<ErrorAction>{action});
        return;
    }
    Array<ErrorAction>& stack = cell->value;
    if (!stack.Empty() && !replace)
        stack.PushBack(stack.Back());
    else
        stack.PushBack(action);
}

void OutputManagerImpl::PopAction(const String& name)
{
    auto* cell = m_actions.Find(name);
    if (!cell) {
        ReportError("OutputManager", 95, "No action named '%s'", name.CStr());
        return;
    }
    cell->value.PopBack();
}

void OutputManagerImpl::SetVariable(const String& name, const RefVariant& value, bool overwrite)
{
    if (m_variables)
        m_variables->Set(name, value, overwrite);
}

void OutputManagerImpl::SetIntVariable(const String& name, int value, bool overwrite)
{
    if (m_variables)
        m_variables->SetInt(name, value, overwrite);
}

void OutputManagerImpl::SetVariables(ErrorVariables* variables)
{
    if (variables == m_variables)
        return;
    delete m_variables;
    m_variables = variables;
}

void OutputManagerImpl::SetThrowOnError(bool throwOnError)
{
    m_throwOnError = throwOnError;
}

bool OutputManagerImpl::Error(const char* file, unsigned line)
{
    if (m_throwOnError)
        throw ErrorException();
    if (m_inError)
        throw DoubleErrorException();
    m_inError = true;
    // Cleared however this returns or throws, so one failed error cannot turn every later one
    // into a double error.
    struct InErrorReset {
        bool& flag;
        ~InErrorReset() { flag = false; }
    } reset{m_inError};

    StringBuilder builder;
    builder.AppendFormat("\n%s(%u): ", 512, file, line);
    for (std::size_t i = m_messages.Size(); i-- > 0;) {
        builder.Append(m_messages[i].Range());
        builder.Append('\n');
    }
    for (auto& cell : m_actions) {
        if (cell.value.Empty())
            continue;
        ErrorAction action = cell.value.Back();
        try {
            String text = action.callback(action.userData);
            builder.Append(text.Range());
        } catch (...) {
            builder.Append("\nAdditional error occurred performing error action!");
        }
    }

    String text;
    bool formatted = false;
    if (m_variables) {
        try {
            text = m_variables->Format(builder.Range());
            formatted = true;
        } catch (...) {
            builder.Append("\nAdditional error occurred attempting to format error message!");
        }
    }
    if (!formatted)
        text = String::FromRange(builder.Range());
    // Reports quote bytes of data files, which must not reach a terminal raw.
    text = EscapeUnprintable(text.Range());

    bool answer = true;
    for (std::size_t i = 0; i < m_handlers.Size() && answer; ++i) {
        try {
            answer = m_handlers[i]->HandleError(text.Range());
        } catch (...) {
            std::printf("Additional error occurred attempting to output error message!");
            return false;
        }
    }
    return answer;
}

}
