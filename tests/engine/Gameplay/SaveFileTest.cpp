// The save file: every saved field of every stack entry comes back, a damaged or hostile file is
// refused whole, reported and moved aside, and a writer killed at any moment leaves a file that
// reads as the old or the new progress.
#include "../Meta/MetaTestSupport.h"

#include "../FileIO/FileTestSupport.h"
#include "Containers/StringBuilder.h"
#include "Gameplay/SaveFile.h"
#include "Meta/Primitives/ToString.h"
#include "TestSupport.h"

#include <bit>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Orlavane;
using SaveData = GameplaySpace::SaveData;
using PrevLevelData = GameplaySpace::PrevLevelData;

namespace {

PrevLevelData Entry(int i)
{
    PrevLevelData entry;
    float f = static_cast<float>(i + 1);
    entry.m_projPos = Vector(0.25f * f, -0.5f * f, 0.0f, 0.0f);
    entry.m_scale = Vector(1.0f, 2.0f * f, 3.0f, 0.0f);
    entry.m_avatarPos = Vector(f, 10.0f * f, -f, 1.0f);
    entry.m_portalName = String::Format("Portal %d", 32, i);
    entry.m_levelName = String::Format("Level%d", 32, i);
    Matrix rotation = Matrix::s_identity;
    rotation[0] = Vector(0.0f, 1.0f, 0.0f, 0.0f);
    rotation[1] = Vector(-1.0f, 0.0f, 0.0f, 0.0f);
    entry.m_transform.Set(Vector(f, f * 2.0f, f * 3.0f, 1.0f), rotation, Vector(2.0f, 2.0f, 2.0f, 0.0f));
    return entry;
}

SaveData ThreeEntries()
{
    SaveData save;
    save.m_prevLevelData.Clear();
    for (int i = 0; i < 3; ++i) {
        save.m_prevLevelData.PushBack(Entry(i));
        save.m_completedLevels.PushBack(String::Format("Level%d", 32, i));
    }
    save.m_openedDoors.PushBack(String::FromLiteral("DoorA"));
    save.m_openedDoors.PushBack(String());
    save.m_completedTutorial = true;
    return save;
}

void ExpectEqual(const Vector& a, const Vector& b)
{
    EXPECT_FLOAT_EQ(a.x, b.x);
    EXPECT_FLOAT_EQ(a.y, b.y);
    EXPECT_FLOAT_EQ(a.z, b.z);
    EXPECT_FLOAT_EQ(a.w, b.w);
}

class SaveFileTest : public MetaTest {
protected:
    SaveFileTest() : m_environment("XDG_DATA_HOME", (m_dir / "data").string().c_str()) {}

    std::filesystem::path File() const { return m_dir / "data/Sennacor/Lanternfold/Save.trr"; }
    std::filesystem::path Aside() const { return m_dir / "data/Sennacor/Lanternfold/Save.trr.corrupt"; }

    TestSupport::TempDir m_dir;
    FileTestSupport::ScopedEnvironment m_environment;
};

}

TEST_F(SaveFileTest, AFreshSaveHoldsFourEntriesTheTopOneRestoring)
{
    SaveData fresh;
    ASSERT_EQ(fresh.m_prevLevelData.Size(), 4u);
    EXPECT_TRUE(fresh.m_prevLevelData.Back().m_restoreEntry);
    EXPECT_FALSE(fresh.m_prevLevelData[0].m_restoreEntry);
    SaveData back;
    EXPECT_TRUE(SaveFile::FromText(SaveFile::ToText(fresh).Range(), back));
    EXPECT_EQ(back.m_prevLevelData.Size(), 4u);
}

