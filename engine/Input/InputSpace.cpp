#include "Input/InputSpace.h"

#include "Containers/ReportError.h"
#include "GameObject/ComponentRegistration.h"
#include "Input/Input.h"
#include "Input/InputMessages.h"
#include "Input/KeyNames.h"
#include "Meta/Components/VectorMetaArray.h"
#include "Meta/Messaging/Messager.h"
#include "Meta/MetaClassBuilder.h"

namespace Orlavane {

namespace {

// The mouse messages' own record: an array of texts under the name the component gives it.
MetaData& MouseMessagesRecord()
{
    static MetaData record(
        sizeof(InputSpace::MouseMessages), false, "InputSpace::MouseMessages", RegisterArrayMeta<String>, nullptr);
    return record;
}

[[maybe_unused]] MetaData* const s_mouseMessagesRecord = &MouseMessagesRecord();

// The record, registered on first use like every other.
MetaData* MouseMessagesMeta()
{
    MetaData* meta = &MouseMessagesRecord();
    if (!meta->IsInitialised())
        meta->InitialiseOnUse();
    return meta;
}

bool IsDevMessage(const String& message)
{
    return message.Range().View().starts_with("DEV_");
}

}

LF_META_DEFINE(InputSpace, "InputSpace", InputSpace::RegisterMeta)
LF_META_DEFINE(
    InputSpace::SerializedMessageBindings, "InputSpace::SerializedMessageBindings", RegisterArrayMeta<StringPair>)

void InputSpace::RegisterMeta(MetaData* meta)
{
    RegisterComponent<InputSpace>(meta);
    MetaClassBuilder<InputSpace> metaClass(meta);
    LF_META_MEMBER(metaClass, m_upBindings, 0);
    LF_META_MEMBER(metaClass, m_downBindings, 0);
    metaClass.Member("m_mouseMsgs", MouseMessagesMeta(), LF_OFFSET_OF(InputSpace, m_mouseMsgs), 0);
}

void InputSpace::ParseBindings(const SerializedMessageBindings& pairs, MessageMap& map)
{
    for (const StringPair& pair : pairs) {
        u32 code = KeyNameToCode(pair.first.Range());
        if (code == InputKey::NoKey) {
            LF_ERROR(
                "InputSpace: %s is not a properly formatted binding for %s.", pair.first.CStr(), pair.second.CStr());
            continue;
        }
        if (IsDevMessage(pair.second))
            continue;
        MessageMap::Cell* cell = map.Find(code);
        if (!cell)
            cell = map.Insert(code, Array<String>());
        cell->value.PushBack(pair.second);
    }
}

void InputSpace::Initialize(GameObject*, Engine*)
{
    ParseBindings(m_upBindings, m_upMessages);
    ParseBindings(m_downBindings, m_downMessages);
    // Every message, the "DEV_" ones too, can be asked whether it is held.
    for (const StringPair& pair : m_downBindings) {
        u32 code = KeyNameToCode(pair.first.Range());
        if (code == InputKey::NoKey)
            continue;
        HashMap<String, Array<u32>>::Cell* cell = m_bindingKeys.Find(pair.second);
        if (!cell)
            cell = m_bindingKeys.Insert(pair.second, Array<u32>());
        cell->value.PushBack(code);
    }
    // The map's cells may have moved: callers that kept keys find them again.
    static u64 s_lastGeneration = 0;
    m_bindingsGeneration = ++s_lastGeneration;
    if (Input* input = GetInput())
        input->AddListener(this);
}

void InputSpace::Uninitialize(GameObject*, Engine*)
{
    if (Input* input = GetInput())
        input->RemoveListener(this);
}

void InputSpace::SendAll(const Array<String>& messages, WindowEventInfo& info)
{
    Messager* messager = GetMessager(m_owner);
    if (!messager)
        return;
    for (const String& message : messages)
        messager->Send(message, info);
}

void InputSpace::HandleInputEvent(WindowEvent event, const WindowEventInfo& info)
{
    if (!m_active)
        return;
    Messager* messager = GetMessager(m_owner);
    if (!messager)
        return;
    WindowEventInfo sent = info;
    // Every event passes here: the name is made once, with its hash.
    static const String anyInput = String::FromLiteral(InputMessages::AnyInput);
    messager->Send(anyInput, event, sent);

    const MessageMap* map = nullptr;
    switch (event) {
    case WindowEvent::mouseMove:
        // Most spaces send nothing on a motion, and every motion passes here.
        if (!m_mouseMsgs.Empty())
            SendAll(m_mouseMsgs, sent);
        return;
    case WindowEvent::keyPressed:
        map = &m_downMessages;
        break;
    case WindowEvent::keyReleased:
        map = &m_upMessages;
        break;
    default:
        return;
    }
    if (const MessageMap::Cell* cell = map->Find(info.key.id))
        SendAll(cell->value, sent);
}

void InputSpace::HandlePadButton(u32 index, bool pressed)
{
    if (!m_active)
        return;
    const MessageMap& map = pressed ? m_downMessages : m_upMessages;
    const MessageMap::Cell* cell = map.Find(InputKey::FirstPadButton + index);
    if (!cell)
        return;
    Messager* messager = GetMessager(m_owner);
    if (!messager)
        return;
    for (const String& message : cell->value)
        messager->Send(message.Range());
}

bool InputSpace::IsBindingDown(StringRange message) const
{
    const HashMap<String, Array<u32>>::Cell* binding = m_bindingKeys.Find(message);
    return binding && AnyKeyDown(&binding->value, GetInput());
}

bool InputSpace::IsBindingDown(const String& message) const
{
    const Array<u32>* keys = FindBindingKeys(message);
    return keys && AnyKeyDown(keys, GetInput());
}

const Array<u32>* InputSpace::FindBindingKeys(const String& message) const
{
    const HashMap<String, Array<u32>>::Cell* binding = m_bindingKeys.Find(message);
    return binding ? &binding->value : nullptr;
}

}
