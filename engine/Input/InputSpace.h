#pragma once
// The key bindings of a space. The space's prototype file lists pairs of a key name and a message
// name (upBindings fire on release, downBindings on press) and the messages sent on every mouse
// move (mouseMsgs); the component sends them to the space object, where game code listens for
// them. Every window event also goes out as "AnyInput". Main thread only.
#include "Containers/Array.h"
#include "Containers/HashMap.h"
#include "Containers/String.h"
#include "GameObject/ObjectComponent.h"
#include "GameObject/UnorderedIntrusiveBase.h"
#include "Input/Input.h"
#include "Input/StringPair.h"
#include "Platform/Window/WindowEvent.h"
#include "Platform/Window/WindowEventInfo.h"

namespace Orlavane {

class InputSpace : public ObjectComponent, public UnorderedIntrusiveBase {
public:
    LF_OBJECT(InputSpace)

    using SerializedMessageBindings = Array<StringPair>;
    using MouseMessages = Array<String>;

    // Builds the key maps from the bindings and joins the input system's listeners.
    void Initialize(GameObject* space, Engine* engine) override;
    // Leaves the input system's listeners.
    void Uninitialize(GameObject* space, Engine* engine) override;

    // Sends "AnyInput", then the mouse messages or the messages bound to the event's key, each
    // with the event's info.
    void HandleInputEvent(WindowEvent event, const WindowEventInfo& info);
    // Sends the messages bound to pad button index (0 to 13), without arguments.
    void HandlePadButton(u32 index, bool pressed);
    // Whether a key bound to message in the down bindings is held now or was pressed in this frame.
    bool IsBindingDown(StringRange message) const;
    // The same for a name made once, whose hash is kept: for callers that ask every frame.
    bool IsBindingDown(const String& message) const;
    // The keys bound to message in the down bindings (null: none), for callers that ask every
    // frame and find them once: they hold while BindingsGeneration() stays the same.
    const Array<u32>* FindBindingKeys(const String& message) const;
    // A number that no other building of bindings had, given each time these are built (0: not yet).
    u64 BindingsGeneration() const { return m_bindingsGeneration; }
    // Whether one of keys (null: none) is held now or was pressed in this frame; input is the
    // running engine's input system (null: none is). Inline: asked for every binding every frame.
    static bool AnyKeyDown(const Array<u32>* keys, const Input* input)
    {
        if (!keys || !input)
            return false;
        for (u32 code : *keys)
            if (input->WasKeyDownThisFrame(code))
                return true;
        return false;
    }

    // While inactive the component ignores every event, for instance while a menu has the input.
    bool IsActive() const { return m_active; }
    void SetActive(bool active) { m_active = active; }

    const SerializedMessageBindings& GetUpBindings() const { return m_upBindings; }
    const SerializedMessageBindings& GetDownBindings() const { return m_downBindings; }
    const MouseMessages& GetMouseMessages() const { return m_mouseMsgs; }

    static void RegisterMeta(MetaData* meta);

private:
    using MessageMap = HashMap<u32, Array<String>>;

    // Appends each pair's message to the list of its key; a key name that names no key is
    // reported, and messages whose names begin with "DEV_" are left out.
    static void ParseBindings(const SerializedMessageBindings& pairs, MessageMap& map);
    void SendAll(const Array<String>& messages, WindowEventInfo& info);

    MessageMap m_upMessages;
    MessageMap m_downMessages;
    HashMap<String, Array<u32>> m_bindingKeys;
    u64 m_bindingsGeneration = 0;
    MouseMessages m_mouseMsgs;
    bool m_active = true;
    SerializedMessageBindings m_upBindings;
    SerializedMessageBindings m_downBindings;
};

LF_META_DECLARE(InputSpace)
LF_META_DECLARE(InputSpace::SerializedMessageBindings)

}
