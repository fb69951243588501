#include "Containers/String.h"

#include "Containers/Allocation.h"
#include "Containers/HashMap.h"
#include "Containers/ReportError.h"
#include "Containers/SuperFastHash.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace Orlavane {

namespace {

// Two NULs: an empty range points its first at the second and its last at the first, and the
// text of every empty String is the second.
constexpr char EmptyText[2] = {0, 0};

// Never freed: its count is kept up for readers of the node, but releasing never frees it, as
// more releases than copies since the last reset (a million-element array) would reach zero.
constinit StringNode EmptyNode = {9999999, 0, 0, StringRange(EmptyText + 1, EmptyText)};

// Keys are literal addresses, not texts; the pool keeps one reference to each String until exit.
HashMap<const char*, String>& LiteralPool()
{
    static HashMap<const char*, String> pool;
    return pool;
}

}

String::String() : m_node(&EmptyNode)
{
    EmptyNode.count = 999999;
    ++EmptyNode.count;
}

void String::Release()
{
    if (m_node == &EmptyNode)
        return;
    if (--m_node->count == 0)
        AlignedFree(m_node);
}

StringNode* String::NewNode(int capacity)
{
    void* block = AlignedAlloc(sizeof(StringNode) + static_cast<std::size_t>(capacity) + 1);
    StringNode* node = static_cast<StringNode*>(block);
    node->count = 1;
    node->hash = 0;
    node->size = 0;
    node->range = StringRange(node->Characters(), node->Characters() - 1);
    node->Characters()[0] = 0;
    return node;
}

void String::SealNode(StringNode* node, int size)
{
    char* characters = node->Characters();
    characters[size] = 0;
    node->size = size;
    node->range = StringRange(characters, characters + size - 1);
    node->hash = SuperFastHash(characters, size);
}

String String::FromRange(StringRange range)
{
    int size = static_cast<int>(range.Size());
    StringNode* node = NewNode(size);
    if (size > 0)
        std::memcpy(node->Characters(), range.first, static_cast<std::size_t>(size));
    SealNode(node, size);
    return String(node);
}

String String::FromCString(const char* text)
{
    return FromRange(StringRange(text));
}

String String::FromLiteral(const char* literal)
{
    HashMap<const char*, String>& pool = LiteralPool();
    if (auto* cell = pool.Find(literal))
        return cell->value;
    return pool.Insert(literal, FromCString(literal))->value;
}

String String::Format(const char* format, int bound, ...)
{
    std::va_list args;
    va_start(args, bound);
    String result = FormatV(format, bound, args);
    va_end(args);
    return result;
}

String String::FormatV(const char* format, int bound, std::va_list args)
{
    if (bound < 1)
        bound = 1;
    StringNode* node = NewNode(bound);
    int printed = std::vsnprintf(node->Characters(), static_cast<std::size_t>(bound), format, args);
    // A text longer than the bound keeps what was written.
    if (printed < 0)
        printed = 0;
    if (printed > bound - 1)
        printed = bound - 1;
    SealNode(node, printed);
    return String(node);
}

String String::Concat(StringRange a, StringRange b)
{
    return Concat3(a, b, StringRange());
}

String String::Concat3(StringRange a, StringRange b, StringRange c)
{
    std::size_t sizes[3] = {a.Size(), b.Size(), c.Size()};
    const char* sources[3] = {a.first, b.first, c.first};
    int size = static_cast<int>(sizes[0] + sizes[1] + sizes[2]);
    StringNode* node = NewNode(size);
    char* out = node->Characters();
    for (int i = 0; i < 3; ++i) {
        if (sizes[i] > 0)
            std::memcpy(out, sources[i], sizes[i]);
        out += sizes[i];
    }
    SealNode(node, size);
    return String(node);
}

String String::ToLower(StringRange range)
{
    int size = static_cast<int>(range.Size());
    StringNode* node = NewNode(size);
    char* out = node->Characters();
    for (int i = 0; i < size; ++i)
        out[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(range.first[i])));
    SealNode(node, size);
    return String(node);
}

void String::Assign(const String& other)
{
    if (this == &other)
        return;
    StringNode* node = other.m_node;
    ++node->count;
    Release();
    m_node = node;
}

void String::AssignRange(StringRange range)
{
    String fresh = FromRange(range);
    Assign(fresh);
}

const char* String::CStr() const
{
    return m_node->size == 0 ? EmptyText + 1 : m_node->range.first;
}

const char* String::Front() const
{
    if (m_node->size == 0) {
        ReportError("TString", 192, "Index out of bounds!");
        return EmptyText + 1;
    }
    return m_node->range.first;
}

bool String::operator==(const String& other) const
{
    if (m_node == other.m_node)
        return true;
    return m_node->hash == other.m_node->hash && m_node->size == other.m_node->size
        && SameBytes(m_node->Characters(), other.m_node->Characters(), static_cast<std::size_t>(m_node->size));
}

}
