#include "LowerEngine/Voice/SeInsertEffectFactory.h"

#include "Base/CSePluginMemAlloc.h"
#include "Base/CSePluginRegistry.h"
#include "Base/ISePlugin.h"
#include "LowerEngine/Voice/CSeOutOfPlaceEffectStage.h"
#include "Memory/SeNew.h"
#include "Objects/CSeEffectObject.h"

namespace SE::LEngine
{
CSeInsertEffectStage* CreateInsertEffectStage(CSeEffectObject* effect, ISeVoiceOwner* voice, SeUInt32 slot,
    SeAudioFormat& format, ISeStageInput* input, SERESULT& result)
{
    result = SE_Fail;
    ISePluginMemAlloc* allocator = &CSePluginMemAlloc::ForPlugins();
    ISePlugin* plugin = nullptr;
    if (!effect || CSePluginRegistry::CreatePlugin(allocator, effect->PluginId(), plugin) != SE_Success || !plugin)
        return nullptr;
    SePluginInfo info;
    // Plug-ins run on the audio thread within the frame: one that works on its own time is refused.
    if (plugin->DescribePlugin(info) != SE_Success || info.type != SePluginTypeEffect || info.isAsynchronous)
    {
        plugin->Term(allocator);
        return nullptr;
    }
    CSeInsertEffectStage* stage = info.isInPlace
        ? SeNew<CSeInsertEffectStage>(g_LEngineDefaultPoolId)
        : static_cast<CSeInsertEffectStage*>(SeNew<CSeOutOfPlaceEffectStage>(g_LEngineDefaultPoolId));
    if (!stage)
    {
        plugin->Term(allocator);
        result = SE_InsufficientMemory;
        return nullptr;
    }
    result = stage->Init(static_cast<ISeEffectPlugin*>(plugin), effect, voice, slot, format, input);
    if (result != SE_Success)
    {
        DestroyInsertEffectStage(stage);
        return nullptr;
    }
    return stage;
}

void DestroyInsertEffectStage(CSeInsertEffectStage* stage)
{
    if (stage)
        SeDelete(g_LEngineDefaultPoolId, stage);
}
} // namespace SE::LEngine
