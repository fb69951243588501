#include "Serialization/JSONInput.h"

#include "Meta/MetaData.h"
#include "Serialization/ParserGet.h"
#include "Shared/OutputManager.h"
#include "Shared/RefVariant.h"
#include "Shared/ReportError.h"

namespace Orlavane {

namespace {

const char* const Source = "JSONSerializer";

bool IsSpecial(StringRange name)
{
    return !name.Empty() && name.Front() == '!';
}

bool IsNext(StringRange name)
{
    return StringRange::Equals(name, StringRange(Serializer::NextName));
}

bool IsNamed(StringRange name, const char* special)
{
    return StringRange::Equals(name, StringRange(special));
}

}

JSONInput::JSONInput(StringRange text) : Serializer(true, false), m_parser(text), m_current(&m_root)
{
    JSONTree::Parse(text, m_root, m_parser);

    std::size_t count = m_root.m_children.Size();
    if (count == 0) {
        ReportError(Source, __LINE__, "Nothing was found in this file!");
    } else if (count > 1) {
        // The whole text and every root member's name, as literal context.
        OutputManager* output = OutputManager::Instance();
        int pushed = 0;
        if (output) {
            output->PushMessage("%.*s", static_cast<int>(text.Size()), text.first);
            ++pushed;
            for (Node* node : m_root.m_children) {
                output->PushMessage("%.*s", static_cast<int>(node->m_name.m_text.Size()), node->m_name.m_text.first);
                ++pushed;
            }
        }
        ReportError(Source, __LINE__, "Many items were found at the root of this file!");
        for (int i = 0; i < pushed; ++i)
            output->PopMessage();
    }
}

JSONInput::~JSONInput() = default;

void JSONInput::Enter(Part& part)
{
    part.m_parent = m_current;
    m_current = &part;
}

JSONInput::Node* JSONInput::NextChild()
{
    int count = static_cast<int>(m_current->m_children.Size());
    if (m_current->m_index < count)
        ++m_current->m_index;
    if (m_current->m_index >= count)
        return nullptr;
    return m_current->m_children[static_cast<std::size_t>(m_current->m_index)];
}

JSONInput::Node* JSONInput::FindChild(StringRange name, int& index)
{
    int position = 0;
    for (Node* node : m_current->m_children) {
        if (StringRange::Equals(node->m_name.m_text, name)) {
            index = position;
            return node;
        }
        ++position;
    }
    index = position;
    return nullptr;
}

void JSONInput::ReportAtCurrent(const char* message)
{
    const Part* part = m_current;
    if (part->m_index >= 0 && static_cast<std::size_t>(part->m_index) < part->m_children.Size())
        part = &part->m_children[static_cast<std::size_t>(part->m_index)]->m_value;
    m_parser.SetRemaining(part->m_text);
    ReportError(Source, __LINE__, "%s", message);
}

void JSONInput::ReadValue(const Part& part, const RefVariant& value)
{
    // The value reads its own text form, bounded by its part so that it cannot run into the
    // text that follows.
    m_parser.SetRemaining(part.m_text);
    ParserGet(m_parser, value);
}

bool JSONInput::BeginMember(StringRange name)
{
    if (IsNext(name)) {
        Node* node = NextChild();
        if (!node)
            return false;
        Enter(node->m_value);
        return true;
    }
    if (IsSpecial(name))
        return true;
    int index = 0;
    Node* node = FindChild(name, index);
    if (!node)
        return false;
    Enter(node->m_value);
    return true;
}

bool JSONInput::SerializeName(const RefVariant& value)
{
    std::size_t next = static_cast<std::size_t>(m_current->m_index + 1);
    if (next >= m_current->m_children.Size())
        return false;
    Part* previous = m_current;
    Enter(m_current->m_children[next]->m_name);
    value.GetType()->Serialize(*this, value.GetData(), StringRange(SelfName));
    m_current = previous;
    return true;
}

bool JSONInput::SerializeValue(StringRange name, const RefVariant& value)
{
    if (IsNamed(name, SizeName)) {
        value.SetNumber(static_cast<double>(m_current->m_children.Size()));
        return true;
    }
    if (IsNamed(name, SelfName)) {
        ReadValue(*m_current, value);
        return true;
    }
    if (IsNext(name)) {
        Node* node = NextChild();
        if (!node)
            return false;
        ReadValue(node->m_value, value);
        return true;
    }
    if (m_current->m_children.Empty())
        return false;
    if (name.Empty())
        ReportAtCurrent("Trying to serialize nameless element!");
    int index = 0;
    Node* node = FindChild(name, index);
    m_current->m_index = index;
    if (!node)
        return false;
    ReadValue(node->m_value, value);
    return true;
}

void JSONInput::EndMember()
{
    if (!m_current->m_parent) {
        ReportAtCurrent("Tried to exit root node!");
        return;
    }
    m_current = m_current->m_parent;
}

}
