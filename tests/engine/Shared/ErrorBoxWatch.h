#pragma once
// For tests of what would stop a player in the "ERROR!" box: while a watch lives, errors go to an
// output whose window handler shows them in a box that only records them and answers Continue, as
// the game's box would on a display outside the tests; the errors no box shows reach the next
// handler, which keeps them too.
#include "../FileIO/FileTestSupport.h"

#include "Shared/OutputHandlerWindow.h"
#include "Shared/OutputManagerImpl.h"

#include <cstdlib>
#include <string>
#include <vector>

class ErrorBoxWatch {
public:
    ErrorBoxWatch()
        : m_previous(Orlavane::OutputManager::Instance()), m_previousBox(Orlavane::OutputHandlerWindow::GetErrorBox())
    {
        Boxed().clear();
        m_manager.AddHandler(new Orlavane::OutputHandlerWindow);
        m_manager.AddHandler(new Rest(m_rest));
        Orlavane::OutputHandlerWindow::SetErrorBox(&Box);
        Orlavane::OutputManager::SetInstance(&m_manager);
    }
    ~ErrorBoxWatch()
    {
        Orlavane::OutputManager::SetInstance(m_previous);
        Orlavane::OutputHandlerWindow::SetErrorBox(m_previousBox);
    }
    ErrorBoxWatch(const ErrorBoxWatch&) = delete;
    ErrorBoxWatch& operator=(const ErrorBoxWatch&) = delete;

    // The errors shown in a box, and those that went on to the error output without one.
    static std::vector<std::string>& Boxed()
    {
        static std::vector<std::string> boxed;
        return boxed;
    }
    const std::vector<std::string>& Unboxed() const { return m_rest; }
    static std::size_t CountOf(const std::vector<std::string>& texts, const std::string& part)
    {
        std::size_t count = 0;
        for (const std::string& text : texts)
            count += text.find(part) != std::string::npos;
        return count;
    }

private:
    static Orlavane::ErrorBoxAnswer Box(Orlavane::StringRange text)
    {
        Boxed().emplace_back(text.View());
        return Orlavane::ErrorBoxAnswer::Continue;
    }
    class Rest : public Orlavane::OutputHandler {
    public:
        explicit Rest(std::vector<std::string>& into) : m_into(into) {}
        bool HandleError(Orlavane::StringRange text) override
        {
            m_into.emplace_back(text.View());
            return false;
        }
        void Print(Orlavane::StringRange) override {}

    private:
        std::vector<std::string>& m_into;
    };

    // The box is for a person, on a display: not a test's, which no one answers.
    FileTestSupport::ScopedEnvironment m_test{"LF_TEST", nullptr};
    FileTestSupport::ScopedEnvironment m_display{"DISPLAY", std::getenv("DISPLAY") ? std::getenv("DISPLAY") : ":0"};
    Orlavane::OutputManager* m_previous;
    Orlavane::ErrorBoxFunction m_previousBox;
    std::vector<std::string> m_rest;
    Orlavane::OutputManagerImpl m_manager;
};
