// The registrations of the output manager and its handlers: the engine makes the manager and
// each handler through these records at start-up, and they are never destroyed through a value.
#include "Meta/Components/MetaInherited.h"
#include "Meta/Components/MetaNotPOD.h"
#include "Meta/MetaData.h"
#include "Shared/OutputHandlerFile.h"
#include "Shared/OutputHandlerStd.h"
#include "Shared/OutputHandlerVS.h"
#include "Shared/OutputHandlerWindow.h"
#include "Shared/OutputManagerImpl.h"

namespace Orlavane {

namespace {

constexpr u16 Immortal = static_cast<u16>(MetaTypeInfo::immortal);

void RegisterOutputManagerMeta(MetaData* meta)
{
    meta->Set(new DerivedMetaNotInstantiable<OutputManager>);
    meta->SetTypeInfo(Immortal);
}

void RegisterOutputManagerImplMeta(MetaData* meta)
{
    CreateMetaInheritable<OutputManagerImpl, OutputManager>(meta);
    meta->Set(new DerivedMetaNotPOD<OutputManagerImpl>);
    meta->SetTypeInfo(Immortal);
}

void RegisterOutputHandlerMeta(MetaData* meta)
{
    meta->Set(new DerivedMetaNotInstantiable<OutputHandler>);
}

template <typename Handler>
void RegisterHandlerMeta(MetaData* meta)
{
    CreateMetaInheritable<Handler, OutputHandler>(meta);
    meta->Set(new DerivedMetaNotPOD<Handler>);
    meta->SetTypeInfo(Immortal);
}

}

LF_META_DEFINE(OutputManagerImpl, "OutputManagerImpl", RegisterOutputManagerImplMeta)
LF_META_DEFINE(OutputManager, "OutputManager", RegisterOutputManagerMeta)
LF_META_DEFINE(OutputHandler, "OutputHandler", RegisterOutputHandlerMeta)
LF_META_DEFINE(OutputHandlerWindow, "OutputHandlerWindow", RegisterHandlerMeta<OutputHandlerWindow>)
LF_META_DEFINE(OutputHandlerFile, "OutputHandlerFile", RegisterHandlerMeta<OutputHandlerFile>)
LF_META_DEFINE(OutputHandlerVS, "OutputHandlerVS", RegisterHandlerMeta<OutputHandlerVS>)
LF_META_DEFINE(OutputHandlerStd, "OutputHandlerStd", RegisterHandlerMeta<OutputHandlerStd>)

}
