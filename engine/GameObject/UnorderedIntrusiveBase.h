#pragma once
// A list element that knows its own position, so that it leaves an unordered list without a
// search: the list's last element moves into the freed position.
#include "Containers/Array.h"
#include "Containers/RemoveUnordered.h"
#include "Meta/PrimitiveTypes.h"

namespace Orlavane {

class UnorderedIntrusiveBase {
public:
    // The element's position in its list; -1 while it is in none.
    i32 m_listIndex = -1;
};

// Appends element to list and records its position.
template <typename T>
void IntrusiveAppend(Array<T*>& list, T* element)
{
    AppendIndexed(list, element);
}

// Removes element by moving the list's last element into its position; element's position
// becomes -1. An element that is not at its recorded position is left alone.
template <typename T>
void IntrusiveRemove(Array<T*>& list, T* element)
{
    RemoveUnordered(list, element);
}

}
