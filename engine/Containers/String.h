#pragma once
// Immutable, reference-counted text. Every non-empty String points at one shared node that
// caches the text's hash; copies share the node.
#include "Containers/HashKey.h"
#include "Containers/Range.h"
#include "Containers/SameBytes.h"
#include "Containers/SuperFastHash.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>

namespace Orlavane {

// The shared block behind a String; the characters and a NUL follow it in the same block.
struct StringNode {
    std::int32_t count;
    std::uint32_t hash;
    std::int32_t size;
    // first and last form a StringRange in place, so a String can be viewed as one.
    StringRange range;

    char* Characters() { return reinterpret_cast<char*>(this + 1); }
    const char* Characters() const { return reinterpret_cast<const char*>(this + 1); }
};

class String {
public:
    // The shared empty node.
    String();
    String(const String& other) : m_node(other.m_node) { ++m_node->count; }
    ~String() { Release(); }
    String& operator=(const String& other)
    {
        Assign(other);
        return *this;
    }

    static String FromRange(StringRange range);
    static String FromCString(const char* text);
    // The pooled String of a constant text, built once per literal address.
    static String FromLiteral(const char* literal);
    // At most bound - 1 characters, formatted with the C library's bounded printf.
    static String Format(const char* format, int bound, ...) __attribute__((format(printf, 1, 3)));
    static String FormatV(const char* format, int bound, std::va_list args);
    static String Concat(StringRange a, StringRange b);
    static String Concat3(StringRange a, StringRange b, StringRange c);
    // Only A to Z change (the "C" locale).
    static String ToLower(StringRange range);

    void Assign(const String& other);
    void AssignRange(StringRange range);

    // NUL-terminated; the static empty text when the size is 0.
    const char* CStr() const;
    // The first character; an empty String reports and gives the empty text.
    const char* Front() const;
    int Size() const { return m_node->size; }
    bool Empty() const { return m_node->size == 0; }
    std::uint32_t Hash() const { return m_node->hash; }
    // The node's own first and last pair.
    const StringRange& Range() const { return m_node->range; }
    const StringNode* Node() const { return m_node; }

    bool operator==(const String& other) const;
    bool operator==(StringRange range) const { return EqualsRange(range); }
    bool EqualsRange(StringRange range) const
    {
        // The characters follow the node: their address needs no load of its own (an empty node,
        // whose characters lie elsewhere, has none to compare).
        std::size_t size = range.Size();
        return static_cast<std::size_t>(m_node->size) == size && SameBytes(m_node->Characters(), range.first, size);
    }

private:
    explicit String(StringNode* node) : m_node(node) {}
    static StringNode* NewNode(int capacity);
    static void SealNode(StringNode* node, int size);
    void Release();

    StringNode* m_node;
};

template <>
struct HashKey<String> {
    static std::uint32_t Hash(const String& key) { return key.Hash(); }
    static std::uint32_t Hash(StringRange key) { return SuperFastHash(key.first, static_cast<int>(key.Size())); }
    static bool Equal(const String& a, const String& b) { return a == b; }
    static bool Equal(const String& a, StringRange b) { return a.EqualsRange(b); }
};

}
