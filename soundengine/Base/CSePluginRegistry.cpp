#include "Base/CSePluginRegistry.h"

#include "Base/CSeArray.h"
#include "Base/CSePluginMemAlloc.h"

namespace SE
{
namespace
{
struct PluginEntry
{
    SeUInt32 key;
    SeCreatePluginCallback create;
    SeCreateParamCallback createParam;
};

struct CodecEntry
{
    SeUInt32 key;
    SeCreateCodecCallback fileFactory;
    SeCreateCodecCallback memoryFactory;
};

struct MotionDeviceEntry
{
    SeUInt32 key;
    SeCreateMotionDeviceCallback create;
};

constexpr SeUInt32 MotionDeviceType = 4;

CSeArray<PluginEntry> g_plugins;
CSeArray<CodecEntry> g_codecs;
CSeArray<MotionDeviceEntry> g_motionDevices;

template <class TEntry>
const TEntry* Find(const CSeArray<TEntry>& entries, SeUInt32 key)
{
    for (const TEntry& entry : entries)
        if (entry.key == key)
            return &entry;
    return nullptr;
}
} // namespace

SERESULT CSePluginRegistry::RegisterPlugin(SePluginType type, SeUInt32 companyId, SeUInt32 pluginId,
    SeCreatePluginCallback create, SeCreateParamCallback createParam)
{
    if (!create || !createParam)
        return SE_InvalidParameter;
    const SeUInt32 key = ClassKey(type, companyId, pluginId);
    if (Find(g_plugins, key) || !g_plugins.AddLast(PluginEntry{key, create, createParam}))
        return SE_Fail;
    return SE_Success;
}

SERESULT CSePluginRegistry::RegisterCodec(
    SeUInt32 companyId, SeUInt32 codecId, SeCreateCodecCallback fileFactory, SeCreateCodecCallback memoryFactory)
{
    if (!fileFactory || !memoryFactory)
        return SE_InvalidParameter;
    const SeUInt32 key = ClassKey(SePluginTypeCodec, companyId, codecId);
    if (Find(g_codecs, key) || !g_codecs.AddLast(CodecEntry{key, fileFactory, memoryFactory}))
        return SE_Fail;
    return SE_Success;
}

void CSePluginRegistry::RegisterMotionDevice(SeUInt32 companyId, SeUInt32 deviceId, SeCreateMotionDeviceCallback create)
{
    const SeUInt32 key = ClassKey(MotionDeviceType, companyId, deviceId);
    if (!Find(g_motionDevices, key))
        g_motionDevices.AddLast(MotionDeviceEntry{key, create});
}

SERESULT CSePluginRegistry::CreatePlugin(ISePluginMemAlloc* allocator, SeUInt32 key, ISePlugin*& plugin)
{
    const PluginEntry* entry = Find(g_plugins, key);
    plugin = entry ? entry->create(allocator) : nullptr;
    return plugin ? SE_Success : SE_Fail;
}

SERESULT CSePluginRegistry::CreatePluginParam(ISePluginMemAlloc* allocator, SeUInt32 key, ISePluginParam*& params)
{
    const PluginEntry* entry = Find(g_plugins, key);
    params = entry ? entry->createParam(allocator) : nullptr;
    return params ? SE_Success : SE_Fail;
}

ISeSoftwareCodec* CSePluginRegistry::CreateCodec(void* sourceContext, SeUInt32 storageType, SeUInt32 key)
{
    const CodecEntry* entry = Find(g_codecs, key);
    if (!entry)
        return nullptr;
    return storageType == StorageStreamedFile ? entry->fileFactory(sourceContext) : entry->memoryFactory(sourceContext);
}

SERESULT CSePluginRegistry::CreateMotionDevice(SeUInt32 companyId, SeUInt32 deviceId, void* initData, SeUInt8 player,
    ISeMotionDevicePlugin*& device, SeUInt32 extra)
{
    device = nullptr;
    const MotionDeviceEntry* entry = Find(g_motionDevices, ClassKey(MotionDeviceType, companyId, deviceId));
    if (!entry || !entry->create)
        return SE_Fail;
    CSePluginMemAlloc& allocator = CSePluginMemAlloc::ForPlugins();
    ISeMotionDevicePlugin* created = entry->create(&allocator);
    if (!created)
        return SE_Fail;
    if (created->Init(&allocator, initData, player, extra) != SE_Success)
    {
        created->Term(&allocator);
        return SE_Fail;
    }
    device = created;
    return SE_Success;
}

void CSePluginRegistry::Term()
{
    g_plugins.Term();
    g_codecs.Term();
    g_motionDevices.Term();
}
} // namespace SE
