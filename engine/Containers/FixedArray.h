#pragma once
// N elements stored in place, with a checked index.
#include "Containers/Array.h"
#include "Containers/ReportError.h"

#include <cstddef>

namespace Orlavane {

template <typename T, std::size_t N>
class FixedArray {
public:
    static constexpr std::size_t Size() { return N; }

    T& operator[](std::size_t index)
    {
        if (index >= N) {
            ReportError("FixedArray", 40, "Extraction index %u is out of bounds.", static_cast<unsigned>(index));
            return ArrayDetail::Fallback<T>();
        }
        return m_items[index];
    }
    const T& operator[](std::size_t index) const
    {
        if (index >= N) {
            ReportError("FixedArray", 46, "Extraction index %u is out of bounds.", static_cast<unsigned>(index));
            return ArrayDetail::Fallback<T>();
        }
        return m_items[index];
    }

    T* begin() { return m_items; }
    T* end() { return m_items + N; }
    const T* begin() const { return m_items; }
    const T* end() const { return m_items + N; }

    T m_items[N];
};

}
