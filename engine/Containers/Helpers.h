#pragma once
// Small checks shared by the core library.
#include <cstddef>

namespace Orlavane {

// False, after reporting "Index out of bounds!", when index is not below size.
bool IndexInBounds(std::size_t index, std::size_t size);

// Whether a debugger is tracing this process.
bool DebuggerAttached();
// The break the error idiom asks for: stops in an attached debugger, otherwise does nothing.
void RequestDebuggerBreak();

}
