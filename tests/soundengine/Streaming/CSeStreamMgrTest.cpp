#include "StreamingTestEnv.h"

#include "Streaming/ISeFileLocationResolver.h"

#include <vector>

using namespace SE;
using namespace SE::StreamMgr;
using StreamingTestEnv::Wide;

namespace
{
using StreamMgrTest = StreamingTestEnv::StreamMgrTest;

// Answers every open with a descriptor naming the given device.
class FixedDeviceResolver : public ISeFileLocationResolver
{
public:
    explicit FixedDeviceResolver(SeDeviceID device) : m_device(device) {}
    SERESULT OpenById(SeFileID, SeOpenMode, SeFileOpenFlags*, bool& syncOpen, SeFileDesc& desc) override
    {
        desc.deviceID = m_device;
        syncOpen = false;
        return SE_Success;
    }
    SERESULT OpenByName(
        const SeWChar*, SeOpenMode mode, SeFileOpenFlags* flags, bool& syncOpen, SeFileDesc& desc) override
    {
        return OpenById(0, mode, flags, syncOpen, desc);
    }

private:
    SeDeviceID m_device;
};

std::vector<std::string> g_calls;
void Observer(const SeWChar* language, void* cookie)
{
    char name[64];
    Utf16ToUtf8(language, name, sizeof(name));
    g_calls.push_back(std::string(static_cast<const char*>(cookie)) + ":" + name);
}
} // namespace

TEST_F(StreamMgrTest, CreateReturnsTheExistingManagerWithoutASecondPool)
{
    const int32_t pools = MemoryMgr::GetNumPools();
    SeStreamingSettings settings{65536};
    EXPECT_EQ(CSeStreamMgr::Create(settings), m_mgr);
    EXPECT_EQ(MemoryMgr::GetNumPools(), pools);
    EXPECT_EQ(ISeStreamMgr::Get(), m_mgr);
    EXPECT_EQ(m_mgr->GetStreamMgrProfile(), nullptr);
}

TEST_F(StreamMgrTest, DestroyReleasesThePoolAndTheManager)
{
    const int32_t pools = MemoryMgr::GetNumPools();
    EXPECT_EQ(m_mgr->Destroy(), SE_Success);
    EXPECT_EQ(ISeStreamMgr::Get(), nullptr);
    EXPECT_EQ(CSeStreamMgr::GetPoolID(), SE_INVALID_POOL_ID);
    EXPECT_EQ(MemoryMgr::GetNumPools(), pools - 1);
}

TEST(StreamMgrWithoutMemory, CreateNeedsTheMemoryManager)
{
    SeStreamingSettings settings{65536};
    EXPECT_EQ(CSeStreamMgr::Create(settings), nullptr);
}

TEST_F(StreamMgrTest, CurrentLanguageRefusesLongNamesAndTrailingSeparators)
{
    ASSERT_EQ(CSeStreamMgr::SetCurrentLanguage(u"English(US)"), SE_Success);
    struct Case
    {
        std::string name;
        SERESULT result;
    } cases[] = {
        {"English(US)/", SE_Fail},
        {"English(US)\\", SE_Fail},
        {std::string(32, 'x'), SE_Fail},
        {std::string(31, 'y'), SE_Success},
        {"French", SE_Success},
        {"", SE_Success},
    };
    std::u16string expected = u"English(US)";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CSeStreamMgr::SetCurrentLanguage(Wide(c.name).c_str()), c.result);
        if (c.result == SE_Success)
            expected = Wide(c.name);
        EXPECT_EQ(std::u16string(CSeStreamMgr::GetCurrentLanguage()), expected);
    }
}

TEST_F(StreamMgrTest, LanguageObserversAreCalledNewestFirstAndRemovedByUserData)
{
    g_calls.clear();
    static char a[] = "A", b[] = "B", c[] = "C";
    ASSERT_EQ(CSeStreamMgr::AddLanguageChangeObserver(Observer, a), SE_Success);
    ASSERT_EQ(CSeStreamMgr::AddLanguageChangeObserver(Observer, b), SE_Success);
    ASSERT_EQ(CSeStreamMgr::AddLanguageChangeObserver(Observer, c), SE_Success);
    ASSERT_EQ(CSeStreamMgr::AddLanguageChangeObserver(Observer, b), SE_Success);
    CSeStreamMgr::SetCurrentLanguage(u"German");
    EXPECT_EQ(g_calls, (std::vector<std::string>{"B:German", "C:German", "B:German", "A:German"}));

    g_calls.clear();
    CSeStreamMgr::RemoveLanguageChangeObserver(b);
    CSeStreamMgr::SetCurrentLanguage(u"Dutch");
    EXPECT_EQ(g_calls, (std::vector<std::string>{"C:Dutch", "A:Dutch"}));
}

TEST_F(StreamMgrTest, StreamCreationChecksItsArgumentsAndTheResolversDevice)
{
    ISeStdStream* stream = reinterpret_cast<ISeStdStream*>(1);
    EXPECT_EQ(m_mgr->CreateStdByName(nullptr, nullptr, SE_OpenModeRead, stream, true), SE_InvalidParameter);
    EXPECT_EQ(stream, nullptr);

    // No resolver yet.
    EXPECT_EQ(m_mgr->CreateStdById(1, nullptr, SE_OpenModeRead, stream, true), SE_Fail);

    FixedDeviceResolver resolver(5);
    CSeStreamMgr::SetFileLocationResolver(&resolver);
    const uint32_t used = ManagerPoolUsed();
    EXPECT_EQ(m_mgr->CreateStdById(1, nullptr, SE_OpenModeRead, stream, true), SE_Fail);
    EXPECT_EQ(ManagerPoolUsed(), used);

    ISeAutoStream* autoStream = nullptr;
    SeAutoStmHeuristics heuristics{1.0f, 0, 0, 1, 50};
    heuristics.priority = 101;
    EXPECT_EQ(m_mgr->CreateAutoById(1, nullptr, heuristics, nullptr, autoStream, false), SE_InvalidParameter);
    heuristics.priority = 50;
    heuristics.fThroughput = -1.0f;
    EXPECT_EQ(m_mgr->CreateAutoById(1, nullptr, heuristics, nullptr, autoStream, false), SE_InvalidParameter);
    heuristics.fThroughput = 1.0f;
    EXPECT_EQ(m_mgr->CreateAutoByName(nullptr, nullptr, heuristics, nullptr, autoStream, false), SE_InvalidParameter);
    CSeStreamMgr::SetFileLocationResolver(nullptr);
}
