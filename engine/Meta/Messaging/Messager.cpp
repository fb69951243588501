#include "Meta/Messaging/Messager.h"

#include "Containers/ReportError.h"
#include "Containers/ThreadGuard.h"
#include "Meta/Messaging/ConnectionTable.h"
#include "Meta/Object.h"
#include "Meta/Variants/Variant.h"

#include <bit>
#include <cstring>

namespace Orlavane {

struct Messager::FewNames {
    static constexpr std::uint32_t Capacity = 16;
    // Twice the names, so that a search meets a free entry soon.
    static constexpr std::uint32_t Entries = 32;
    // One name: its key words (KeyOf) and its size plus one, 0 in a free entry, so that names of
    // up to 16 bytes are told apart without a visit to their records.
    struct Entry {
        std::uint64_t head = 0;
        std::uint64_t tail = 0;
        std::size_t sizeAndOne = 0;
        Listener* first = nullptr;
    };
    // Capacity + 1 while the map has more names than the table holds.
    std::uint32_t count = 0;
    // Each name in the entry its key chooses, or the next free one after it.
    Entry entries[Entries];
};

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

// Texts of up to this many bytes are whole in their key words.
constexpr std::size_t KeyedBytes = 16;

template <typename Word>
std::uint64_t LoadWord(const char* bytes)
{
    Word word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

struct NameKey {
    std::uint64_t head;
    std::uint64_t tail;
};

// Two words that, with the size, hold every byte of a text of up to KeyedBytes: its first and its
// last word, which overlap below two words; one to three bytes are the first, the middle and the
// last. Longer texts keep their first and last eight bytes, a filter before the whole comparison.
NameKey KeyOf(const char* text, std::size_t size)
{
    if (size >= 8)
        return {LoadWord<std::uint64_t>(text), LoadWord<std::uint64_t>(text + size - 8)};
    if (size >= 4)
        return {LoadWord<std::uint32_t>(text), LoadWord<std::uint32_t>(text + size - 4)};
    if (size == 0)
        return {0, 0};
    const auto byte = [text](std::size_t at) { return std::uint64_t{static_cast<unsigned char>(text[at])}; };
    return {byte(0) | byte(size / 2) << 8 | byte(size - 1) << 16, 0};
}

// The entry a name's search starts at, of entries (a power of two).
std::uint32_t EntryOf(NameKey key, std::size_t size, std::uint32_t entries)
{
    const std::uint64_t mixed = (key.head ^ std::rotl(key.tail, 29) ^ size) * 0x9E3779B97F4A7C15u;
    return static_cast<std::uint32_t>(mixed >> 58) & (entries - 1);
}

// The first record of name in the entries from at on, its text compared in full where its size
// and key words match (the key words hold the whole of a short name).
template <typename Few>
Messager::Listener* FindName(const Few& few, StringRange name, NameKey key, std::uint32_t at)
{
    const std::size_t sizeAndOne = name.Size() + 1;
    for (;; at = (at + 1) & (Few::Entries - 1)) {
        const auto& entry = few.entries[at];
        if (!entry.sizeAndOne)
            return nullptr;
        if (entry.sizeAndOne == sizeAndOne && entry.head == key.head && entry.tail == key.tail
            && entry.first->name.EqualsRange(name))
            return entry.first;
    }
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
    delete m_few;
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
        RemakeFewNames();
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
        RemakeFewNames();
    }
    record->incomingPrevious->incomingNext = record->incomingNext;
    if (record->incomingNext != End())
        record->incomingNext->incomingPrevious = record->incomingPrevious;
    Free(record);
}

void Messager::RemakeFewNames()
{
    if (!m_few)
        m_few = new FewNames;
    if (m_names.Count() > FewNames::Capacity) {
        m_few->count = FewNames::Capacity + 1;
        return;
    }
    *m_few = FewNames();
    for (const auto& cell : m_names) {
        const std::size_t size = static_cast<std::size_t>(cell.key.Size());
        const NameKey key = KeyOf(cell.key.CStr(), size);
        std::uint32_t at = EntryOf(key, size, FewNames::Entries);
        while (m_few->entries[at].sizeAndOne)
            at = (at + 1) & (FewNames::Entries - 1);
        m_few->entries[at] = {key.head, key.tail, size + 1, cell.value};
    }
    m_few->count = static_cast<std::uint32_t>(m_names.Count());
}

Messager::Listener* Messager::FindInMap(StringRange name) const
{
    const auto* cell = m_names.Find(name);
    return cell ? cell->value : nullptr;
}

void Messager::SendByFullSearch(RefVariant** args, StringRange name)
{
    Listener* first = nullptr;
    if (m_few->count > FewNames::Capacity) {
        first = FindInMap(name);
    } else {
        const std::size_t size = name.Size();
        const NameKey key = KeyOf(name.first, size);
        first = FindName(*m_few, name, key, EntryOf(key, size, FewNames::Entries));
    }
    if (first)
        Deliver(args, first);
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
    const FewNames* few = m_few;
    // A messager that never had a name has no table.
    if (!few)
        return;
    const std::size_t size = name.Size();
    // A short name in its own entry is found here; the rest go out of line, so that this search
    // does not set its text aside for their calls.
    if (few->count > FewNames::Capacity || size > KeyedBytes) [[unlikely]] {
        SendByFullSearch(args, name);
        return;
    }
    const NameKey key = KeyOf(name.first, size);
    const FewNames::Entry& entry = few->entries[EntryOf(key, size, FewNames::Entries)];
    if (((entry.head ^ key.head) | (entry.tail ^ key.tail) | (entry.sizeAndOne ^ (size + 1))) == 0) [[likely]] {
        Deliver(args, entry.first);
        return;
    }
    if (entry.sizeAndOne)
        SendByFullSearch(args, name);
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
