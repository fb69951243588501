#pragma once
// Counts the errors reported while it lives, through an error action that adds no text: a reader
// that must refuse a file with any fault reads it under one.
#include "Shared/OutputManager.h"

namespace Orlavane {

class ErrorCounter {
public:
    ErrorCounter() : m_output(OutputManager::Instance())
    {
        if (m_output)
            m_output->PushAction(ActionName(), ErrorAction{&Count, this}, true);
    }
    ~ErrorCounter()
    {
        if (m_output)
            m_output->PopAction(ActionName());
    }
    ErrorCounter(const ErrorCounter&) = delete;
    ErrorCounter& operator=(const ErrorCounter&) = delete;

    int Errors() const { return m_errors; }

private:
    static const String& ActionName()
    {
        static const String name = String::FromLiteral("ErrorCounter");
        return name;
    }
    static String Count(void* self)
    {
        ++static_cast<ErrorCounter*>(self)->m_errors;
        return String();
    }

    OutputManager* m_output;
    int m_errors = 0;
};

}
