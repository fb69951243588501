#include "Platform/CSeHostGlobalContext.h"

#include <gtest/gtest.h>

using namespace SE;

namespace
{
// The leaves the next context reads.
struct Leaves
{
    SeUInt32 highestLeaf;
    SeUInt32 ecx1;
    SeUInt32 edx1;
    SeUInt32 highestExtendedLeaf;
    SeUInt32 cacheEcx;
};
Leaves g_leaves;

SeCpuidLeaf FakeCpuid(SeUInt32 leaf)
{
    SeCpuidLeaf registers;
    switch (leaf)
    {
    case 0:
        registers.eax = g_leaves.highestLeaf;
        break;
    case 1:
        registers.ecx = g_leaves.ecx1;
        registers.edx = g_leaves.edx1;
        break;
    case 0x80000000:
        registers.eax = g_leaves.highestExtendedLeaf;
        break;
    case 0x80000006:
        registers.ecx = g_leaves.cacheEcx;
        break;
    default:
        ADD_FAILURE() << "leaf " << leaf << " read";
        break;
    }
    return registers;
}
}

TEST(HostGlobalContext, FeaturesAndCacheFromTheLeaves)
{
    struct Case
    {
        const char* what;
        Leaves leaves;
        SeUInt32 features;
        SeUInt32 l2Kb;
        SeUInt32 lineBytes;
    };
    const Case cases[] = {
        {"SSE to SSSE3, cache described", {1, 0x201, 0x6000000, 0x80000008, (512u << 16) | 64}, 15, 512, 64},
        {"SSE only", {1, 0, 1u << 25, 0x80000006, (256u << 16) | 32}, 1, 256, 32},
        {"SSE3 without SSE", {1, 1, 0, 0x80000006, (2048u << 16) | 128}, 4, 2048, 128},
        {"other bits ignored", {1, 0xFFFF0000u | 0x100, 0xF9FFFFFFu, 0x80000006, 64}, 0, 0, 64},
        {"leaf 1 missing", {0, 0x201, 0x6000000, 0x80000006, (512u << 16) | 64}, 0, 512, 64},
        {"cache leaf missing", {1, 0, 1u << 26, 0x80000005, 0xFFFFFFFF}, 2, 1024, 64},
    };
    for (const Case& c : cases)
    {
        g_leaves = c.leaves;
        CSeHostGlobalContext context(&FakeCpuid);
        EXPECT_EQ(context.GetFeatureFlags(), c.features) << c.what;
        EXPECT_EQ(context.GetL2CacheSize(), c.l2Kb) << c.what;
        EXPECT_EQ(context.GetCacheLineSize(), c.lineBytes) << c.what;
    }
}

TEST(HostGlobalContext, HasFeatureAnswersAnyBitOfTheMask)
{
    g_leaves = {1, 0, 1u << 26, 0x80000005, 0};
    CSeHostGlobalContext context(&FakeCpuid);
    EXPECT_TRUE(context.HasFeature(CSeHostGlobalContext::FeatureSSE2));
    EXPECT_TRUE(context.HasFeature(CSeHostGlobalContext::FeatureSSE | CSeHostGlobalContext::FeatureSSE2));
    EXPECT_FALSE(context.HasFeature(CSeHostGlobalContext::FeatureSSE | CSeHostGlobalContext::FeatureSSSE3));
    EXPECT_FALSE(context.HasFeature(0));
}

TEST(HostGlobalContext, ThisProcessorHasWhatEveryX86_64Has)
{
    const CSeHostGlobalContext& context = CSeHostGlobalContext::Get();
    EXPECT_TRUE(context.HasFeature(CSeHostGlobalContext::FeatureSSE));
    EXPECT_TRUE(context.HasFeature(CSeHostGlobalContext::FeatureSSE2));
    EXPECT_GT(context.GetL2CacheSize(), 0u);
    EXPECT_EQ(&context, &CSeHostGlobalContext::Get());
}
