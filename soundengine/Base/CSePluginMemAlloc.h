#pragma once

#include "Base/ISePlugin.h"

namespace SE
{
// Plug-in memory from one pool, 16-byte aligned. The pool is read at every call, so an allocator
// follows its pool through the engine's start and end.
class CSePluginMemAlloc final : public ISePluginMemAlloc
{
public:
    explicit CSePluginMemAlloc(const SeMemPoolId& poolId) : m_poolId(poolId) {}

    void* Malloc(size_t size) override;
    void Free(void* memory) override;

    // Parameter objects live in the default pool; plug-in instances and motion devices in the
    // lower engine's.
    static CSePluginMemAlloc& ForParams();
    static CSePluginMemAlloc& ForPlugins();

private:
    const SeMemPoolId& m_poolId;
};
} // namespace SE
