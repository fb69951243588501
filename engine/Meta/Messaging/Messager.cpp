#include "Meta/Messaging/Messager.h"

#include "Containers/ReportError.h"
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

Messager::Messager(Object* owner) : m_incoming(new Listener), m_outgoing(new Listener), m_owner(owner)
{
    m_incoming->incomingNext = End();
    m_outgoing->outgoingNext = End();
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
    for (Listener* record = m_outgoing->outgoingNext; record != End();) {
        Listener* next = record->outgoingNext;
        if (Messager* sender = GetMessager(record->sender))
            sender->RemoveIncoming(record);
        record = next;
    }
    // Connections to this object: the listeners forget them.
    for (Listener* record = m_incoming->incomingNext; record != End();) {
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
    Listener* record = new Listener;
    record->listener = m_owner;
    record->sender = sender;
    record->name = name;
    record->function = function;
    if (VariantClosure* closure = function.GetClosure()) {
        record->call = closure->m_invoker;
        record->target = closure->m_self;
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

void Messager::SendMessage(RefVariant** args, StringRange name)
{
    auto* cell = m_names.Find(name);
    if (!cell)
        return;
    RefVariant sender(m_owner, GetMetaData<Object>());
    args[1] = &sender;
    Variant result;
    Listener* record = cell->value;
    do {
        args[0] = &record->target;
        record->call(result, args);
        // Results never reach the sender; handlers mostly give none.
        if (!result.Empty()) [[unlikely]]
            result.Destroy();
        record = record->incomingNext;
    } while (!record->firstOfName);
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
