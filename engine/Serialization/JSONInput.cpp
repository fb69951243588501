#include "Serialization/JSONInput.h"

#include "Containers/ReportError.h"
#include "Containers/StringBuilder.h"
#include "Meta/MetaData.h"
#include "Meta/Variants/RefVariant.h"
#include "Serialization/ParserGet.h"
#include "Shared/OutputManager.h"
#include "Shared/ReportText.h"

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

JSONInput::JSONInput(StringRange text, StringRange origin)
    : Serializer(true, false), m_parser(text), m_current(&m_root), m_origin(String::FromRange(origin))
{
    if (!origin.Empty()) {
        m_actionOwner = OutputManager::Instance();
        if (m_actionOwner)
            m_actionOwner->PushAction(String::FromLiteral("DataFilePosition"), ErrorAction{&PositionAction, this}, true);
    }
    JSONTree::Parse(text, m_root, m_parser);

    std::size_t count = m_root.m_children.Size();
    if (count == 0)
        ReportError(Source, __LINE__, "Nothing was found in this file!");
    else if (count > 1)
        ReportRootItems();
}

JSONInput::~JSONInput()
{
    if (m_actionOwner && m_actionOwner == OutputManager::Instance())
        m_actionOwner->PopAction(String::FromLiteral("DataFilePosition"));
}

String JSONInput::PositionAction(void* input)
{
    const JSONInput& self = *static_cast<const JSONInput*>(input);
    return String::Format("in %s, line %d, column %d\n", 2048, self.m_origin.CStr(), self.m_parser.Line(),
                          self.m_parser.Column());
}

void JSONInput::ReportRootItems()
{
    // The first few names and the count: a file of a million root entries gives a short report.
    constexpr std::size_t Shown = 5;
    StringBuilder names;
    std::size_t count = m_root.m_children.Size();
    for (std::size_t i = 0; i < count && i < Shown; ++i) {
        if (i > 0)
            names.Append(StringRange(", "));
        names.Append(DataExcerpt(m_root.m_children[i]->m_name.m_text).Range());
    }
    if (count > Shown)
        names.Append(StringRange(", ..."));
    m_parser.SetRemaining(m_root.m_children[1]->m_name.m_text);
    OutputManager* output = OutputManager::Instance();
    if (output)
        output->PushMessage("%zu items at the root: %s", count, names.CStr());
    ReportError(Source, __LINE__, "Many items were found at the root of this file!");
    if (output)
        output->PopMessage();
}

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
