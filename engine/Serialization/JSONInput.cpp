#include "Serialization/JSONInput.h"

#include "Containers/ReportError.h"
#include "Containers/StringBuilder.h"
#include "Meta/MetaData.h"
#include "Meta/Variants/RefVariant.h"
#include "Serialization/ParserGet.h"
#include "Shared/OutputManager.h"
#include "Shared/ReportText.h"

#include <cstdint>
#include <cstring>
#include <string_view>

namespace Orlavane {

namespace {

const char* const Source = "JSONSerializer";

// A member name as its first character and size. The walk's names are taken apart into these
// two once: a name kept whole would be copied through memory, and read back there at once.
struct Name {
    explicit Name(StringRange name) : m_first(name.first), m_size(name.Size()) {}
    bool IsSpecial() const { return m_size != 0 && *m_first == '!'; }
    bool Is(std::string_view special) const
    {
        return m_size == special.size() && std::memcmp(m_first, special.data(), special.size()) == 0;
    }
    const char* m_first;
    std::size_t m_size;
};

// Whether the size characters at a and b are the same. Member names are a few characters long:
// up to 16 they are compared as two words that may overlap, without a call or a loop.
bool SameText(const char* a, const char* b, std::size_t size)
{
    auto load32 = [](const char* p) {
        std::uint32_t word;
        std::memcpy(&word, p, sizeof word);
        return word;
    };
    auto load64 = [](const char* p) {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        return word;
    };
    if (size >= 8) {
        if (size > 16)
            return std::memcmp(a, b, size) == 0;
        return load64(a) == load64(b) && load64(a + size - 8) == load64(b + size - 8);
    }
    if (size >= 4)
        return load32(a) == load32(b) && load32(a + size - 4) == load32(b + size - 4);
    for (std::size_t i = 0; i < size; ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

}

JSONInput::JSONInput(StringRange text, StringRange origin)
    : Serializer(true, false), m_parser(text), m_current(&m_tree.Root()), m_origin(String::FromRange(origin))
{
    if (!origin.Empty()) {
        m_actionOwner = OutputManager::Instance();
        if (m_actionOwner)
            m_actionOwner->PushAction(
                String::FromLiteral("DataFilePosition"), ErrorAction{&PositionAction, this}, true);
    }
    m_tree.Parse(text, m_parser);

    std::size_t count = m_tree.Count(m_tree.Root());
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
    return String::Format(
        "in %s, line %d, column %d\n", 2048, self.m_origin.CStr(), self.m_parser.Line(), self.m_parser.Column());
}

void JSONInput::ReportRootItems()
{
    // The first few names and the count: a file of a million root entries gives a short report.
    constexpr std::size_t Shown = 5;
    StringBuilder names;
    const Part& root = m_tree.Root();
    std::size_t count = m_tree.Count(root);
    std::size_t shown = 0;
    for (const Node& node : m_tree.ChildrenOf(root)) {
        if (shown == Shown) {
            names.Append(StringRange(", ..."));
            break;
        }
        if (shown++ > 0)
            names.Append(StringRange(", "));
        names.Append(DataExcerpt(m_tree.Text(node.m_name)).Range());
    }
    m_parser.SetRemaining(m_tree.Text(m_tree.Child(root, 1).m_name));
    OutputManager* output = OutputManager::Instance();
    if (output)
        output->PushMessage("%zu items at the root: %s", count, names.CStr());
    ReportError(Source, __LINE__, "Many items were found at the root of this file!");
    if (output)
        output->PopMessage();
}

bool JSONInput::EnterRoot(StringRange expected)
{
    if (BeginMember(expected))
        return true;
    const Part& root = m_tree.Root();
    if (m_tree.Count(root) == 0)
        return false;
    const Node& first = m_tree.Child(root, 0);
    m_parser.SetRemaining(m_tree.Text(first.m_name));
    String found = DataExcerpt(m_tree.Text(first.m_name));
    String wanted = DataExcerpt(expected);
    ReportError(Source, __LINE__, "%s holds \"%s\" at its root where \"%s\" was expected; nothing of it is read.",
        m_origin.Empty() ? "The text" : m_origin.CStr(), found.CStr(), wanted.CStr());
    return false;
}

void JSONInput::Enter(Part& part)
{
    m_path.PushBack(m_current);
    m_current = &part;
}

JSONInput::Node* JSONInput::NextChild()
{
    if (m_current->m_list == JSONTree::NoList)
        return nullptr;
    JSONTree::List& list = m_tree.ListOf(*m_current);
    int count = static_cast<int>(list.m_count);
    if (list.m_index < count) {
        list.m_at = list.m_index < 0 ? list.m_first : m_tree.After(list.m_at);
        ++list.m_index;
    }
    if (list.m_index >= count)
        return nullptr;
    return &m_tree.NodeAt(list.m_at);
}

JSONInput::Node* JSONInput::FindChild(const char* name, std::size_t size, int& index, std::uint32_t& node)
{
    index = 0;
    node = 0;
    if (m_current->m_list == JSONTree::NoList)
        return nullptr;
    const JSONTree::List& list = m_tree.ListOf(*m_current);
    const std::uint32_t count = list.m_count;
    const char* const text = m_tree.TextStart();
    // Most names differ in length or first character from the one sought: the rest of their
    // text is compared only otherwise. The place is kept in locals, not in the caller's fields.
    const char first = size != 0 ? *name : '\0';
    std::uint32_t at = list.m_first;
    for (std::uint32_t i = 0; i < count; ++i, at = m_tree.After(at)) {
        Node& child = m_tree.NodeAt(at);
        if (child.m_name.m_length != size)
            continue;
        const char* childName = text + child.m_name.m_start;
        if (size == 0 || (*childName == first && SameText(childName + 1, name + 1, size - 1))) {
            index = static_cast<int>(i);
            node = at;
            return &child;
        }
    }
    index = static_cast<int>(count);
    node = at;
    return nullptr;
}

void JSONInput::ReportAtCurrent(const char* message)
{
    const Part* part = m_current;
    if (part->m_list != JSONTree::NoList) {
        const JSONTree::List& list = m_tree.ListOf(*part);
        if (list.m_index >= 0 && static_cast<std::uint32_t>(list.m_index) < list.m_count)
            part = &m_tree.NodeAt(list.m_at).m_value;
    }
    m_parser.SetRemaining(m_tree.Text(*part));
    ReportError(Source, __LINE__, "%s", message);
}

void JSONInput::ReadValue(const Part& part, const RefVariant& value)
{
    // The value reads its own text form, bounded by its part so that it cannot run into the
    // text that follows.
    const StringRange text = m_tree.Text(part);
    ParserGet(m_parser, text.first, text.last, value);
}

bool JSONInput::BeginMember(StringRange member)
{
    const Name name(member);
    if (name.IsSpecial()) {
        if (!name.Is(NextName))
            return true;
        Node* node = NextChild();
        if (!node)
            return false;
        Enter(node->m_value);
        return true;
    }
    int index = 0;
    std::uint32_t at = 0;
    Node* node = FindChild(name.m_first, name.m_size, index, at);
    if (!node)
        return false;
    Enter(node->m_value);
    return true;
}

bool JSONInput::SerializeName(const RefVariant& value)
{
    if (m_current->m_list == JSONTree::NoList)
        return false;
    const JSONTree::List& list = m_tree.ListOf(*m_current);
    if (static_cast<std::uint32_t>(list.m_index + 1) >= list.m_count)
        return false;
    std::uint32_t next = list.m_index < 0 ? list.m_first : m_tree.After(list.m_at);
    Part* previous = m_current;
    std::size_t depth = m_path.Size();
    Enter(m_tree.NodeAt(next).m_name);
    value.GetType()->Serialize(*this, value.GetData(), StringRange(SelfName));
    m_current = previous;
    m_path.Resize(depth);
    return true;
}

bool JSONInput::SerializeValue(StringRange member, const RefVariant& value)
{
    const Name name(member);
    // Every special name starts with '!'; a member's name is tested against them only then.
    if (name.IsSpecial()) {
        if (name.Is(SizeName)) {
            value.SetNumber(static_cast<double>(m_tree.Count(*m_current)));
            return true;
        }
        if (name.Is(SelfName)) {
            ReadValue(*m_current, value);
            return true;
        }
        if (name.Is(NextName)) {
            Node* node = NextChild();
            if (!node)
                return false;
            ReadValue(node->m_value, value);
            return true;
        }
    }
    if (m_tree.Count(*m_current) == 0)
        return false;
    if (name.m_size == 0)
        ReportAtCurrent("Trying to serialize nameless element!");
    int index = 0;
    std::uint32_t at = 0;
    Node* node = FindChild(name.m_first, name.m_size, index, at);
    JSONTree::List& list = m_tree.ListOf(*m_current);
    list.m_index = index;
    list.m_at = at;
    if (!node)
        return false;
    ReadValue(node->m_value, value);
    return true;
}

void JSONInput::EndMember()
{
    if (m_path.Empty()) {
        ReportAtCurrent("Tried to exit root node!");
        return;
    }
    m_current = m_path.Back();
    m_path.PopBack();
}

}
