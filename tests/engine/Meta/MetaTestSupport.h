#pragma once
// For reflection tests: captures every report, and runs the meta start-up once per process.
#include "ErrorCapture.h"
#include "Meta/MetaStartup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class MetaTest : public ::testing::Test {
protected:
    MetaTest()
    {
        static std::vector<std::string> startupErrors = [this] {
            Orlavane::StartMeta();
            return m_errors.Errors();
        }();
        m_startupErrors = &startupErrors;
        m_errors.Clear();
    }

    // What the process's start-up reported.
    const std::vector<std::string>& StartupErrors() const { return *m_startupErrors; }

    TestSupport::ErrorCapture m_errors;

private:
    const std::vector<std::string>* m_startupErrors;
};
