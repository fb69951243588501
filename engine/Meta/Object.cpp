#include "Meta/Object.h"

#include "Containers/ReportError.h"
#include "Meta/Components/MetaNotPOD.h"
#include "Meta/Messaging/Messager.h"
#include "Meta/MetaData.h"
#include "Serialization/QuickInput.h"
#include "Serialization/QuickOutput.h"

namespace Orlavane {

namespace {

void RegisterObjectMeta(MetaData* meta)
{
    meta->Set(new DerivedMetaNotInstantiable<Object>);
}

}

LF_META_DEFINE(Object, "Object", RegisterObjectMeta)

Messager* GetMessager(const Object* object)
{
    if (!object) {
        ReportError("Object", 60, "GetMessager on NULL wtf???");
        return nullptr;
    }
    if (!object->m_messager) {
        ReportError("Object", 61, "This object has no messager");
        return nullptr;
    }
    return object->m_messager;
}

void Object::Serialize(StringBuilder& builder)
{
    void* self = nullptr;
    MetaData* meta = GetVirtualMeta(&self);
    QuickOutput output(builder);
    meta->Serialize(output, self, StringRange());
}

void Object::SpecialSerialize()
{
    ReportError("Object", 75, "This object has not implemented a special serialize!");
}

void Object::Deserialize(StringRange& cursor)
{
    void* self = nullptr;
    MetaData* meta = GetVirtualMeta(&self);
    QuickInput input(cursor);
    meta->Serialize(input, self, StringRange());
    cursor = input.Remaining();
}

ListenerHandle Object::Listen(Object* sender, const String& name, const VariantFunction& function)
{
    if (!m_messager) {
        ReportError("Object", 67, "Cannot listen if we have no messager!");
        return ListenerHandle();
    }
    if (!sender || !sender->m_messager) {
        ReportError("Object", 68, "Cannot listen to an object with no messager!");
        return ListenerHandle();
    }
    return m_messager->Connect(name, sender, function);
}

}
