#pragma once
// The base of every reflected engine class: it lets the reflection find an object's most-derived
// type and read or write it, and holds the optional messager through which objects send each
// other named messages.
#include "Containers/Range.h"
#include "Containers/String.h"
#include "Meta/Messaging/ListenerHandle.h"
#include "Meta/MetaData.h"

namespace Orlavane {

class Messager;
class StringBuilder;
class VariantFunction;

class Object {
public:
    Object() = default;
    // A copy takes part in no messages until it builds a messager of its own.
    Object(const Object&) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() = default;

    // Appends the object's one-line text form, written through its most-derived type.
    virtual void Serialize(StringBuilder& builder);
    // Types with a form of their own override this; the default reports.
    virtual void SpecialSerialize();
    // Reads the object from the front of cursor through its most-derived type and moves the
    // cursor past what was read.
    virtual void Deserialize(StringRange& cursor);
    // The class's own record.
    virtual MetaData* GetMeta() const = 0;
    // Stores the address of the most-derived object and returns its record.
    virtual MetaData* GetVirtualMeta(void** object) = 0;

    // Connects function to the messages called name that sender sends. Both objects need a
    // messager; the connection lasts until either messager is destroyed.
    ListenerHandle Listen(Object* sender, const String& name, const VariantFunction& function);

    Messager* m_messager = nullptr;
};

// The object's messager; a null object or one without a messager reports and gives null.
Messager* GetMessager(const Object* object);

LF_META_DECLARE(Object)

}

// Declares the two meta operations of a reflected class derived from Object.
#define LF_OBJECT(Type)                                                                                                \
    ::Orlavane::MetaData* GetMeta() const override                                                                     \
    {                                                                                                                  \
        return ::Orlavane::GetMetaData<Type>();                                                                        \
    }                                                                                                                  \
    ::Orlavane::MetaData* GetVirtualMeta(void** object) override                                                       \
    {                                                                                                                  \
        *object = this;                                                                                                \
        return ::Orlavane::GetMetaData<Type>();                                                                        \
    }
