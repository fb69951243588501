#pragma once
// The factories of effects, source plug-ins, codecs and motion devices that the game registers,
// found by class key: plug-in id << 16, plus company id << 4, plus the type in the low 4 bits.
// Registration happens on the game's thread before sounds play, creation on the audio and bank
// threads: no lock.
#include "Base/ISePlugin.h"

namespace SE
{
class CSePluginRegistry
{
public:
    static constexpr SeUInt32 StorageStreamedFile = 1;

    static constexpr SeUInt32 ClassKey(SeUInt32 type, SeUInt32 companyId, SeUInt32 pluginId)
    {
        return (pluginId << 16) + (companyId << 4) + (type & 0xF);
    }

    // SE_Fail when the key is taken (the first factories stay) or memory runs out;
    // SE_InvalidParameter when a factory is null.
    static SERESULT RegisterPlugin(SePluginType type, SeUInt32 companyId, SeUInt32 pluginId,
        SeCreatePluginCallback create, SeCreateParamCallback createParam);
    static SERESULT RegisterCodec(
        SeUInt32 companyId, SeUInt32 codecId, SeCreateCodecCallback fileFactory, SeCreateCodecCallback memoryFactory);
    // A key already registered keeps its factory.
    static void RegisterMotionDevice(SeUInt32 companyId, SeUInt32 deviceId, SeCreateMotionDeviceCallback create);

    // SE_Fail with null when the key is unknown or the factory makes nothing.
    static SERESULT CreatePlugin(ISePluginMemAlloc* allocator, SeUInt32 key, ISePlugin*& plugin);
    static SERESULT CreatePluginParam(ISePluginMemAlloc* allocator, SeUInt32 key, ISePluginParam*& params);
    // Streamed files use the file factory, every other storage the memory factory; null when the
    // key is unknown.
    static ISeSoftwareCodec* CreateCodec(void* sourceContext, SeUInt32 storageType, SeUInt32 key);
    // Made with the plug-in allocator and initialised; a device whose Init fails is terminated
    // and SE_Fail returned with null.
    static SERESULT CreateMotionDevice(SeUInt32 companyId, SeUInt32 deviceId, void* initData, SeUInt8 player,
        ISeMotionDevicePlugin*& device, SeUInt32 extra);

    // Forgets every factory (at the engine's Term).
    static void Term();
};
} // namespace SE
