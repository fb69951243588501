#include "Meta/Messaging/Messager.h"

#include "Containers/ReportError.h"
#include "Containers/ThreadGuard.h"
#include "Meta/Messaging/ConnectionTable.h"
#include "Meta/Object.h"
#include "Meta/Variants/Variant.h"

namespace Orlavane {

Messager::Listener* Messager::End()
{
    // Every list of every messager ends here; it is never freed.
    static Listener end;
    return &end;
}

namespace {

// A list's head record, made when the list takes its first record: most objects never connect,
// and their messagers allocate nothing for lists.
void MakeHead(Messager::Listener*& head, Messager::Listener* Messager::Listener::*next, Messager::Listener* end)
{
    if (head)
        return;
    head = new Messager::Listener;
    head->*next = end;
}

}

Messager::Messager(Object* owner) : m_incoming(nullptr), m_outgoing(nullptr), m_owner(owner)
{
    owner->m_messager = this;
}

void Messager::Free(Listener* record)
{
    ConnectionTable::Global().Release(record->slot, record);
    delete record;
}

Messager::~Messager()
{
    // Connections this object listens to: the senders drop them.
    for (Listener* record = m_outgoing ? m_outgoing->outgoingNext : End(); record != End();) {
        Listener* next = record->outgoingNext;
        if (Messager* sender = GetMessager(record->sender))
            sender->RemoveIncoming(record);
        record = next;
    }
    // Connections to this object: the listeners forget them.
    for (Listener* record = m_incoming ? m_incoming->incomingNext : End(); record != End();) {
        Listener* next = record->incomingNext;
        record->outgoingPrevious->outgoingNext = record->outgoingNext;
        if (record->outgoingNext != End())
            record->outgoingNext->outgoingPrevious = record->outgoingPrevious;
        Free(record);
        record = next;
    }
    delete m_incoming;
    delete m_outgoing;
    if (m_owner->m_messager == this)
        m_owner->m_messager = nullptr;
}

ListenerHandle Messager::Connect(const String& name, Object* sender, const VariantFunction& function)
{
    LF_ASSERT_MAIN_THREAD();
    MakeHead(m_outgoing, &Listener::outgoingNext, End());
    MakeHead(sender->m_messager->m_incoming, &Listener::incomingNext, End());
    Listener* record = new Listener;
    record->listener = m_owner;
    record->sender = sender;
    record->name = name;
    record->function = function;
    if (VariantClosure* closure = function.GetClosure()) {
        record->call = closure->m_invoker;
        record->target = closure->m_self;
        if (const VariantDirectCall* direct = closure->m_direct) {
            record->fits = direct->fits;
            direct->place(record->place, closure->State());
            record->direct = direct->call;
            record->fitsThenCall = direct->fitsThenCall;
        }
    } else if (VariantFunctionPtr plain = function.GetPlainFunction()) {
        record->call = plain;
        record->target = RefVariant(m_owner, GetMetaData<Object>());
    }

    record->outgoingPrevious = m_outgoing;
    record->outgoingNext = m_outgoing->outgoingNext;
    if (record->outgoingNext != End())
        record->outgoingNext->outgoingPrevious = record;
    m_outgoing->outgoingNext = record;

    sender->m_messager->LinkIncoming(record);

    ListenerHandle handle = ConnectionTable::Global().Allocate(record);
    record->id = handle.Id();
    record->slot = handle.Slot();
    return handle;
}

void Messager::LinkIncoming(Listener* record)
{
    Listener* after = m_incoming;
    if (auto* cell = m_names.Find(record->name)) {
        record->firstOfName = false;
        after = cell->value;
    } else {
        m_names.Insert(record->name, record);
    }
    record->incomingPrevious = after;
    record->incomingNext = after->incomingNext;
    if (record->incomingNext != End())
        record->incomingNext->incomingPrevious = record;
    after->incomingNext = record;
}

void Messager::RemoveIncoming(Listener* record)
{
    if (record->firstOfName) {
        Listener* next = record->incomingNext;
        if (next->firstOfName) {
            m_names.Remove(record->name);
        } else {
            m_names.Get(record->name) = next;
            next->firstOfName = true;
        }
    }
    record->incomingPrevious->incomingNext = record->incomingNext;
    if (record->incomingNext != End())
        record->incomingNext->incomingPrevious = record->incomingPrevious;
    Free(record);
}

void Messager::CallNothing(Variant&, RefVariant**)
{
}

bool Messager::FitsNever(RefVariant**, void**)
{
    return false;
}

void Messager::CallThroughSlots(Listener* record, RefVariant** args)
{
    args[0] = &record->target;
    // Results never reach the sender.
    Variant result;
    record->call(result, args);
}

void Messager::Deliver(RefVariant** args, Listener* first)
{
    RefVariant sender(m_owner, GetMetaData<Object>());
    // The argument values of the slots from 1 on, as the fits check that last succeeded
    // gathered them; records sharing that check take them without looking at the slots again.
    void* values[VariantFunction::ArgumentSlots];
    Fits gathered = nullptr;
    Listener* record = first;
    do {
        if (record->fits == gathered) [[likely]] {
            record->direct(record->place, values);
        } else {
            // Set again for every handler that sees the array: one that passed the array on to
            // another send finds it pointing at that send's sender, gone once it returned.
            args[1] = &sender;
            if (record->fitsThenCall && record->fitsThenCall(record->place, args, values)) {
                gathered = record->fits;
            } else {
                CallThroughSlots(record, args);
                // The handler saw the slots and may have changed them.
                gathered = nullptr;
            }
        }
        record = record->incomingNext;
    } while (!record->firstOfName);
}

void Messager::SendMessage(RefVariant** args, StringRange name)
{
    LF_ASSERT_MAIN_THREAD();
    if (auto* cell = m_names.Find(name))
        Deliver(args, cell->value);
}

void Messager::SendMessage(RefVariant** args, const String& name)
{
    LF_ASSERT_MAIN_THREAD();
    if (auto* cell = m_names.Find(name))
        Deliver(args, cell->value);
}

std::size_t Messager::CountListeners(StringRange name) const
{
    const auto* cell = m_names.Find(name);
    if (!cell)
        return 0;
    std::size_t count = 0;
    const Listener* record = cell->value;
    do {
        ++count;
        record = record->incomingNext;
    } while (!record->firstOfName);
    return count;
}

}
