#include "Graphics/Debug/Debug.h"

namespace Orlavane::Debug {

namespace {

// Owns its primitives, so that what is still queued at exit is freed.
struct Queue {
    ~Queue() { Free(); }
    void Free()
    {
        while (!items.Empty()) {
            delete items.Back();
            items.PopBack();
        }
    }
    Array<AttribData*> items;
};

Queue& TheQueue()
{
    static Queue queue;
    return queue;
}

Array<AttribData>& Stack()
{
    static Array<AttribData> stack;
    return stack;
}

// Handed out instead of a primitive; never drawn.
AttribData& Scratch()
{
    static AttribData scratch;
    return scratch;
}

template <typename T>
AttribData& Queued(const Vector& position)
{
    if (s_hidden)
        return Scratch();
    T* primitive = new T;
    *primitive = CurrentAttributes();
    primitive->m_position = position;
    TheQueue().items.PushBack(primitive);
    return *primitive;
}

}

bool s_hidden = true;

AttribData& DrawLine(const Vector& start, const Vector& end)
{
    if (s_hidden)
        return Scratch();
    CurrentAttributes();
    if (start.x == end.x && start.y == end.y && start.z == end.z)
        return Scratch();
    AttribData& line = Queued<LineType>(start);
    static_cast<LineType&>(line).m_end = end;
    return line;
}

AttribData& DrawArrow(const Vector& start, const Vector& direction)
{
    AttribData& arrow = DrawLine(start, start + direction);
    arrow.m_arrowHead = true;
    return arrow;
}

AttribData& DrawPoint(const Vector& position)
{
    return Queued<PointType>(position);
}

AttribData& DrawSphere(const Vector& position)
{
    return Queued<SphereType>(position);
}

AttribData& DrawCircle(const Vector& position)
{
    return Queued<CircleType>(position);
}

AttribData& DrawBox(const Vector& position)
{
    return Queued<BoxType>(position);
}

AttribData& CurrentAttributes()
{
    Array<AttribData>& stack = Stack();
    if (stack.Empty())
        stack.PushBack(AttribData());
    return stack.Back();
}

AttribData& PushAttributes()
{
    Array<AttribData>& stack = Stack();
    // Copied before the push, which may move the stack.
    AttribData top = stack.Empty() ? AttribData() : stack.Back();
    stack.PushBack(top);
    return stack.Back();
}

int PopAttributes()
{
    Array<AttribData>& stack = Stack();
    int depth = static_cast<int>(stack.Size());
    if (depth > 0)
        stack.PopBack();
    return depth;
}

const Array<AttribData*>& QueuedPrimitives()
{
    return TheQueue().items;
}

void FreeQueue()
{
    TheQueue().Free();
}

void DropQueuedAt(std::size_t index)
{
    Array<AttribData*>& items = TheQueue().items;
    delete items[index];
    items[index] = items.Back();
    items.PopBack();
}

}
