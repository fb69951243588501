#include "GameObject/Name.h"

#include "GameObject/Children.h"
#include "GameObject/GameObject.h"
#include "GameObject/SpaceMessages.h"
#include "Meta/Components/MetaNotPOD.h"
#include "Meta/Messaging/Messager.h"
#include "Meta/MetaClassBuilder.h"
#include "Meta/Variants/VariantFunction.h"

namespace Orlavane {

namespace {

void RegisterNameMeta(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPOD<Name>);
    MetaClassBuilder<Name> metaClass(meta);
    metaClass.GetSet<&Name::GetText, &Name::Set>("Name", 0);
}

}

LF_META_DEFINE(Name, "Name", RegisterNameMeta)

Name& Name::operator=(const Name& other)
{
    if (this == &other)
        return *this;
    if (IsOwnersName()) {
        Set(other.m_text);
        return *this;
    }
    m_text = other.m_text;
    m_owner = other.m_owner;
    return *this;
}

Name::~Name()
{
    Unregister();
}

bool Name::IsOwnersName() const
{
    return m_owner && &m_owner->GetName() == this;
}

void Name::Register()
{
    if (!IsOwnersName())
        return;
    if (!m_text.Empty()) {
        NameRegistry::Map& objects = NameRegistry::Objects();
        if (NameRegistry::Entry* entry = objects.Find(m_text))
            entry->value.PushBack(m_owner);
        else
            objects.Insert(m_text, Array<GameObject*>{m_owner});
    }
    if (GameObject* space = m_owner->GetSpace()) {
        String text = m_text;
        if (Messager* messager = GetMessager(space))
            messager->Send(StringRange(SpaceMessages::NameChanged), text);
    }
}

void Name::Unregister()
{
    if (!IsOwnersName() || m_text.Empty())
        return;
    NameRegistry::Map& objects = NameRegistry::Objects();
    NameRegistry::Entry* entry = objects.Find(m_text);
    if (entry && entry->value.Size() > 1) {
        Array<GameObject*>& list = entry->value;
        for (std::size_t i = 0; i < list.Size(); ++i) {
            if (list[i] == m_owner) {
                list[i] = list.Back();
                list.PopBack();
                break;
            }
        }
    } else {
        objects.Remove(m_text);
    }
    m_text = String();
}

void Name::Set(const String& text)
{
    if (m_text == text)
        return;
    Unregister();
    m_text = text;
    Register();
}

GameObject* Name::FindObject(StringRange text)
{
    const NameRegistry::Entry* entry = FindEntry(text);
    return entry && !entry->value.Empty() ? entry->value.Front() : nullptr;
}

GameObject* Name::FindObject(const String& text)
{
    const NameRegistry::Entry* entry = text.Empty() ? nullptr : NameRegistry::Objects().Find(text);
    return entry && !entry->value.Empty() ? entry->value.Front() : nullptr;
}

GameObject* Name::FindObjectFrom(GameObject* context, StringRange text)
{
    if (StringRange::Equals(text, StringRange("<self>"))) {
        if (context)
            return context;
        return FindObject(text);
    }
    if (context && context->Has<Children>()) {
        if (GameObject* child = context->Get<Children>()->FindChild(text))
            return child;
    }
    return FindObject(text);
}

const NameRegistry::Entry* Name::FindEntry(StringRange text)
{
    if (text.Empty())
        return nullptr;
    return NameRegistry::Objects().Find(text);
}

}
