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

namespace Orlavane {

class Object;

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
    // The same for a name that carries its hash, which a send by text works out every time.
    void SendMessage(RefVariant** args, const String& name);
    // The same with the arguments given directly.
    template <typename... Args>
    void Send(StringRange name, Args&... arguments);
    template <typename... Args>
    void Send(const String& name, Args&... arguments);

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
    template <typename Name, typename... Args>
    void SendArguments(const Name& name, Args&... arguments);
    void Deliver(RefVariant** args, Listener* first);
    void LinkIncoming(Listener* record);
    void RemoveIncoming(Listener* record);
    static void Free(Listener* record);
    // A send by text of a name that is not alone in the few-names entry it chooses, or longer
    // than the table tells apart by its key words, or to a messager with more names than the
    // table holds.
    __attribute__((noinline)) void SendByFullSearch(RefVariant** args, StringRange name);
    // The first record of name through the map, or null.
    Listener* FindInMap(StringRange name) const;
    // Makes the few-names table over again after the name map changed.
    void RemakeFewNames();

    // The names of a sender with only a few, in a small open table placed by each name's size and
    // first and last eight bytes: a send by text mixes those two words instead of hashing the
    // whole text, and tells names of up to sixteen bytes apart by them alone. Made with the first
    // name; sends go to the map while there are more names than it holds.
    struct FewNames;

    Listener* m_incoming;
    Listener* m_outgoing;
    Object* m_owner;
    FewNames* m_few = nullptr;
    HashMap<String, Listener*> m_names;
};

template <typename Name, typename... Args>
void Messager::SendArguments(const Name& name, Args&... arguments)
{
    RefVariant values[] = {RefVariant(), RefVariant(&arguments, GetMetaData<Args>())...};
    RefVariant* args[sizeof...(Args) + 3] = {nullptr, nullptr};
    for (std::size_t i = 0; i < sizeof...(Args); ++i)
        args[i + 2] = &values[i + 1];
    SendMessage(args, name);
}

template <typename... Args>
void Messager::Send(StringRange name, Args&... arguments)
{
    SendArguments(name, arguments...);
}

template <typename... Args>
void Messager::Send(const String& name, Args&... arguments)
{
    SendArguments(name, arguments...);
}

}
