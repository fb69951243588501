#include "ResourceTestRecords.h"

#include "Containers/Allocation.h"
#include "FileIO/FileIO.h"
#include "Meta/Components/MetaNotPOD.h"
#include "Meta/MetaClass.h"
#include "Meta/MetaData.h"
#include "Meta/Variants/VariantFunction.h"
#include "Resource/ResourceManager.h"
#include "Resource/ResourceRegistration.h"

#include <cstdint>

namespace Orlavane {

namespace {

void RegisterTuningRecord(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPOD<TuningRecord>);
    MetaClass* metaClass = new MetaClass;
    LF_META_ADD_MEMBER(metaClass, TuningRecord, m_speed, 1);
    LF_META_ADD_MEMBER(metaClass, TuningRecord, m_label, 1);
    LF_META_ADD_MEMBER(metaClass, TuningRecord, m_count, 0);
    metaClass->AddGetSet(String::FromLiteral("Volume"), GetMetaData<float>(), 1,
        VariantFunction::FromMethod<&TuningRecord::GetVolume>(),
        VariantFunction::FromMethod<&TuningRecord::SetVolume>());
    metaClass->AddGetSet(String::FromLiteral("Gain"), GetMetaData<float>(), 0,
        VariantFunction::FromMethod<&TuningRecord::GetGain>(), VariantFunction::FromMethod<&TuningRecord::SetGain>());
    metaClass->AddFunction(
        String::FromLiteral("SetFilename"), VariantFunction::FromMethod<&TuningRecord::SetFilename>());
    meta->Set(metaClass);
}

}

LF_META_DEFINE(TuningRecord, "TuningRecord", RegisterTuningRecord)
LF_META_DEFINE(LinkResource, "LinkResource", RegisterResourceType<LinkResource>)

void LinkResource::Load(const String& path)
{
    m_loadedFrom = path;
    m_fromMemory = false;
    std::uint32_t size = 0;
    char* text = ReadWholeFile(path, size);
    if (text)
        Resolve(StringRange::FromSize(text, size));
    AlignedFree(text);
}

void LinkResource::LoadFromMemory(const String& path, StringRange bytes)
{
    m_loadedFrom = path;
    m_fromMemory = true;
    Resolve(bytes);
}

void LinkResource::Resolve(StringRange name)
{
    m_target = GetResourceRef(name).GetData();
}

}
