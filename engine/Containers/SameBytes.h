#pragma once
// Whether two runs of bytes of one size hold the same bytes. Names and keys are mostly short, and
// for them the call into memcmp and its dispatch on the size cost more than the comparison: up to
// 16 bytes are compared here in at most two word loads from each side.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Orlavane {

namespace SameBytesDetail {

template <typename Word>
inline Word Load(const char* bytes)
{
    Word word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// The first and the last word of each side, which overlap when size is below two words, cover
// every byte: size must lie between one and two words.
template <typename Word>
inline bool SameWords(const char* a, const char* b, std::size_t size)
{
    return ((Load<Word>(a) ^ Load<Word>(b))
               | (Load<Word>(a + size - sizeof(Word)) ^ Load<Word>(b + size - sizeof(Word))))
        == 0;
}

}

// Runs longer than 16 bytes, out of line: inlined where one side is a short literal, the call to
// memcmp in a branch that cannot run there still draws the compiler's overread warning.
bool SameLongBytes(const char* a, const char* b, std::size_t size);

inline bool SameBytes(const char* a, const char* b, std::size_t size)
{
    if (size >= 8) {
        if (size > 16)
            return SameLongBytes(a, b, size);
        return SameBytesDetail::SameWords<std::uint64_t>(a, b, size);
    }
    if (size >= 4)
        return SameBytesDetail::SameWords<std::uint32_t>(a, b, size);
    if (size == 0)
        return true;
    // One to three bytes: the first, the middle and the last are all of them.
    return a[0] == b[0] && a[size / 2] == b[size / 2] && a[size - 1] == b[size - 1];
}

}
