#include "Containers/ReportError.h"
#include "Shared/OutputHandler.h"
#include "Shared/OutputManagerImpl.h"

#include "ErrorCapture.h"
#include "RecordingVariables.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Orlavane;

namespace {

// A handler that records what it is offered and answers as told.
class ScriptedHandler : public OutputHandler {
public:
    ScriptedHandler(std::vector<std::string>& log, std::string name, std::function<bool(StringRange)> answer)
        : m_log(log), m_name(std::move(name)), m_answer(std::move(answer))
    {
    }
    bool HandleError(StringRange text) override
    {
        m_log.push_back(m_name + ":" + std::string(text.View()));
        return m_answer(text);
    }
    void Print(StringRange line) override { m_log.push_back(m_name + " print:" + std::string(line.View())); }

private:
    std::vector<std::string>& m_log;
    std::string m_name;
    std::function<bool(StringRange)> m_answer;
};

String Say(void* text)
{
    return String::FromCString(static_cast<const char*>(text));
}

String Throw(void*)
{
    throw std::runtime_error("action failed");
}

// Installs a manager for one test and removes it again.
struct InstalledManager {
    InstalledManager() { OutputManager::SetInstance(&manager); }
    ~InstalledManager() { OutputManager::SetInstance(nullptr); }
    void Add(const std::string& name, std::function<bool(StringRange)> answer)
    {
        manager.AddHandler(new ScriptedHandler(log, name, std::move(answer)));
    }
    OutputManagerImpl manager;
    std::vector<std::string> log;
};

bool Yes(StringRange)
{
    return true;
}

}

TEST(OutputManager, ComposesFileLineAndMessagesNewestFirst)
{
    InstalledManager out;
    out.Add("h", Yes);
    EXPECT_TRUE(out.manager.Error("a.cpp", 7));
    out.manager.PushMessage("outer %d", 1);
    out.manager.PushMessage("inner");
    EXPECT_TRUE(out.manager.Error("b.cpp", 12));
    out.manager.PopMessage();
    out.manager.PopMessage();
    EXPECT_EQ(out.log, (std::vector<std::string>{"h:\na.cpp(7): ", "h:\nb.cpp(12): inner\nouter 1\n"}));
    EXPECT_TRUE(out.manager.Messages().Empty());
}

TEST(OutputManager, HandlerAnsweringFalseStopsTheRest)
{
    InstalledManager out;
    out.Add("first", Yes);
    out.Add("second", [](StringRange) { return false; });
    out.Add("third", Yes);
    EXPECT_FALSE(out.manager.Error("x", 1));
    EXPECT_EQ(out.log, (std::vector<std::string>{"first:\nx(1): ", "second:\nx(1): "}));
}

TEST(OutputManager, ActionsAddTheirTextAndFailuresAreNoted)
{
    InstalledManager out;
    out.Add("h", Yes);
    static char context[] = "[in level]";
    out.manager.PushAction(String::FromCString("Context"), ErrorAction{&Say, context}, false);
    out.manager.PushAction(String::FromCString("Broken"), ErrorAction{&Throw, nullptr}, false);
    out.manager.Error("f", 2);
    ASSERT_EQ(out.log.size(), 1u);
    EXPECT_NE(out.log[0].find("[in level]"), std::string::npos);
    EXPECT_NE(out.log[0].find("\nAdditional error occurred performing error action!"), std::string::npos);
    EXPECT_EQ(out.log[0].rfind("h:\nf(2): ", 0), 0u);
}

TEST(OutputManager, ActionStacks)
{
    TestSupport::ErrorCapture errors;
    OutputManagerImpl& manager = errors.Manager();
    static char a[] = "A", b[] = "B";
    String name = String::FromCString("Step");
    manager.PushAction(name, ErrorAction{&Say, a}, false);
    manager.PushAction(name, ErrorAction{&Say, b}, false);
    const Array<ErrorAction>& stack = manager.Actions().Find(name)->value;
    ASSERT_EQ(stack.Size(), 2u);
    EXPECT_EQ(stack[1].userData, a);
    manager.PopAction(name);
    EXPECT_EQ(stack.Back().userData, a);
    manager.PushAction(name, ErrorAction{&Say, b}, true);
    EXPECT_EQ(stack.Back().userData, b);
    manager.PopAction(name);
    manager.PopAction(name);
    EXPECT_EQ(errors.Count(), 0u);

    manager.PopAction(name);
    manager.PopAction(String::FromCString("Nothing"));
    ASSERT_EQ(errors.Count(), 2u);
    EXPECT_EQ(errors.Errors()[0], "\nArray(342): Cannot pop back on empty array!\n");
    EXPECT_EQ(errors.Errors()[1], "\nOutputManager(95): No action named 'Nothing'\n");
    EXPECT_FALSE(manager.Actions().Contains(StringRange("Nothing")));
    manager.PopMessage();
    EXPECT_EQ(errors.Errors().back(), "\nArray(342): Cannot pop back on empty array!\n");
}

