#pragma once
// The end of a live plug-in instance the lower engine made: the plug-in, its host context and its
// own copy of the effect's parameters, each set back to null.
#include "Base/CSePluginMemAlloc.h"
#include "Base/ISePlugin.h"
#include "Memory/SeNew.h"

namespace SE::LEngine
{
template <class TPlugin, class TContext>
void ReleasePluginInstance(TPlugin*& plugin, TContext*& context, ISePluginParam*& params)
{
    ISePluginMemAlloc* allocator = &CSePluginMemAlloc::ForPlugins();
    if (plugin)
        plugin->Term(allocator);
    plugin = nullptr;
    if (context)
        SeDelete(g_LEngineDefaultPoolId, context);
    context = nullptr;
    if (params)
        params->Term(allocator);
    params = nullptr;
}
} // namespace SE::LEngine
