#include "LowerEngine/Voice/SeVoiceSourceFactory.h"

#include "Base/CSePluginRegistry.h"
#include "LowerEngine/ISeVoiceOwner.h"
#include "LowerEngine/Sources/CSeMemoryADPCMSource.h"
#include "LowerEngine/Sources/CSeMemoryPCMSource.h"
#include "LowerEngine/Sources/CSeMemoryVorbisSource.h"
#include "LowerEngine/Sources/CSePluginSource.h"
#include "LowerEngine/Sources/CSeStreamedADPCMSource.h"
#include "LowerEngine/Sources/CSeStreamedPCMSource.h"
#include "LowerEngine/Sources/CSeStreamedVorbisSource.h"
#include "Memory/SeNew.h"

namespace SE
{
namespace LEngine
{
namespace
{
constexpr SeUInt32 StorageStreamed = 1;
constexpr SeUInt32 StoragePlugin = 2;
constexpr SeUInt32 StorageInMemory = 3;
constexpr SeUInt32 CodecPcm = 1;
constexpr SeUInt32 CodecAdpcm = 2;
} // namespace

CSeVoiceSource* CreateSource(ISeVoiceOwner& instance)
{
    SeUInt32 storage = 0;
    SePluginID key = 0;
    instance.GetSourceKind(storage, key);
    const SeUInt32 codec = key >> 16;
    if (storage == StoragePlugin)
        return SeNew<CSePluginSource>(g_LEngineDefaultPoolId, instance);
    if (key < 0x10000 || (storage != StorageStreamed && storage != StorageInMemory))
        return nullptr;
    if (codec == CodecPcm)
        return storage == StorageInMemory
            ? static_cast<CSeVoiceSource*>(SeNew<CSeMemoryPCMSource>(g_LEngineDefaultPoolId, instance))
            : SeNew<CSeStreamedPCMSource>(g_LEngineDefaultPoolId, instance);
    if (codec == CodecAdpcm)
        return storage == StorageInMemory
            ? static_cast<CSeVoiceSource*>(SeNew<CSeMemoryADPCMSource>(g_LEngineDefaultPoolId, instance))
            : SeNew<CSeStreamedADPCMSource>(g_LEngineDefaultPoolId, instance);
    return static_cast<CSeVoiceSource*>(
        CSePluginRegistry::CreateCodec(static_cast<ISeSourceOwner*>(&instance), storage, key));
}

void DestroySource(CSeVoiceSource* source)
{
    if (!source)
        return;
    source->Close();
    SeDelete(g_LEngineDefaultPoolId, source);
}

ISeSoftwareCodec* CreateMemoryVorbisCodec(void* sourceContext)
{
    return SeNew<CSeMemoryVorbisSource>(g_LEngineDefaultPoolId, *static_cast<ISeSourceOwner*>(sourceContext));
}

ISeSoftwareCodec* CreateStreamedVorbisCodec(void* sourceContext)
{
    return SeNew<CSeStreamedVorbisSource>(g_LEngineDefaultPoolId, *static_cast<ISeSourceOwner*>(sourceContext));
}
} // namespace LEngine
} // namespace SE