TEST(OutputManager, VariablesAreSubstitutedThroughTheStore)
{
    InstalledManager out;
    out.Add("h", Yes);
    auto* variables = new RecordingVariables;
    out.manager.SetVariables(variables);
    out.manager.SetIntVariable(String::FromCString("line"), 12, true);
    out.manager.SetIntVariable(String::FromCString("line"), 99, false);
    out.manager.PushMessage("bad on line $line$");
    out.manager.Error("f", 1);
    out.manager.PopMessage();
    out.manager.PushMessage("uses $missing$");
    out.manager.Error("f", 2);
    out.manager.PopMessage();
    ASSERT_EQ(out.log.size(), 2u);
    EXPECT_EQ(out.log[0], "h:\nf(1): bad on line 12\n");
    EXPECT_EQ(out.log[1], "h:\nf(2): uses $missing$\n\nAdditional error occurred attempting to format error message!");
}

TEST(OutputManager, ErrorInsideAHandlerIsADoubleError)
{
    InstalledManager out;
    bool threw = false;
    out.Add("nested", [&](StringRange) {
        try {
            out.manager.Error("inner", 1);
        } catch (const DoubleErrorException&) {
            threw = true;
        }
        return true;
    });
    EXPECT_TRUE(out.manager.Error("outer", 1));
    EXPECT_TRUE(threw);
    EXPECT_FALSE(out.manager.InError());
}

// A handler that throws ends the error at once; the in-error flag and the message stack are left
// as they were, so the next error is shown normally.
TEST(OutputManager, ThrowingHandlerLeavesTheManagerUsable)
{
    InstalledManager out;
    bool fail = true;
    out.Add("flaky", [&](StringRange) -> bool {
        if (fail)
            throw std::runtime_error("handler failed");
        return false;
    });
    out.Add("after", Yes);
    testing::internal::CaptureStdout();
    ReportError("Flaky.cpp", 3, "first %s", "error");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Additional error occurred attempting to output error message!");
    EXPECT_FALSE(out.manager.InError());
    EXPECT_TRUE(out.manager.Messages().Empty());
    fail = false;
    ReportError("Flaky.cpp", 4, "second");
    EXPECT_EQ(out.log.back(), "flaky:\nFlaky(4): second\n");
}

TEST(OutputManager, ErrorsPropagatingFromReportStillPopTheirMessage)
{
    InstalledManager out;
    out.Add("h", Yes);
    out.manager.SetThrowOnError(true);
    EXPECT_THROW(ReportError("a", 1, "thrown"), ErrorException);
    EXPECT_TRUE(out.manager.Messages().Empty());
    EXPECT_TRUE(out.log.empty());
    out.manager.SetThrowOnError(false);

    // A check failing while an error is shown: the inner report throws out through the handler.
    InstalledManager nested;
    nested.Add("reporting", [](StringRange) {
        ReportError("inner", 2, "inner message");
        return true;
    });
    testing::internal::CaptureStdout();
    ReportError("outer", 1, "outer message");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Additional error occurred attempting to output error message!");
    EXPECT_TRUE(nested.manager.Messages().Empty());
    EXPECT_FALSE(nested.manager.InError());
}

TEST(OutputManager, PrintGoesToEveryHandler)
{
    InstalledManager out;
    out.Add("a", Yes);
    out.Add("b", Yes);
    out.manager.Print("frame %d", 3);
    EXPECT_EQ(out.log, (std::vector<std::string>{"a print:frame 3\n", "b print:frame 3\n"}));
    out.log.clear();
    std::string longText(600, 'x');
    out.manager.Print("%s", longText.c_str());
    EXPECT_EQ(out.log[0].size(), std::string("a print:").size() + 512 + 1);
}

TEST(ReportError, SourceNameAndMissingManager)
{
    {
        TestSupport::ErrorCapture errors;
        ReportError("/src/engine/Containers/Thing.cpp", 3, "value %d", 4);
        ReportError("Plain", 5, "x");
        EXPECT_EQ(errors.Errors(), (std::vector<std::string>{"\nThing(3): value 4\n", "\nPlain(5): x\n"}));
    }
    OutputManager* saved = OutputManager::Instance();
    OutputManager::SetInstance(nullptr);
    testing::internal::CaptureStderr();
    ReportError("Early.cpp", 9, "before the engine");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "\nEarly(9): before the engine\n");
    OutputManager::SetInstance(saved);
}
