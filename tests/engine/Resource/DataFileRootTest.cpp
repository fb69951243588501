#include "Graphics/Frame/GraphicsPass.h"
#include "Graphics/Frame/GraphicsTargets.h"
#include "Resource/TrrResource.h"

#include "ResourceTestRecords.h"
#include "ResourceTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace Orlavane;

namespace {

using DataFileRootTest = ResourceTest;

// A reader of one kind of data file, loaded once from a good text, and a look at what it holds.
struct Reader {
    const char* root;
    std::function<void(const String& path, const std::string& text)> load;
    std::function<std::string()> held;
};

}

// A data file whose root is not the one its reader expects is reported once, naming the file, the
// root found and the one expected, and the reader keeps what it held before.
TEST_F(DataFileRootTest, AFileWithAnotherRootIsReportedOnceAndLeavesTheLoadedValues)
{
    GraphicsPass pass;
    GraphicsTargets targets;
    TrrResource trr;
    const Reader readers[] = {
        {"GraphicsPass",
            [&](const String& path, const std::string& text) { pass.LoadFromMemory(path, StringRange(text)); },
            [&] {
                std::string names;
                for (const GraphicsPass::Pass& p : pass.GetPasses())
                    names += std::string(p.m_name.CStr()) + ";";
                return names;
            }},
        {"GraphicsTargets",
            [&](const String& path, const std::string& text) { targets.LoadFromMemory(path, StringRange(text)); },
            [&] {
                std::string names;
                for (const auto& cell : targets.GetBuffers())
                    names += std::string(cell.key.CStr()) + "=" + cell.value.m_format.CStr() + ";";
                return names;
            }},
        {"resource", [&](const String& path, const std::string& text) { trr.LoadFromMemory(path, StringRange(text)); },
            [&] {
                const TuningRecord* record = trr.GetObject().As<TuningRecord>();
                return record ? std::to_string(record->m_speed) : std::string("none");
            }},
    };
    const std::string good[] = {
        "GraphicsPass = { Passes = [ { name = \"Scene\", }, { name = \"Glow\", }, ], }",
        "GraphicsTargets = { RenderTargets = { Scene = { format = \"R16\", }, }, }",
        Tuning(3.0f, 1, 1.0f),
    };
    const std::string longName(5000, 'L');
    const struct {
        const char* what;
        std::string text;
        // The root as the report shows it.
        std::string found;
    } cases[] = {
        {"another name", "Something = { Passes = [ { name = \"Other\", }, ], }", "Something"},
        {"a level where another file was expected", "Level = { objects = [ ], }", "Level"},
        {"a near miss", "GraphicsPas = { }, ", "GraphicsPas"},
        {"the name quoted", "\"resource\" = { TuningRecord = { speed = 9, }, }", "\"resource\""},
        {"a quoted name with a control character", "\"Pa\x01ss\" = { }", "\"Pa\\x01ss\""},
        {"a name too long to show", longName + " = { }", std::string(64, 'L') + "... (5000 bytes)"},
    };
    for (std::size_t i = 0; i < std::size(readers); ++i) {
        const Reader& reader = readers[i];
        const String path = String::FromLiteral("Resources/Default/Frame.data");
        m_errors.Clear();
        reader.load(path, good[i]);
        ASSERT_EQ(m_errors.Count(), 0u) << ::testing::PrintToString(m_errors.Errors());
        const std::string before = reader.held();
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(reader.root) + ": " + c.what);
            if (c.found == reader.root)
                continue;
            m_errors.Clear();
            reader.load(path, c.text);
            const std::string expected = "Resources/Default/Frame.data holds \"" + c.found + "\" at its root where \""
                + reader.root + "\" was expected; nothing of it is read.";
            EXPECT_EQ(m_errors.Count(), 1u) << ::testing::PrintToString(m_errors.Errors());
            EXPECT_EQ(m_errors.Count(expected.c_str()), 1u) << ::testing::PrintToString(m_errors.Errors());
            EXPECT_EQ(reader.held(), before);
        }
    }
}
