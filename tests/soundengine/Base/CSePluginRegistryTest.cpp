#include "../Memory/DefaultPoolTest.h"

#include "Base/CSePluginMemAlloc.h"
#include "Base/CSePluginRegistry.h"

#include <string>
#include <vector>

using namespace SE;

namespace
{
// Every factory call and plug-in operation, in order.
std::vector<std::string> g_calls;

class FakeParams final : public ISePluginParam
{
public:
    explicit FakeParams(int maker) : maker(maker) {}
    SERESULT SetParameter(SePluginParamID, const void*, SeUInt32) override { return SE_Success; }
    ISePluginParam* Duplicate(ISePluginMemAlloc*) override { return nullptr; }
    SERESULT Init(ISePluginMemAlloc*, const void*, SeUInt32) override { return SE_Success; }
    SERESULT Term(ISePluginMemAlloc*) override
    {
        delete this;
        return SE_Success;
    }
    SERESULT SetParameterBlock(const void*, SeUInt32) override { return SE_Success; }
    int maker;
};

class FakePlugin final : public ISePlugin
{
public:
    explicit FakePlugin(int maker) : maker(maker) {}
    SERESULT Term(ISePluginMemAlloc*) override
    {
        delete this;
        return SE_Success;
    }
    SERESULT Reset() override { return SE_Success; }
    SERESULT DescribePlugin(SePluginInfo&) override { return SE_Success; }
    int maker;
};

struct FakeCodec final : ISeSoftwareCodec
{
    FakeCodec(std::string factory, void* context) : factory(std::move(factory)), context(context) {}
    std::string factory;
    void* context;
};

class FakeDevice final : public ISeMotionDevicePlugin
{
public:
    explicit FakeDevice(SERESULT initResult) : m_initResult(initResult) {}
    SERESULT Init(ISePluginMemAlloc* allocator, void* initData, SeUInt8 player, SeUInt32 extra) override
    {
        g_calls.push_back("init " + std::to_string(allocator == &CSePluginMemAlloc::ForPlugins()) + " "
            + static_cast<const char*>(initData) + " " + std::to_string(player) + " " + std::to_string(extra));
        return m_initResult;
    }
    SERESULT Term(ISePluginMemAlloc*) override
    {
        g_calls.push_back("term");
        delete this;
        return SE_Success;
    }
    SERESULT Reset() override { return SE_Success; }
    SERESULT DescribePlugin(SePluginInfo&) override { return SE_Success; }

private:
    SERESULT m_initResult;
};

ISePlugin* FirstPlugin(ISePluginMemAlloc*)
{
    return new FakePlugin(1);
}
ISePlugin* SecondPlugin(ISePluginMemAlloc*)
{
    return new FakePlugin(2);
}
ISePlugin* NoPlugin(ISePluginMemAlloc*)
{
    return nullptr;
}
ISePluginParam* FirstParams(ISePluginMemAlloc*)
{
    return new FakeParams(1);
}
ISePluginParam* SecondParams(ISePluginMemAlloc*)
{
    return new FakeParams(2);
}
ISePluginParam* NoParams(ISePluginMemAlloc*)
{
    return nullptr;
}
ISeSoftwareCodec* FileCodec(void* context)
{
    return new FakeCodec("file", context);
}
ISeSoftwareCodec* MemoryCodec(void* context)
{
    return new FakeCodec("memory", context);
}
ISeSoftwareCodec* OtherCodec(void* context)
{
    return new FakeCodec("other", context);
}
ISeMotionDevicePlugin* GoodDevice(ISePluginMemAlloc*)
{
    return new FakeDevice(SE_Success);
}
ISeMotionDevicePlugin* FailingDevice(ISePluginMemAlloc*)
{
    return new FakeDevice(SE_Fail);
}

class PluginRegistry : public DefaultPoolTest
{
protected:
    void SetUp() override
    {
        DefaultPoolTest::SetUp();
        g_calls.clear();
    }
    void TearDown() override
    {
        CSePluginRegistry::Term();
        EXPECT_EQ(DefaultPoolUsed(), 0u) << "Term left registry entries behind";
        DefaultPoolTest::TearDown();
    }
};
} // namespace

