#pragma once
// A borrowed run of elements given by its first and its last element (both included).
#include <cstddef>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace Orlavane {

template <typename T>
class Array;

template <typename T>
class RangeImpl {
public:
    using CharRange = std::is_same<T, const char>;

    // An empty range (last is one before first).
    RangeImpl() : first(EmptyAnchor() + 1), last(EmptyAnchor()) {}
    constexpr RangeImpl(T* firstElement, T* lastElement) : first(firstElement), last(lastElement) {}

    // The characters of a NUL-terminated text, without the NUL.
    RangeImpl(const char* text) requires CharRange::value : RangeImpl(std::string_view(text)) {}
    RangeImpl(std::string_view text) requires CharRange::value : RangeImpl()
    {
        if (!text.empty()) {
            first = text.data();
            last = text.data() + text.size() - 1;
        }
    }

    static RangeImpl FromSize(T* begin, std::size_t size) { return RangeImpl(begin, begin + size - 1); }

    std::size_t Size() const { return last < first ? 0 : static_cast<std::size_t>(last - first + 1); }
    bool Empty() const { return last < first; }
    T* begin() const { return first; }
    T* end() const { return last < first ? first : last + 1; }
    T& Front() const { return *first; }
    T& Back() const { return *last; }
    // Drops the first element; an empty range reports and stays as it is.
    void PopFront();

    std::string_view View() const requires CharRange::value { return std::string_view(first, Size()); }

    // Operations on text ranges (defined for StringRange only).
    // The first occurrence of pattern in text, or an empty range.
    static RangeImpl Find(RangeImpl text, RangeImpl pattern);
    static bool StartsWith(RangeImpl text, RangeImpl prefix);
    static bool StartsWithNoCase(RangeImpl text, RangeImpl prefix);
    static bool EndsWith(RangeImpl text, RangeImpl suffix);
    static bool Equals(RangeImpl a, RangeImpl b);

    T* first;
    T* last;

private:
    static T* EmptyAnchor()
    {
        alignas(T) static unsigned char anchor[sizeof(T)] = {};
        return reinterpret_cast<T*>(anchor);
    }
};

using StringRange = RangeImpl<const char>;

void ReportPopFrontOnEmpty();

template <typename T>
void RangeImpl<T>::PopFront()
{
    if (Empty()) {
        ReportPopFrontOnEmpty();
        return;
    }
    ++first;
}

template <>
StringRange StringRange::Find(StringRange text, StringRange pattern);
template <>
bool StringRange::StartsWith(StringRange text, StringRange prefix);
template <>
bool StringRange::StartsWithNoCase(StringRange text, StringRange prefix);
template <>
bool StringRange::EndsWith(StringRange text, StringRange suffix);
template <>
bool StringRange::Equals(StringRange a, StringRange b);

// The pieces of text between '?' characters, pointing into text; a trailing '?' gives a last,
// empty piece.
Array<StringRange> SplitAtQuestions(StringRange text);

}