TEST_F(SaveFileTest, EverySavedFieldOfEveryEntryComesBackAndTheUnsavedOnesStay)
{
    SaveData saved = ThreeEntries();
    saved.m_prevLevelData[1].m_newlyCompleted = true;
    ASSERT_TRUE(SaveFile::Save(saved));
    // Other accounts of the machine may rewrite it.
    EXPECT_EQ(std::filesystem::status(File()).permissions() & std::filesystem::perms::group_write,
        std::filesystem::perms::group_write);

    // Loaded into a fresh stack of four: three entries remain, keeping what they held unsaved.
    SaveData loaded;
    loaded.m_prevLevelData[2].m_restoreEntry = true;
    ASSERT_TRUE(SaveFile::Load(loaded));
    ASSERT_EQ(loaded.m_prevLevelData.Size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const PrevLevelData& a = saved.m_prevLevelData[i];
        const PrevLevelData& b = loaded.m_prevLevelData[i];
        ExpectEqual(a.m_projPos, b.m_projPos);
        ExpectEqual(a.m_scale, b.m_scale);
        ExpectEqual(a.m_avatarPos, b.m_avatarPos);
        EXPECT_STREQ(a.m_portalName.CStr(), b.m_portalName.CStr());
        EXPECT_STREQ(a.m_levelName.CStr(), b.m_levelName.CStr());
        ExpectEqual(a.m_transform.GetPosition(), b.m_transform.GetPosition());
        ExpectEqual(a.m_transform.GetScale(), b.m_transform.GetScale());
        for (int row = 0; row < 4; ++row)
            ExpectEqual(a.m_transform.GetRotation()[row], b.m_transform.GetRotation()[row]);
        EXPECT_FALSE(b.m_newlyCompleted);
    }
    EXPECT_TRUE(loaded.m_prevLevelData[2].m_restoreEntry);
    EXPECT_TRUE(loaded.m_completedTutorial);
    ASSERT_EQ(loaded.m_completedLevels.Size(), 3u);
    EXPECT_STREQ(loaded.m_completedLevels[2].CStr(), "Level2");
    ASSERT_EQ(loaded.m_openedDoors.Size(), 2u);
    EXPECT_STREQ(loaded.m_openedDoors[1].CStr(), "");
    EXPECT_EQ(m_errors.Count(), 0u);
}

// Six significant digits put a player who saved far out in a level a little way off the place.
TEST_F(SaveFileTest, SavedPlacesComeBackToTheLastBitWhileOtherFilesKeepTheirForm)
{
    const float awkward[] = {0.1f, 1.0f / 3.0f, 1234.5677f, -98765.43f, 16777215.0f, 3.4028235e38f, -1.1754944e-38f,
        1e-45f, -0.0f, 7.0e-10f, 123456789.0f, 0.3f};
    SaveData saved = ThreeEntries();
    std::vector<float*> fields;
    for (PrevLevelData& entry : saved.m_prevLevelData)
        for (Vector* vector : {&entry.m_projPos, &entry.m_scale, &entry.m_avatarPos})
            for (float* field : {&vector->x, &vector->y, &vector->z, &vector->w})
                fields.push_back(field);
    for (std::size_t i = 0; i < fields.size(); ++i)
        *fields[i] = awkward[i % std::size(awkward)];
    const String text = SaveFile::ToText(saved);

    SaveData loaded;
    ASSERT_TRUE(SaveFile::FromText(text.Range(), loaded)) << text.CStr();
    ASSERT_EQ(loaded.m_prevLevelData.Size(), 3u);
    std::size_t i = 0;
    for (PrevLevelData& entry : loaded.m_prevLevelData)
        for (Vector* vector : {&entry.m_projPos, &entry.m_scale, &entry.m_avatarPos})
            for (float field : {vector->x, vector->y, vector->z, vector->w}) {
                EXPECT_EQ(std::bit_cast<u32>(field), std::bit_cast<u32>(*fields[i]))
                    << i << ": " << *fields[i] << " came back as " << field;
                ++i;
            }
    // The shortest exact form: no digits beyond those the value needs.
    EXPECT_NE(std::string(text.CStr()).find("0.1,"), std::string::npos) << text.CStr();
    EXPECT_NE(std::string(text.CStr()).find("1234.5677"), std::string::npos) << text.CStr();

    // Outside the save the engine's text form stays six significant digits.
    StringBuilder builder;
    TextForm<float>::Write(1234.5677f, builder);
    EXPECT_STREQ(builder.CStr(), "1234.57");
    EXPECT_EQ(m_errors.Count(), 0u);
}

TEST_F(SaveFileTest, NoFileLeavesTheProgressAsItWas)
{
    SaveData save = ThreeEntries();
    EXPECT_FALSE(SaveFile::Load(save));
    EXPECT_EQ(save.m_prevLevelData.Size(), 3u);
    EXPECT_EQ(m_errors.Count(), 0u);
}