TEST_F(PluginRegistry, ClassKeysPackIdCompanyAndType)
{
    EXPECT_EQ(CSePluginRegistry::ClassKey(SePluginTypeCodec, 0, 4), 0x40001u);
    EXPECT_EQ(CSePluginRegistry::ClassKey(SePluginTypeSource, 3, 0x91), 0x910032u);
    // Only the low four bits of the type count.
    EXPECT_EQ(CSePluginRegistry::ClassKey(0x13, 1, 2), 0x20013u);
}

TEST_F(PluginRegistry, TheFirstRegistrationOfAKeyStays)
{
    ASSERT_EQ(CSePluginRegistry::RegisterPlugin(SePluginTypeEffect, 0, 136, &FirstPlugin, &FirstParams), SE_Success);
    EXPECT_EQ(CSePluginRegistry::RegisterPlugin(SePluginTypeEffect, 0, 136, &SecondPlugin, &SecondParams), SE_Fail);
    // Another type or company is another key.
    EXPECT_EQ(CSePluginRegistry::RegisterPlugin(SePluginTypeSource, 0, 136, &SecondPlugin, &SecondParams), SE_Success);
    EXPECT_EQ(CSePluginRegistry::RegisterPlugin(SePluginTypeEffect, 1, 136, &SecondPlugin, &SecondParams), SE_Success);

    const SeUInt32 key = CSePluginRegistry::ClassKey(SePluginTypeEffect, 0, 136);
    ISePlugin* plugin = nullptr;
    ISePluginParam* params = nullptr;
    ASSERT_EQ(CSePluginRegistry::CreatePlugin(&CSePluginMemAlloc::ForPlugins(), key, plugin), SE_Success);
    ASSERT_EQ(CSePluginRegistry::CreatePluginParam(&CSePluginMemAlloc::ForParams(), key, params), SE_Success);
    EXPECT_EQ(static_cast<FakePlugin*>(plugin)->maker, 1);
    EXPECT_EQ(static_cast<FakeParams*>(params)->maker, 1);
    plugin->Term(nullptr);
    params->Term(nullptr);

    ASSERT_EQ(CSePluginRegistry::RegisterCodec(0, 4, &FileCodec, &MemoryCodec), SE_Success);
    EXPECT_EQ(CSePluginRegistry::RegisterCodec(0, 4, &OtherCodec, &OtherCodec), SE_Fail);
    int context = 0;
    auto* codec =
        static_cast<FakeCodec*>(CSePluginRegistry::CreateCodec(&context, 3, CSePluginRegistry::ClassKey(1, 0, 4)));
    ASSERT_NE(codec, nullptr);
    EXPECT_EQ(codec->factory, "memory");
    delete codec;
}

TEST_F(PluginRegistry, NullFactoriesAreRefused)
{
    EXPECT_EQ(CSePluginRegistry::RegisterPlugin(SePluginTypeEffect, 0, 1, nullptr, &FirstParams), SE_InvalidParameter);
    EXPECT_EQ(CSePluginRegistry::RegisterPlugin(SePluginTypeEffect, 0, 1, &FirstPlugin, nullptr), SE_InvalidParameter);
    EXPECT_EQ(CSePluginRegistry::RegisterCodec(0, 1, &FileCodec, nullptr), SE_InvalidParameter);
    EXPECT_EQ(CSePluginRegistry::RegisterCodec(0, 1, nullptr, &MemoryCodec), SE_InvalidParameter);
    // Nothing was kept: the key is free for a good registration.
    EXPECT_EQ(CSePluginRegistry::RegisterPlugin(SePluginTypeEffect, 0, 1, &FirstPlugin, &FirstParams), SE_Success);
}

