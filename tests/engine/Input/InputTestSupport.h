#pragma once
// For input tests: an engine whose one system is Input, started over a scratch resource tree with
// a "MainSpace" prototype the test gives, and a log of the messages the space object and the
// engine send.
#include "../Engine/EngineTestSupport.h"

#include "Engine/Engine.h"
#include "Input/Input.h"
#include "Input/InputSpace.h"
#include "Meta/Messaging/Messager.h"
#include "Meta/Object.h"

#include <string>
#include <vector>

namespace Orlavane {

// Listens for messages and writes each one it hears as a line of its log: the name, then the
// arguments (an info as its key code, an event as its number, pad edges as index and flag).
class MessageLog : public Object {
public:
    LF_OBJECT(MessageLog)
    MessageLog() : m_own(this) {}

    // Messages sent with a WindowEventInfo ("name <key>").
    void Hear(Object* sender, const char* name);
    // Messages sent without arguments ("name").
    void HearBare(Object* sender, const char* name);
    // "AnyInput <event> <key>".
    void HearAnyInput(Object* sender);
    // "XBOXInput <index> <pressed>", "RawInput <message> <wParam> <lParam>", "QuitGame".
    void HearEngine(Engine* engine);

    std::vector<std::string> lines;

private:
    Messager m_own;
};

LF_META_DECLARE(MessageLog)

}

class InputTest : public EngineRuntimeTest {
protected:
    // "MainSpace" with an InputSpace whose members are given as written inside its braces.
    void WriteMainSpace(const std::string& inputSpace)
    {
        WritePrototype("MainSpace", "    ObjectSpace = { },\n    InputSpace = { " + inputSpace + " },");
    }
    void StartInput()
    {
        WriteSystems("Input");
        WriteSystem("Input", "");
        Start();
        m_input = Orlavane::GetInput();
        m_space = Find("MainSpace");
    }
    Orlavane::InputSpace* Bindings() { return m_space->Get<Orlavane::InputSpace>(); }

    void Event(
        Orlavane::WindowEvent event, Orlavane::u32 key = Orlavane::InputKey::NoKey, float dx = 0.0f, float dy = 0.0f)
    {
        Orlavane::WindowEventInfo info;
        info.key.id = key;
        info.mouseDX = dx;
        info.mouseDY = dy;
        m_input->HandleWindowEvent(event, info);
    }
    // The log's lines since the last call.
    std::vector<std::string> Heard()
    {
        std::vector<std::string> lines;
        lines.swap(m_log.lines);
        return lines;
    }

    Orlavane::MessageLog m_log;
    Orlavane::Input* m_input = nullptr;
    Orlavane::GameObject* m_space = nullptr;
};
