#pragma once
// The game's registration of the plug-ins, codecs and motion devices the engine may make. Done on
// the game's thread after Init and before sounds play; kept until Term.
#include "Base/ISePlugin.h"

namespace SE
{
namespace SoundEngine
{
// Effects and source plug-ins, by the type given. SE_Fail when the plug-in is already registered
// (its first factories stay) or memory runs out; SE_InvalidParameter when a factory is null.
SERESULT RegisterPlugin(SePluginType type, SeUInt32 companyId, SeUInt32 pluginId, SeCreatePluginCallback create,
    SeCreateParamCallback createParam);
// Codecs: a factory for streamed files and one for media in memory. Results as RegisterPlugin.
SERESULT RegisterCodec(
    SeUInt32 companyId, SeUInt32 codecId, SeCreateCodecCallback fileFactory, SeCreateCodecCallback memoryFactory);
} // namespace SoundEngine

namespace MotionEngine
{
// A device already registered keeps its first factory.
void RegisterMotionDevice(SeUInt32 companyId, SeUInt32 deviceId, SeCreateMotionDeviceCallback create);
} // namespace MotionEngine
} // namespace SE