TEST_F(SaveFileTest, ADamagedOrHostileFileIsRefusedWholeReportedAndMovedAside)
{
    std::string good(SaveFile::ToText(ThreeEntries()).CStr());
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    std::string million = "resource = {\n  prevLevelData = [\n";
    for (int i = 0; i < 1000000; ++i)
        million += "{ },";
    million += "  ],\n}\n";
    std::string manyNames = "resource = {\n  completedLevels = [\n";
    for (int i = 0; i < 1025; ++i)
        manyNames += "\"Level1\", ";
    manyNames += "],\n}\n";
    const std::pair<const char*, std::string> cases[] = {
        {"truncated", good.substr(0, good.size() / 2)},
        {"empty", ""},
        {"two roots", good + good},
        {"tutorial not a flag", replaced("completedTutorial = true", "completedTutorial = 3")},
        {"levels not a list", replaced("completedLevels = [", "completedLevels = \"x\", old = [")},
        {"a level name not text", replaced("\"Level0\"", "{ a = 1 }")},
        {"stack not a list", replaced("prevLevelData = [", "prevLevelData = 5, old = [")},
        {"no entries", "resource = {\n  prevLevelData = [\n  ],\n}\n"},
        {"no stack at all", "resource = {\n  completedTutorial = true,\n}\n"},
        {"a level out of its folder", replaced("levelName = \"Level1\"", "levelName = \"../x\"")},
        {"a completed level out of its folder", replaced("\"Level2\"", "\"/etc/passwd\"")},
        {"a level name too long", replaced("levelName = \"Level1\"", "levelName = \"" + std::string(65, 'a') + "\"")},
        {"a portal name with a control character", replaced("Portal 1", "Portal\x01")},
        {"65 entries",
            [] {
                SaveData save;
                save.m_prevLevelData.Clear();
                for (int i = 0; i < 65; ++i)
                    save.m_prevLevelData.PushBack(Entry(i % 3));
                return std::string(SaveFile::ToText(save).CStr());
            }()},
        {"a million entries", million},
        {"1025 names", manyNames},
        {"not a number", replaced("avatarPos = ", "avatarPos = ( nan, 0, 0, 0 ), was = ")},
        {"infinite", replaced("avatarPos = ", "avatarPos = ( 1e39, 0, 0, 0 ), was = ")},
        {"2 MiB", good + std::string(2 << 20, ' ')},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        TestSupport::WriteWholeFile(File(), text);
        std::filesystem::remove(Aside());
        m_errors.Clear();
        SaveData save;
        save.m_completedLevels.PushBack(String::FromLiteral("Kept"));
        EXPECT_FALSE(SaveFile::Load(save));
        EXPECT_EQ(save.m_prevLevelData.Size(), 4u);
        ASSERT_EQ(save.m_completedLevels.Size(), 1u);
        EXPECT_STREQ(save.m_completedLevels[0].CStr(), "Kept");
        EXPECT_TRUE(m_errors.Contains("Save.trr"));
        EXPECT_FALSE(std::filesystem::exists(File()));
        EXPECT_EQ(TestSupport::ReadWholeFile(Aside()), text);
    }
}

TEST_F(SaveFileTest, AWriterKilledAtAnyMomentLeavesTheOldOrTheNewProgress)
{
    SaveData older = ThreeEntries();
    SaveData newer = ThreeEntries();
    newer.m_completedLevels.PushBack(String::FromLiteral("Level9"));
    ASSERT_TRUE(SaveFile::Save(older));
    for (int round = 0; round < 200; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            char go = 1;
            (void)!write(ready[1], &go, 1);
            for (int i = 0;; ++i)
                SaveFile::Save(i % 2 ? older : newer);
        }
        close(ready[1]);
        char go = 0;
        ASSERT_EQ(read(ready[0], &go, 1), 1);
        close(ready[0]);
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        SaveData loaded;
        ASSERT_TRUE(SaveFile::Load(loaded)) << "round " << round;
        std::size_t levels = loaded.m_completedLevels.Size();
        EXPECT_TRUE(levels == 3 || levels == 4) << levels;
    }
}
