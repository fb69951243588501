#pragma once
// The end of a live plug-in instance the lower engine made: the plug-in, its host context and its
// own copy of the effect's parameters (unsubscribed from the effect's curves), each set back to
// null.
#include "Base/CSePluginMemAlloc.h"
#include "Base/ISePlugin.h"
#include "LowerEngine/Plugins/CSeLivePluginParams.h"
#include "Memory/SeNew.h"

namespace SE::LEngine
{
template <class TPlugin, class TContext>
void ReleasePluginInstance(TPlugin*& plugin, TContext*& context, CSeLivePluginParams& params)
{
    if (plugin)
        plugin->Term(&CSePluginMemAlloc::ForPlugins());
    plugin = nullptr;
    if (context)
        SeDelete(g_LEngineDefaultPoolId, context);
    context = nullptr;
    params.Release();
}
} // namespace SE::LEngine
