#pragma once
// An object's table of named-message listeners. Each connection is one record linked into two
// lists: the sender's incoming list (grouped by name, found through the name map) and the
// listener's outgoing list, so that destroying either side disconnects everything without a
// search. Main thread only.
#include "Containers/HashMap.h"
#include "Containers/String.h"
#include "Meta/Messaging/ListenerHandle.h"
#include "Meta/MetaData.h"
#include "Meta/Variants/RefVariant.h"
#include "Meta/Variants/VariantFunction.h"

#include <cstdint>
#include <cstring>

namespace Orlavane {

class Object;

// The key of a messager's name map. A send hashes the name it is given every time, so the map
// places names by a hash of the length and the first and last eight bytes (every byte of a longer
// name is mixed in too), inline and a few multiplications long, where the text hash every String
// caches would cost a call and a pass over every byte pair.
struct MessageName {
    String text;
};

namespace MessageNameDetail {

template <typename Word>
inline std::uint64_t Load(const char* bytes)
{
    Word word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// Both halves of the full product, so every bit of either side reaches the low bits a table
// of any size looks at.
inline std::uint64_t Mix(std::uint64_t a, std::uint64_t b)
{
    unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

}

inline std::uint32_t HashMessageName(StringRange name)
{
    using MessageNameDetail::Load;
    using MessageNameDetail::Mix;
    std::size_t size = name.Size();
    const char* bytes = name.first;
    std::uint64_t head = 0;
    std::uint64_t tail = 0;
    if (size >= 8) {
        head = Load<std::uint64_t>(bytes);
        tail = Load<std::uint64_t>(bytes + size - 8);
        // Words between the first and the last, overlapping the last where the size is no multiple
        // of eight.
        for (std::size_t at = 8; at + 8 < size; at += 8)
            head = Mix(head ^ 0x9E3779B97F4A7C15ull, Load<std::uint64_t>(bytes + at) ^ 0xBF58476D1CE4E5B9ull);
    } else if (size >= 4) {
        head = Load<std::uint32_t>(bytes);
        tail = Load<std::uint32_t>(bytes + size - 4);
    } else if (size > 0) {
        // One to three bytes: the first, the middle and the last are all of them.
        head = static_cast<unsigned char>(bytes[0])
            | (static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[size / 2])) << 8)
            | (static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[size - 1])) << 16);
    }
    std::uint64_t mixed = Mix(head ^ size ^ 0xA0761D6478BD642Full, tail ^ 0xE7037ED1A0B428DBull);
    return static_cast<std::uint32_t>(mixed ^ (mixed >> 32));
}

template <>
struct HashKey<MessageName> {
    static std::uint32_t Hash(const MessageName& key) { return HashMessageName(key.text.Range()); }
    static std::uint32_t Hash(const String& key) { return HashMessageName(key.Range()); }
    static std::uint32_t Hash(StringRange key) { return HashMessageName(key); }
    static bool Equal(const MessageName& a, const MessageName& b) { return a.text == b.text; }
    static bool Equal(const MessageName& a, const String& b) { return a.text == b; }
    static bool Equal(const MessageName& a, StringRange b) { return a.text.EqualsRange(b); }
};

class Messager {
public:
    using Fits = bool (*)(RefVariant** args, void** values);

    // One connection; also a messager's two list heads (made by its first connection) and the end.
    struct alignas(64) Listener {
        // What a send reads, together in the first 64 bytes, so a send does not visit the
        // closure's own block: a closure's direct way (without one, fits is a check that never
        // succeeds and the rest is null) with its place, and the next record.
        Fits fits = &FitsNever;
        void (*direct)(const void* place, void* const* values) = nullptr;
        alignas(void*) unsigned char place[VariantDirectCall::PlaceSize] = {};
        Listener* incomingNext = nullptr;
        // True on the first record of each run of one name in an incoming list (and on the
        // heads and the end record), so a walk of one name stops at the next such record.
        bool firstOfName = true;
        bool (*fitsThenCall)(const void* place, RefVariant** args, void** values) = nullptr;
        // The function called with the slots, and the reference it receives in slot 0 (the
        // closure's state, or the listener object for a plain function).
        VariantFunctionPtr call = &CallNothing;
        RefVariant target;
        Object* listener = nullptr;
        Object* sender = nullptr;
        Listener* outgoingPrevious = nullptr;
        Listener* outgoingNext = nullptr;
        Listener* incomingPrevious = nullptr;
        String name;
        VariantFunction function;
        std::uint32_t id = 0;
        std::uint16_t slot = 0;
    };

    // Stores itself as owner's messager.
    explicit Messager(Object* owner);
    // Disconnects every connection this object takes part in, on either side.
    ~Messager();
    Messager(const Messager&) = delete;
    Messager& operator=(const Messager&) = delete;

    // Connects function, with this messager's owner as the listener, to the messages called name
    // that sender sends.
    ListenerHandle Connect(const String& name, Object* sender, const VariantFunction& function);

    // Calls every handler of name: the first-connected one that is still first, then the others
    // from the most recent to the least recent. args is the caller's null-terminated argument
    // array; the message's own arguments start at slot 2, and slots 0 and 1 are filled here (the
    // bound listener or closure state, and the sender) before each handler that is given the
    // array. A closure whose parameters take exactly the types of the slots gets their values
    // without it. Results are discarded. Handlers must not destroy this messager or the records
    // of name while it runs.
    void SendMessage(RefVariant** args, StringRange name);
    // The same with the arguments given directly.
    template <typename... Args>
    void Send(StringRange name, Args&... arguments);

    Object* Owner() const { return m_owner; }
    // How many handlers name has here.
    std::size_t CountListeners(StringRange name) const;

private:
    // What a record with an empty function calls.
    static void CallNothing(Variant& result, RefVariant** args);
    static bool FitsNever(RefVariant** args, void** values);
    // Calls record's handler with the slots, where its direct way does not take them (or it has
    // none); the values gathered before are then unknown.
    __attribute__((noinline)) static void CallThroughSlots(Listener* record, RefVariant** args);
    static Listener* End();
    void LinkIncoming(Listener* record);
    void RemoveIncoming(Listener* record);
    static void Free(Listener* record);

    Listener* m_incoming;
    Listener* m_outgoing;
    Object* m_owner;
    HashMap<MessageName, Listener*> m_names;
};

template <typename... Args>
void Messager::Send(StringRange name, Args&... arguments)
{
    RefVariant values[] = {RefVariant(), RefVariant(&arguments, GetMetaData<Args>())...};
    RefVariant* args[sizeof...(Args) + 3] = {nullptr, nullptr};
    for (std::size_t i = 0; i < sizeof...(Args); ++i)
        args[i + 2] = &values[i + 1];
    SendMessage(args, name);
}

}
