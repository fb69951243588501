#pragma once
// Debug drawing for any code: a draw call queues a primitive carrying a copy of the current
// attributes and returns it for editing. While debug drawing is hidden, and for a line of zero
// length, the call returns the scratch record instead and queues nothing. Main thread only.
#include "Containers/Array.h"
#include "Graphics/Debug/DebugAttribData.h"

#include <cstddef>

namespace Orlavane::Debug {

// While set nothing is queued. Debug drawing starts hidden; "ToggleDebugDraw" shows it.
extern bool s_hidden;

// A line, or nothing when start and end agree in x, y and z.
AttribData& DrawLine(const Vector& start, const Vector& end);
// A line from start to start + direction ending in an arrow head.
AttribData& DrawArrow(const Vector& start, const Vector& direction);
AttribData& DrawPoint(const Vector& position);
AttribData& DrawSphere(const Vector& position);
AttribData& DrawCircle(const Vector& position);
AttribData& DrawBox(const Vector& position);

// The last record of the attribute stack; an empty stack gets a default record first.
AttribData& CurrentAttributes();
// Pushes a copy of the current record (a default one on an empty stack) and returns it.
AttribData& PushAttributes();
// Pops the current record and returns the depth before popping; an empty stack gives 0.
int PopAttributes();

// The queued primitives, owned by the queue, in queueing order.
const Array<AttribData*>& QueuedPrimitives();
// Frees every queued primitive, last first, and empties the queue.
void FreeQueue();
// Frees the primitive at index and moves the last one into its place.
void DropQueuedAt(std::size_t index);

}
