#include "Meta/Messaging/Messager.h"

#include "Containers/ReportError.h"
#include "Containers/ThreadGuard.h"
#include "Meta/Messaging/ConnectionTable.h"
#include "Meta/Object.h"
#include "Meta/Variants/Variant.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace Orlavane {

struct Messager::FewNames {
    static constexpr std::uint32_t Capacity = 16;
    // Each name's size, 255 standing for any longer, laid out so that one vector comparison finds
    // every name of a size.
    alignas(16) std::uint8_t sizes[Capacity] = {};
    // A bit for each entry in use.
    std::uint32_t valid = 0;
    // Capacity + 1 while the map has more names than the table holds.
    std::uint32_t count = 0;
    // Each name's key words (KeyOf), so that names of up to 16 bytes are told apart without a
    // visit to their records.
    std::uint64_t heads[Capacity] = {};
    std::uint64_t tails[Capacity] = {};
    Listener* firsts[Capacity] = {};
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

// The first record among the candidate entries of few whose name is name, one longer than its key
// words hold; out of line, so that the comparison's call does not weigh on the search of short names.
template <typename Few>
__attribute__((noinline)) Messager::Listener* FindLongName(
    const Few& few, StringRange name, NameKey key, std::uint32_t candidates)
{
    for (; candidates; candidates &= candidates - 1) {
        const int at = std::countr_zero(candidates);
        if (few.heads[at] == key.head && few.tails[at] == key.tail && few.firsts[at]->name.EqualsRange(name))
            return few.firsts[at];
    }
    return nullptr;
}

// The top bits of the eight bytes of word, as the low eight bits of the result in byte order.
std::uint32_t TopBitsOfBytes(std::uint64_t word)
{
    return static_cast<std::uint32_t>(((word & 0x8080808080808080u) * 0x0002040810204081u) >> 56);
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
    std::uint32_t count = 0;
    for (const auto& cell : m_names) {
        const std::size_t size = static_cast<std::size_t>(cell.key.Size());
        const NameKey key = KeyOf(cell.key.CStr(), size);
        m_few->sizes[count] = static_cast<std::uint8_t>(std::min<std::size_t>(size, 255));
        m_few->heads[count] = key.head;
        m_few->tails[count] = key.tail;
        m_few->firsts[count] = cell.value;
        m_few->valid |= 1u << count;
        ++count;
    }
    m_few->count = count;
}

Messager::Listener* Messager::FindInMap(StringRange name) const
{
    const auto* cell = m_names.Find(name);
    return cell ? cell->value : nullptr;
}

__attribute__((always_inline)) inline Messager::Listener* Messager::FindFirst(StringRange name) const
{
    // A messager that never had a name has no table.
    if (!m_few)
        return nullptr;
    if (m_few->count > FewNames::Capacity)
        return FindInMap(name);
    static_assert(std::endian::native == std::endian::little, "the first size is the lowest byte of a half");
    using Sizes = std::uint8_t __attribute__((vector_size(FewNames::Capacity)));
    const std::size_t size = name.Size();
    Sizes sizes;
    std::memcpy(&sizes, m_few->sizes, sizeof(sizes));
    const Sizes same = sizes == static_cast<std::uint8_t>(std::min<std::size_t>(size, 255));
    std::uint64_t halves[2];
    std::memcpy(halves, &same, sizeof(halves));
    std::uint32_t candidates = (TopBitsOfBytes(halves[0]) | TopBitsOfBytes(halves[1]) << 8) & m_few->valid;
    if (!candidates)
        return nullptr;
    const NameKey key = KeyOf(name.first, size);
    if (size > KeyedBytes) [[unlikely]]
        return FindLongName(*m_few, name, key, candidates);
    do {
        const int at = std::countr_zero(candidates);
        if (((m_few->heads[at] ^ key.head) | (m_few->tails[at] ^ key.tail)) == 0)
            return m_few->firsts[at];
        candidates &= candidates - 1;
    } while (candidates);
    return nullptr;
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
    if (Listener* first = FindFirst(name))
        Deliver(args, first);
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
