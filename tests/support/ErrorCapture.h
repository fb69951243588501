#pragma once
// For engine tests: installs an OutputManager whose one handler records every error text and log
// line, and puts the previous manager back on destruction.
#include "Shared/OutputHandler.h"
#include "Shared/OutputManagerImpl.h"

#include <string>
#include <vector>

namespace TestSupport {

class ErrorCapture {
public:
    ErrorCapture() : m_previous(Orlavane::OutputManager::Instance())
    {
        m_manager.AddHandler(new Recorder(*this));
        Orlavane::OutputManager::SetInstance(&m_manager);
    }
    ~ErrorCapture() { Orlavane::OutputManager::SetInstance(m_previous); }
    ErrorCapture(const ErrorCapture&) = delete;
    ErrorCapture& operator=(const ErrorCapture&) = delete;

    Orlavane::OutputManagerImpl& Manager() { return m_manager; }
    const std::vector<std::string>& Errors() const { return m_errors; }
    const std::vector<std::string>& Lines() const { return m_lines; }
    std::size_t Count() const { return m_errors.size(); }
    // How many error texts contain part.
    std::size_t Count(const std::string& part) const
    {
        std::size_t count = 0;
        for (const std::string& error : m_errors)
            count += error.find(part) != std::string::npos;
        return count;
    }
    bool Contains(const std::string& part) const { return Count(part) > 0; }
    void Clear()
    {
        m_errors.clear();
        m_lines.clear();
    }

private:
    class Recorder : public Orlavane::OutputHandler {
    public:
        explicit Recorder(ErrorCapture& capture) : m_capture(capture) {}
        bool HandleError(Orlavane::StringRange text) override
        {
            m_capture.m_errors.emplace_back(text.View());
            return false;
        }
        void Print(Orlavane::StringRange line) override { m_capture.m_lines.emplace_back(line.View()); }

    private:
        ErrorCapture& m_capture;
    };

    Orlavane::OutputManager* m_previous;
    Orlavane::OutputManagerImpl m_manager;
    std::vector<std::string> m_errors;
    std::vector<std::string> m_lines;
};

}
