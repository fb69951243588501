#pragma once
// The engine's one error and log service. Checks report through the error idiom (ReportError):
// the manager composes the text from the file and line, its stack of context messages and its
// named error actions, and offers it to its handlers in the order they were added.
#include "Containers/Range.h"
#include "Containers/String.h"
#include "Meta/Object.h"

#include <cstdarg>

namespace Orlavane {

class ErrorVariables;
class OutputHandler;
class RefVariant;

// Thrown by OutputManager::Error when throw-on-error is set.
struct ErrorException {};
// Thrown by OutputManager::Error when an error is raised while another is being handled.
struct DoubleErrorException {};

// Called while an error is composed; the returned text is added to it.
struct ErrorAction {
    String (*callback)(void* userData);
    void* userData;
};

class OutputManager : public Object {
public:
    LF_OBJECT(OutputManager)

    // The program's one instance, or null before the engine has made it.
    static OutputManager* Instance();
    static void SetInstance(OutputManager* manager);

    // Takes ownership; handlers are offered texts in the order added.
    virtual void AddHandler(OutputHandler* handler) = 0;
    // At most 512 characters and a line break, to every handler.
    __attribute__((format(printf, 2, 3))) virtual void Print(const char* format, ...) = 0;
    virtual void PushMessageV(const char* format, std::va_list args) = 0;
    __attribute__((format(printf, 2, 3))) virtual void PushMessage(const char* format, ...) = 0;
    virtual void PopMessage() = 0;
    // With replace false on a name whose stack is not empty, the action on top is pushed again,
    // so an outer action stays in effect.
    virtual void PushAction(const String& name, ErrorAction action, bool replace) = 0;
    virtual void PopAction(const String& name) = 0;
    virtual void SetVariable(const String& name, const RefVariant& value, bool overwrite) = 0;
    virtual void SetThrowOnError(bool throwOnError) = 0;
    // Composes and shows the error; true asks the caller for a debugger break.
    virtual bool Error(const char* file, unsigned line) = 0;

    // Variables are held by a store from the reflection layer (takes ownership).
    virtual void SetVariables(ErrorVariables* variables) = 0;
    virtual void SetIntVariable(const String& name, int value, bool overwrite) = 0;
};

LF_META_DECLARE(OutputManager)

}
