#include "GameObject/Level.h"

#include "Containers/FailIf.h"
#include "FileIO/File.h"
#include "FileIO/Path.h"
#include "GameObject/GameObject.h"
#include "Meta/Components/MetaNotPOD.h"
#include "Meta/MetaClassBuilder.h"
#include "Resource/ResourceManager.h"
#include "Serialization/JSONOutput.h"

namespace Orlavane {

namespace {

void RegisterLevelMeta(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPOD<Level>);
    MetaClassBuilder<Level> metaClass(meta);
    LF_META_MEMBER(metaClass, m_objects, 0);
    LF_META_MEMBER(metaClass, m_groups, 0);
    LF_META_MEMBER(metaClass, m_properties, 1);
}

}

LF_META_DEFINE(Level, "Level", RegisterLevelMeta)

Array<GameObject*> Level::Instantiate(GameObject* space) const
{
    Array<GameObject*> objects;
    for (const GameObjectInstance& instance : m_objects) {
        if (GameObject* object = instance.Instantiate(space))
            objects.PushBack(object);
    }
    return objects;
}

String Level::ToFileText()
{
    MetaData* type = GetMetaData<Level>();
    JSONOutput output;
    output.BeginMember(StringRange("resource"));
    String typeName = type->Name();
    output.SerializeName(RefVariant::Of(typeName));
    type->Serialize(output, this, StringRange(Serializer::NextName));
    output.EndMember();
    return String::FromRange(output.Text());
}

bool Level::Save(const String& path)
{
    String text = ToFileText();
    File file(Path(path.Range()), File::OpenWrite, 2);
    if (!file.IsOpen())
        return false;
    file.Write(text.CStr(), static_cast<u32>(text.Size()));
    return true;
}

Level* GetLevel(StringRange name)
{
    String file = String::Concat(name, StringRange(".trr"));
    RefVariant object = GetResourceRef(file.Range());
    if (!object.m_data || !object.m_type)
        return nullptr;
    LF_FAIL_IF(object.m_type != GetMetaData<Level>(), nullptr, "%s holds a %s, not a level!", file.CStr(),
        object.m_type->TypeName());
    return static_cast<Level*>(object.m_data);
}

bool IsLevelName(std::string_view name)
{
    auto nameCharacter = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.'
            || c == '-';
    };
    if (name.empty() || name.size() > 64 || name[0] == '.' || name[0] == '-'
        || name.find("..") != std::string_view::npos)
        return false;
    for (char c : name)
        if (!nameCharacter(c))
            return false;
    return true;
}

}
