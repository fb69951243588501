#pragma once
#include "Containers/Array.h"
#include "Containers/HashMap.h"
#include "Containers/String.h"
#include "Shared/OutputManager.h"

namespace Orlavane {

class OutputManagerImpl : public OutputManager {
public:
    LF_OBJECT(OutputManagerImpl)

    // Starts with the reflection layer's variable store.
    OutputManagerImpl();
    // A copy takes the messages, actions and variables; the handlers stay with the original.
    OutputManagerImpl(const OutputManagerImpl& other);
    OutputManagerImpl& operator=(const OutputManagerImpl& other);
    ~OutputManagerImpl() override;

    void AddHandler(OutputHandler* handler) override;
    __attribute__((format(printf, 2, 3))) void Print(const char* format, ...) override;
    void PushMessageV(const char* format, std::va_list args) override;
    __attribute__((format(printf, 2, 3))) void PushMessage(const char* format, ...) override;
    void PopMessage() override;
    void PushAction(const String& name, ErrorAction action, bool replace) override;
    void PopAction(const String& name) override;
    void SetVariable(const String& name, const RefVariant& value, bool overwrite) override;
    void SetThrowOnError(bool throwOnError) override;
    bool Error(const char* file, unsigned line) override;
    void SetVariables(ErrorVariables* variables) override;
    void SetIntVariable(const String& name, int value, bool overwrite) override;

    const Array<String>& Messages() const { return m_messages; }
    const HashMap<String, Array<ErrorAction>>& Actions() const { return m_actions; }
    const ErrorVariables* Variables() const { return m_variables; }
    const Array<OutputHandler*>& Handlers() const { return m_handlers; }
    bool InError() const { return m_inError; }

private:
    Array<String> m_messages;
    HashMap<String, Array<ErrorAction>> m_actions;
    ErrorVariables* m_variables = nullptr;
    Array<OutputHandler*> m_handlers;
    bool m_inError = false;
    bool m_throwOnError = false;
};

LF_META_DECLARE(OutputManagerImpl)

}
