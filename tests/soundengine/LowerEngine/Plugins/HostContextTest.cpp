#include "../../Banks/BankEngineTest.h"

#include "BankItems.h"
#include "Banks/CSeLoadedBank.h"
#include "LowerEngine/ISeVoiceOwner.h"
#include "../Voice/VoiceTestSupport.h"
#include "LowerEngine/Plugins/CSeHostContext.h"
#include "Memory/SeMemoryMgr.h"
#include "Objects/CSeEffectObject.h"
#include "Platform/CSeHostGlobalContext.h"

#include <memory>

using namespace SE;
using namespace SE::Tools;

namespace
{
constexpr SeBankID MediaBankId = 0x30;
constexpr SeUniqueID EffectId = 0x300;

// A voice as the contexts see it.
struct StubVoice final : TestVoiceOwner
{
    SePlayingID PlayingID() const override { return 42; }
    SeUInt16 LoopCount() const override { return 3; }
};

class HostContexts : public BankEngineTest
{
protected:
    void SetUp() override
    {
        BankEngineTest::SetUp();
        BankDescription bank;
        bank.bankId = MediaBankId;
        bank.media = {{0x3001, std::vector<uint8_t>(32, 1)}, {0x3002, std::vector<uint8_t>(8, 2)}};
        BankEffectObject effect;
        effect.media = {{0, 0x3001}, {1, 0x3002}, {2, 0x3999}}; // 0x3999 is in no bank
        bank.items = {BankItems::CustomEffect(EffectId, effect)};
        m_bank = std::make_unique<AlignedBank>(BankWriter::Write(bank));
        SeBankID bankId = 0;
        ASSERT_EQ(SoundEngine::LoadBank(m_bank->Data(), m_bank->Size(), bankId), SE_Success);
        CSeIndexedObject* object = g_pIndex->Table(SeIndexType_FxCustom).GetPtrAndAddRef(EffectId);
        ASSERT_NE(object, nullptr);
        m_effect = static_cast<CSeEffectObject*>(object);
    }
    void TearDown() override
    {
        if (m_effect)
            m_effect->Release();
        BankEngineTest::TearDown();
    }
    // The bank's load count: 1 while only the load holds it.
    int32_t BankLoadCount()
    {
        CSeAutoLock<CSeLock> lock(CSeLoadedBank::BankLock());
        CSeLoadedBank* bank = g_pBankMgr->FindBankLocked(MediaBankId);
        return bank ? bank->m_loadRefCount.load() : 0;
    }

    std::unique_ptr<AlignedBank> m_bank;
    CSeEffectObject* m_effect = nullptr;
    StubVoice m_voice;
};
}

TEST_F(HostContexts, EachKindAnswersForItsPlace)
{
    CSeInsertEffectHostContext insert(m_effect, &m_voice);
    CSeBusEffectHostContext aux(m_effect, true);
    CSeBusEffectHostContext bus(nullptr, false);
    CSeSourceHostContext source(m_effect, &m_voice);
    CSeSourceHostContext voiceless(m_effect, static_cast<const ISeVoiceOwner*>(nullptr));

    EXPECT_FALSE(insert.IsOnAuxBus());
    EXPECT_TRUE(aux.IsOnAuxBus());
    EXPECT_FALSE(bus.IsOnAuxBus());
    EXPECT_EQ(insert.GetPlayingID(), 42u);
    EXPECT_EQ(aux.GetPlayingID(), SE_INVALID_PLAYING_ID);
    EXPECT_EQ(source.GetPlayingID(), 42u);
    EXPECT_EQ(source.GetLoopCount(), 3);
    EXPECT_EQ(voiceless.GetPlayingID(), SE_INVALID_PLAYING_ID);
    EXPECT_EQ(voiceless.GetLoopCount(), 0);
    for (ISeEffectHostContext* context : std::initializer_list<ISeEffectHostContext*>{&insert, &aux})
    {
        EXPECT_EQ(context->GetMaxBufferLength(), 1024);
        EXPECT_EQ(context->GetStreamMgr(), ISeStreamMgr::Get());
        EXPECT_EQ(context->GlobalContext(), &CSeHostGlobalContext::Get());
    }
    EXPECT_EQ(source.GetMaxBufferLength(), 1024);
}

TEST_F(HostContexts, MediaAreCachedWithTheirBankUntilTheContextGoes)
{
    EXPECT_EQ(BankLoadCount(), 1);
    {
        CSeSourceHostContext context(m_effect, &m_voice);
        SeUInt8* data = nullptr;
        SeUInt32 size = 0;
        context.GetPluginMedia(1, data, size);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(size, 8u);
        EXPECT_EQ(data[0], 2);
        EXPECT_EQ(BankLoadCount(), 2);

        // Asked again: the cached entry, no further reference.
        SeUInt8* again = nullptr;
        context.GetPluginMedia(1, again, size);
        EXPECT_EQ(again, data);
        EXPECT_EQ(BankLoadCount(), 2);

        context.GetPluginMedia(0, data, size);
        EXPECT_EQ(size, 32u);
        EXPECT_EQ(BankLoadCount(), 3);

        // No media at that index, or a media no bank holds: nothing, and nothing kept.
        for (SeUInt32 index : {2u, 7u})
        {
            data = reinterpret_cast<SeUInt8*>(1);
            size = 5;
            context.GetPluginMedia(index, data, size);
            EXPECT_EQ(data, nullptr) << index;
            EXPECT_EQ(size, 0u) << index;
        }
        EXPECT_EQ(BankLoadCount(), 3);
    }
    EXPECT_EQ(BankLoadCount(), 1);
    m_effect->Release();
    m_effect = nullptr;
    ASSERT_EQ(SoundEngine::UnloadBank(MediaBankId), SE_Success);
    ExpectNothingLeft();
}

TEST_F(HostContexts, AMediaTheCacheCannotKeepIsNotHandedOut)
{
    auto context = std::make_unique<CSeInsertEffectHostContext>(m_effect, &m_voice);
    // Take every block the default pool has left.
    std::vector<void*> blocks;
    while (void* block = MemoryMgr::Malloc(g_DefaultPoolId, 16))
        blocks.push_back(block);
    SeUInt8* data = reinterpret_cast<SeUInt8*>(1);
    SeUInt32 size = 5;
    context->GetPluginMedia(0, data, size);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(BankLoadCount(), 1) << "the bank was not handed back";
    for (void* block : blocks)
        MemoryMgr::Free(g_DefaultPoolId, block);

    context->GetPluginMedia(0, data, size);
    EXPECT_EQ(size, 32u);
    context.reset();
    m_effect->Release();
    m_effect = nullptr;
    ASSERT_EQ(SoundEngine::UnloadBank(MediaBankId), SE_Success);
    ExpectNothingLeft();
}
