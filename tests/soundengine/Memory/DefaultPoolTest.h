#pragma once
// A memory manager with a 1 MB default pool, for the tests that run without the whole engine.
#include "Memory/SeMemoryMgr.h"

#include <gtest/gtest.h>

class DefaultPoolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SE::SePoolTableSettings settings{8};
        ASSERT_EQ(SE::MemoryMgr::Init(&settings), SE::SE_Success);
        g_DefaultPoolId = SE::MemoryMgr::CreatePool(nullptr, 1 << 20, 64, SE::SeMallocAlloc);
        ASSERT_NE(g_DefaultPoolId, SE::SE_INVALID_POOL_ID);
    }
    void TearDown() override
    {
        SE::MemoryMgr::DestroyPool(g_DefaultPoolId);
        g_DefaultPoolId = SE::SE_INVALID_POOL_ID;
        SE::MemoryMgr::Term();
    }
    // Bytes the default pool has lent out.
    static uint32_t DefaultPoolUsed()
    {
        SE::MemoryMgr::PoolMemInfo info{};
        SE::MemoryMgr::GetPoolMemoryUsed(g_DefaultPoolId, info);
        return info.uUsed;
    }
};
