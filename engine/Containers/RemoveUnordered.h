#pragma once
// Lists of pointers whose elements keep their own place in the list (an i32 m_listIndex, -1 while
// not listed): appending stores the place, removal swaps the last element into the freed slot.
#include "Containers/Array.h"

#include <cstdint>

namespace Orlavane {

template <typename T>
void AppendIndexed(Array<T*>& list, T* element)
{
    element->m_listIndex = static_cast<std::int32_t>(list.Size());
    list.PushBack(element);
}

// Swap-removes element: the last element moves into its slot and takes over its index, and the
// element's index becomes -1. An element that is not where its index says (never listed, a copy of
// a listed one, already removed) removes nothing and gives false.
template <typename T>
bool RemoveUnordered(Array<T*>& list, T* element)
{
    const std::int32_t index = element->m_listIndex;
    if (index < 0 || static_cast<std::size_t>(index) >= list.Size() || list[static_cast<std::size_t>(index)] != element)
        return false;
    T* last = list.Back();
    list[static_cast<std::size_t>(index)] = last;
    last->m_listIndex = index;
    list.PopBack();
    element->m_listIndex = -1;
    return true;
}

}