TEST_F(PluginRegistry, UnknownKeysAndEmptyFactoriesGiveNothing)
{
    ASSERT_EQ(CSePluginRegistry::RegisterPlugin(SePluginTypeEffect, 0, 7, &NoPlugin, &NoParams), SE_Success);
    struct Case
    {
        SeUInt32 key;
        const char* what;
    };
    for (const Case& c : {Case{CSePluginRegistry::ClassKey(SePluginTypeEffect, 0, 8), "unknown key"},
             Case{CSePluginRegistry::ClassKey(SePluginTypeEffect, 0, 7), "factory returns null"}})
    {
        ISePlugin* plugin = reinterpret_cast<ISePlugin*>(1);
        ISePluginParam* params = reinterpret_cast<ISePluginParam*>(1);
        EXPECT_EQ(CSePluginRegistry::CreatePlugin(&CSePluginMemAlloc::ForPlugins(), c.key, plugin), SE_Fail) << c.what;
        EXPECT_EQ(plugin, nullptr) << c.what;
        EXPECT_EQ(CSePluginRegistry::CreatePluginParam(&CSePluginMemAlloc::ForParams(), c.key, params), SE_Fail)
            << c.what;
        EXPECT_EQ(params, nullptr) << c.what;
    }
    EXPECT_EQ(CSePluginRegistry::CreateCodec(nullptr, 1, CSePluginRegistry::ClassKey(1, 0, 4)), nullptr);
}

TEST_F(PluginRegistry, CodecsUseTheFileFactoryOnlyForStreamedFiles)
{
    ASSERT_EQ(CSePluginRegistry::RegisterCodec(0, 4, &FileCodec, &MemoryCodec), SE_Success);
    const SeUInt32 key = CSePluginRegistry::ClassKey(SePluginTypeCodec, 0, 4);
    int context = 0;
    struct Case
    {
        SeUInt32 storage;
        const char* factory;
    };
    for (const Case& c : {Case{1, "file"}, Case{2, "memory"}, Case{3, "memory"}, Case{0, "memory"}})
    {
        auto* codec = static_cast<FakeCodec*>(CSePluginRegistry::CreateCodec(&context, c.storage, key));
        ASSERT_NE(codec, nullptr) << c.storage;
        EXPECT_EQ(codec->factory, c.factory) << c.storage;
        EXPECT_EQ(codec->context, &context);
        delete codec;
    }
}

TEST_F(PluginRegistry, AMotionDeviceThatFailsItsInitIsTerminated)
{
    CSePluginRegistry::RegisterMotionDevice(0, 1, &GoodDevice);
    CSePluginRegistry::RegisterMotionDevice(0, 1, &FailingDevice); // ignored: the key exists
    CSePluginRegistry::RegisterMotionDevice(0, 2, &FailingDevice);
    char data[] = "pad";

    ISeMotionDevicePlugin* device = nullptr;
    ASSERT_EQ(CSePluginRegistry::CreateMotionDevice(0, 1, data, 2, device, 77), SE_Success);
    ASSERT_NE(device, nullptr);
    device->Term(nullptr);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"init 1 pad 2 77", "term"}));

    g_calls.clear();
    device = reinterpret_cast<ISeMotionDevicePlugin*>(1);
    EXPECT_EQ(CSePluginRegistry::CreateMotionDevice(0, 2, data, 3, device, 0), SE_Fail);
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"init 1 pad 3 0", "term"}));

    g_calls.clear();
    EXPECT_EQ(CSePluginRegistry::CreateMotionDevice(5, 1, data, 0, device, 0), SE_Fail);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(PluginRegistry, TheAllocatorHandsOutAlignedBlocksOfItsPool)
{
    CSePluginMemAlloc allocator(g_DefaultPoolId);
    void* block = allocator.Malloc(24);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
    EXPECT_GT(DefaultPoolUsed(), 0u);
    allocator.Free(block);
    EXPECT_EQ(DefaultPoolUsed(), 0u);
}
