#include "Gameplay/GameplayGlobals.h"

#include "Containers/ReportError.h"
#include "Meta/Components/HashMapMeta.h"
#include "Meta/Components/MetaNotPOD.h"
#include "Meta/Components/MetaNumber.h"
#include "Meta/MetaClassBuilder.h"
#include "Resource/ResourceManager.h"

#include <cmath>

namespace Orlavane {

namespace {

void RegisterGameplayGlobalsMeta(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPOD<GameplayGlobalsImpl>);
    MetaClassBuilder<GameplayGlobalsImpl> metaClass(meta);
    LF_META_MEMBER(metaClass, m_data, 1);
}

}

LF_META_DEFINE(StringVariantMap, "StringVariantMap", (RegisterHashMapMeta<String, Variant>))
LF_META_DEFINE(GameplayGlobalsImpl, "GameplayGlobalsImpl", RegisterGameplayGlobalsMeta)

GameplayGlobalsImpl* GetGameplayGlobals()
{
    RefVariant object = GetResourceRef(StringRange("GameplayGlobals.trr"));
    if (!object.m_data || !object.m_type)
        return nullptr;
    if (object.m_type != GetMetaData<GameplayGlobalsImpl>()) {
        LF_ERROR("GameplayGlobals.trr holds a %s, not the gameplay globals!", object.m_type->TypeName());
        return nullptr;
    }
    return static_cast<GameplayGlobalsImpl*>(object.m_data);
}

Variant GetGameplayGlobal(const String& key)
{
    GameplayGlobalsImpl* globals = GetGameplayGlobals();
    if (!globals)
        return Variant();
    const StringVariantMap::Cell* cell = globals->m_data.Find(key.Range());
    if (!cell) {
        LF_ERROR("Could not find key in hash map!");
        return Variant();
    }
    return cell->value;
}

float GetGameplayGlobalSeconds(const String& key, float fallback)
{
    Variant value = GetGameplayGlobal(key);
    MetaData* type = value.GetType();
    if (type && type->HasComponent<MetaNumber>()) {
        double seconds = RefVariant(value.GetData(), type).ToNumber();
        if (std::isfinite(seconds) && seconds > 0.0)
            return static_cast<float>(seconds);
    }
    LF_ERROR(
        "The gameplay global %s is no time above 0; %g seconds are used.", key.CStr(), static_cast<double>(fallback));
    return fallback;
}

}
