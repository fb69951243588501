#include "../StreamingTestEnv.h"

#include "TestSupport.h"

using namespace SE;
using namespace SE::StreamMgr;
using StreamingTestEnv::Wide;

namespace
{
using FileLocationTest = StreamingTestEnv::StreamMgrTest;

SeFileOpenFlags Flags(uint32_t company, uint32_t codec, bool languageSpecific)
{
    return SeFileOpenFlags{company, codec, 0, nullptr, languageSpecific, 0, false, 0};
}
} // namespace

TEST_F(FileLocationTest, NamesResolveUnderTheBasePathAndLanguage)
{
    CSeFileLocationBase location;
    ASSERT_EQ(location.SetBasePath(u"./Resources/Audio/"), SE_Success);
    CSeStreamMgr::SetCurrentLanguage(u"English(US)");
    const SeFileOpenFlags bank = Flags(0, 0, false);
    const SeFileOpenFlags localBank = Flags(0, 0, true);
    const SeFileOpenFlags wholePath = Flags(0, 201, false);
    struct Case
    {
        const char* name;
        const SeFileOpenFlags* flags;
        SeOpenMode mode;
        SERESULT result;
        const char* path;
    } cases[] = {
        {"Init.bnk", &bank, SE_OpenModeRead, SE_Success, "./Resources/Audio/Init.bnk"},
        {"Init.bnk", &localBank, SE_OpenModeRead, SE_Success, "./Resources/Audio/English(US)\\Init.bnk"},
        {"Init.bnk", &localBank, SE_OpenModeWrite, SE_Success, "./Resources/Audio/Init.bnk"},
        {"Init.bnk", nullptr, SE_OpenModeRead, SE_Success, "./Resources/Audio/Init.bnk"},
        {"/tmp/x.pck", &wholePath, SE_OpenModeRead, SE_Success, "/tmp/x.pck"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        SeWChar path[SE_MAX_PATH];
        ASSERT_EQ(location.GetFullFilePath(Wide(c.name).c_str(), c.flags, c.mode, path), c.result);
        EXPECT_EQ(std::u16string(path), Wide(c.path));
    }
}

TEST_F(FileLocationTest, NameLengthsAreBoundedByThePathBuffer)
{
    CSeFileLocationBase location;
    SeWChar path[SE_MAX_PATH];
    EXPECT_EQ(
        location.GetFullFilePath(Wide(std::string(259, 'n')).c_str(), nullptr, SE_OpenModeRead, path), SE_Success);
    EXPECT_EQ(std::u16string(path).size(), 259u);
    EXPECT_EQ(location.GetFullFilePath(Wide(std::string(260, 'n')).c_str(), nullptr, SE_OpenModeRead, path),
        SE_InvalidParameter);
    EXPECT_EQ(location.GetFullFilePath(static_cast<const SeWChar*>(nullptr), nullptr, SE_OpenModeRead, path),
        SE_InvalidParameter);
    ASSERT_EQ(location.SetBasePath(u"base/"), SE_Success);
    EXPECT_EQ(location.GetFullFilePath(Wide(std::string(255, 'n')).c_str(), nullptr, SE_OpenModeRead, path), SE_Fail);
}

TEST_F(FileLocationTest, IdsBecomeBankOrMediaFileNames)
{
    CSeFileLocationBase location;
    ASSERT_EQ(location.SetBasePath(u"./Resources/Audio/"), SE_Success);
    CSeStreamMgr::SetCurrentLanguage(u"English(US)");
    const SeFileOpenFlags bank = Flags(0, 0, false);
    const SeFileOpenFlags localMedia = Flags(0, 4, true);
    const SeFileOpenFlags external = Flags(1, 4, false);
    const SeFileOpenFlags otherCompany = Flags(2, 0, false);
    struct Case
    {
        SeFileID id;
        const SeFileOpenFlags* flags;
        SERESULT result;
        const char* path;
    } cases[] = {
        {123, &bank, SE_Success, "./Resources/Audio/123.bnk"},
        {456, &localMedia, SE_Success, "./Resources/Audio/English(US)\\456.wem"},
        {4294967295u, &external, SE_Success, "./Resources/Audio/4294967295.wem"},
        {123, &otherCompany, SE_Fail, ""},
        {123, nullptr, SE_Fail, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        SeWChar path[SE_MAX_PATH] = {};
        ASSERT_EQ(location.GetFullFilePath(c.id, c.flags, path), c.result);
        if (c.result == SE_Success)
        {
            EXPECT_EQ(std::u16string(path), Wide(c.path));
        }
    }
}

TEST_F(FileLocationTest, BasePathLeavesRoomForTheLanguage)
{
    CSeFileLocationBase location;
    ASSERT_EQ(CSeStreamMgr::SetCurrentLanguage(Wide(std::string(31, 'l')).c_str()), SE_Success);
    EXPECT_EQ(location.SetBasePath(Wide(std::string(228, 'b')).c_str()), SE_InvalidParameter);
    EXPECT_EQ(location.SetBasePath(Wide(std::string(227, 'b')).c_str()), SE_Success);
    SeWChar path[SE_MAX_PATH];
    const SeFileOpenFlags bank = Flags(0, 0, false);
    ASSERT_EQ(location.GetFullFilePath(1, &bank, path), SE_Success);
    EXPECT_EQ(std::u16string(path), Wide(std::string(227, 'b') + "1.bnk"));
}

using DiskIOTest = StreamingTestEnv::DiskStreamingTest<>;

TEST_F(DiskIOTest, LanguageFolderIsFoundWhateverTheSeparator)
{
    TestSupport::TempDir dir;
    TestSupport::WriteWholeFile(dir / "English(US)" / "456.wem", "localized");
    TestSupport::WriteWholeFile(dir / "123.bnk", "bank");
    ASSERT_EQ(m_io.SetBasePath(Wide(dir.Path().string() + "\\").c_str()), SE_Success);
    CSeStreamMgr::SetCurrentLanguage(u"English(US)");

    struct Case
    {
        SeFileID id;
        SeFileOpenFlags flags;
        std::string content;
    } cases[] = {
        {456, Flags(0, 4, true), "localized"},
        {123, Flags(0, 0, false), "bank"},
    };
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        ISeStdStream* stream = nullptr;
        ASSERT_EQ(m_mgr->CreateStdById(c.id, &c.flags, SE_OpenModeRead, stream, true), SE_Success);
        char buffer[64];
        uint32_t got = 0;
        ASSERT_EQ(stream->Read(buffer, sizeof(buffer), true, 50, 0.0f, got), SE_Success);
        EXPECT_EQ(std::string(buffer, got), c.content);
        stream->Destroy();
    }

    ISeStdStream* stream = nullptr;
    SeFileOpenFlags missing = Flags(0, 4, true);
    EXPECT_EQ(m_mgr->CreateStdById(789, &missing, SE_OpenModeRead, stream, true), SE_FileNotFound);
    EXPECT_EQ(m_mgr->CreateStdById(123, nullptr, SE_OpenModeRead, stream, true), SE_Fail);
}

TEST_F(DiskIOTest, FilesLeftToTheIOThreadOpenBeforeTheirFirstTransfer)
{
    m_io.Term();
    ASSERT_EQ(m_io.Init(SE::GameStreamingDeviceSettings(), true), SE_Success);
    TestSupport::TempDir dir;
    TestSupport::WriteWholeFile(dir / "late.bnk", "opened late");
    ASSERT_EQ(m_io.SetBasePath(Wide(dir.Path().string() + "/").c_str()), SE_Success);

    ISeStdStream* stream = nullptr;
    ASSERT_EQ(m_mgr->CreateStdByName(u"late.bnk", nullptr, SE_OpenModeRead, stream, false), SE_Success);
    SeStreamInfo info{};
    stream->GetInfo(info);
    EXPECT_FALSE(info.bIsOpen);
    char buffer[64];
    uint32_t got = 0;
    ASSERT_EQ(stream->Read(buffer, sizeof(buffer), true, 50, 0.0f, got), SE_Success);
    EXPECT_EQ(std::string(buffer, got), "opened late");
    stream->GetInfo(info);
    EXPECT_TRUE(info.bIsOpen);
    EXPECT_EQ(info.uSize, 11u);
    stream->Destroy();

    // A missing file fails its first transfer instead.
    ASSERT_EQ(m_mgr->CreateStdByName(u"missing.bnk", nullptr, SE_OpenModeRead, stream, false), SE_Success);
    EXPECT_EQ(stream->Read(buffer, sizeof(buffer), true, 50, 0.0f, got), SE_Fail);
    EXPECT_EQ(stream->GetStatus(), SE_StmStatusError);
    stream->Destroy();
}
