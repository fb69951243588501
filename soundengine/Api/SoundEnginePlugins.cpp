#include "Api/SoundEnginePlugins.h"

#include "Base/CSePluginRegistry.h"

namespace SE
{
namespace SoundEngine
{
SERESULT RegisterPlugin(SePluginType type, SeUInt32 companyId, SeUInt32 pluginId, SeCreatePluginCallback create,
    SeCreateParamCallback createParam)
{
    return CSePluginRegistry::RegisterPlugin(type, companyId, pluginId, create, createParam);
}

SERESULT RegisterCodec(
    SeUInt32 companyId, SeUInt32 codecId, SeCreateCodecCallback fileFactory, SeCreateCodecCallback memoryFactory)
{
    return CSePluginRegistry::RegisterCodec(companyId, codecId, fileFactory, memoryFactory);
}
} // namespace SoundEngine

namespace MotionEngine
{
void RegisterMotionDevice(SeUInt32 companyId, SeUInt32 deviceId, SeCreateMotionDeviceCallback create)
{
    CSePluginRegistry::RegisterMotionDevice(companyId, deviceId, create);
}
} // namespace MotionEngine
} // namespace SE
