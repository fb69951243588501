#include "Resource/ResourceManager.h"

#include "Containers/StringBuilder.h"
#include "Meta/MetaData.h"
#include "Resource/TextResource.h"
#include "Resource/TrrResource.h"

#include "ResourceTestRecords.h"
#include "ResourceTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace Orlavane;

namespace {

// File name → type name and content: a text resource's bytes, a ".trr" object's type and one-line
// text.
using Snapshot = std::map<std::string, std::pair<std::string, std::string>>;

Snapshot Take(const ResourceManager& manager)
{
    Snapshot snapshot;
    for (const ResourceManager::ResourceMap::Cell& cell : manager.GetResources()) {
        std::string content;
        if (auto* text = dynamic_cast<TextResource*>(cell.value)) {
            content = std::string(text->Range().View());
        } else if (auto* trr = dynamic_cast<TrrResource*>(cell.value)) {
            const RefVariant& object = trr->GetObject();
            StringBuilder builder;
            if (object.m_data)
                object.m_type->ToString(object.m_data, builder);
            content = std::string(object.m_type->Name().CStr()) + " " + std::string(builder.Range().View());
        }
        snapshot[std::string(cell.key.CStr())] = {cell.value->GetType().CStr(), content};
    }
    return snapshot;
}

std::string NameOf(ResourceManager& manager, const char* fileName)
{
    Resource* resource = manager.GetResource(fileName);
    return resource ? resource->GetName().CStr() : "";
}

}

TEST_F(ResourceTest, FolderAndArchiveHoldTheSameResources)
{
    Write("Resources/Extensions.ext", DefaultExtensions);
    const std::vector<std::pair<std::string, std::string>> files = {
        {"A/Deep/Inner.trr", Tuning(2.5f, 3, 0.25f)},
        {"A/Same.txt", "from the subfolder"},
        {"B/Page.txt", "<html>menu</html>"},
        {"Empty.txt", ""},
        {"Notes.txt", "notes"},
        {"Same.txt", "from the pack folder"},
        {"Skip.xyz", "no loader"},
        {"Systems.trr", Tuning(1.0f, 4, 0.5f, "\"main\"")},
    };
    std::vector<std::string> order;
    for (const auto& [name, content] : files) {
        Write("Resources/Default/" + name, content);
        order.push_back(name);
    }

    ResourceManager folder(Text("./Resources"));
    folder.LoadDirectory(Text("Default"), true);
    EXPECT_FALSE(folder.IsLoading());
    Snapshot fromFolder = Take(folder);
    EXPECT_EQ(m_errors.Errors(), std::vector<std::string>());

    // Subfolders load before a folder's own files, so the subfolder's file of a name wins.
    std::vector<std::string> names;
    for (const auto& entry : fromFolder)
        names.push_back(entry.first);
    EXPECT_EQ(names,
        (std::vector<std::string>{"Empty.txt", "Inner.trr", "Notes.txt", "Page.txt", "Same.txt", "Systems.trr"}));
    EXPECT_EQ(fromFolder["Same.txt"].second, "from the subfolder");
    EXPECT_EQ(fromFolder["Systems.trr"].first, "TrrResource");
    EXPECT_EQ(NameOf(folder, "Systems.trr"), "./Resources\\Default\\Systems.trr");
    EXPECT_EQ(NameOf(folder, "Inner.trr"), "./Resources\\Default\\A\\Deep\\Inner.trr");
    auto* systems = folder.GetTrr("Systems.trr").As<TuningRecord>();
    ASSERT_NE(systems, nullptr);
    EXPECT_EQ(systems->m_label, StringRange("main"));
    EXPECT_EQ(systems->m_fileName, StringRange("Systems"));

    // The archive replaces the folder: a file added to the folder afterwards is not seen.
    Pack("Resources/Default", "Default.bin", order);
    Write("Resources/Default/Extra.txt", "only in the folder");
    ResourceManager archive(Text("./Resources"));
    archive.LoadDirectory(Text("Default"), true);
    EXPECT_EQ(Take(archive), fromFolder);
    EXPECT_EQ(NameOf(archive, "Systems.trr"), "Systems.trr");
    EXPECT_EQ(NameOf(archive, "Inner.trr"), "A/Deep/Inner.trr");
    EXPECT_EQ(archive.GetTrr("Inner.trr").As<TuningRecord>()->m_fileName, StringRange("Inner"));
    EXPECT_EQ(m_errors.Errors(), std::vector<std::string>());

    // Without the pack flag the name is the folder itself and no archive is looked for.
    ResourceManager direct(Text("./Resources"));
    direct.LoadDirectory(Text("./Resources/Default"), false);
    EXPECT_TRUE(direct.HasResource("Extra.txt"));
}

TEST_F(ResourceTest, ResourcesAskedForWhileAPackLoadsAreLoadedOnDemand)
{
    Write("Resources/Extensions.ext", DefaultExtensions);
    // Walk order: A.link, Far.link, Missing.link, Self.link, Z.trr.
    Write("Resources/Default/A.link", "Z.trr");
    Write("Resources/Default/Far.link", "Elsewhere.txt");
    Write("Resources/Default/Missing.link", "Nope.trr");
    Write("Resources/Default/Self.link", "Self.link");
    Write("Resources/Default/Z.trr", Tuning(3.0f, 1, 1.0f));
    Write("Resources/Other/Elsewhere.txt", "outside the pack");
    Pack("Resources/Default", "Packed.bin", {"A.link", "Far.link", "Missing.link", "Self.link", "Z.trr"});

    for (bool fromArchive : {false, true}) {
        SCOPED_TRACE(fromArchive ? "archive" : "folder");
        if (fromArchive)
            std::filesystem::rename(m_dir / "Packed.bin", m_dir / "Default.bin");
        m_errors.Clear();
        ResourceManager manager(Text("./Resources"));
        ResourceManager::SetInstance(&manager);
        manager.LoadDirectory(Text("Default"), true);

        auto* a = manager.GetResource<LinkResource>("A.link");
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->m_fromMemory, fromArchive);
        EXPECT_NE(a->m_target, nullptr);
        EXPECT_EQ(a->m_target, manager.GetTrr("Z.trr").GetData());
        EXPECT_EQ(NameOf(manager, "Z.trr"), fromArchive ? "Z.trr" : "./Resources\\Default\\Z.trr");

        // From anywhere under the root while loading a folder; from the archive only otherwise.
        auto* far = manager.GetResource<LinkResource>("Far.link");
        if (fromArchive) {
            EXPECT_EQ(far->m_target, nullptr);
            EXPECT_EQ(m_errors.Count("ResourceManager::GetResource: Couldn't find file Elsewhere.txt"), 1u);
            EXPECT_FALSE(manager.HasResource("Elsewhere.txt"));
        } else {
            EXPECT_EQ(far->m_target, manager.GetResource("Elsewhere.txt"));
            EXPECT_EQ(NameOf(manager, "Elsewhere.txt"), "./Resources\\Other\\Elsewhere.txt");
        }

        // A missing name is looked for once and reported once; a resource asking for itself is
        // refused rather than loaded again.
        EXPECT_EQ(manager.GetResource<LinkResource>("Missing.link")->m_target, nullptr);
        EXPECT_EQ(m_errors.Count("ResourceManager::GetTrr: Couldn't find file Nope.trr"), 1u);
        EXPECT_EQ(manager.GetResource<LinkResource>("Self.link")->m_target, nullptr);
        EXPECT_EQ(m_errors.Count("Resource Self.link asks for itself while it loads!"), 1u);
        EXPECT_EQ(manager.GetResources().Count(), fromArchive ? 5u : 6u);

        // Once the pack is loaded nothing more is loaded on demand.
        m_errors.Clear();
        EXPECT_EQ(manager.GetResource("Nope.trr"), nullptr);
        EXPECT_EQ(manager.GetTrr("Elsewhere2.trr").GetData(), nullptr);
        EXPECT_EQ(m_errors.Errors().size(), 2u);
        EXPECT_TRUE(m_errors.Contains("Resource Nope.trr not found!"));
        EXPECT_TRUE(m_errors.Contains("Resource Elsewhere2.trr not found!"));
    }
    EXPECT_EQ(ResourceManager::Instance(), nullptr);
}

TEST_F(ResourceTest, LookupsAreExactAndTypedByKind)
{
    Write("Resources/Extensions.ext", DefaultExtensions);
    Write("Resources/Default/Systems.trr", Tuning(1.0f, 2, 3.0f));
    Write("Resources/Default/Page.txt", "page");
    ResourceManager manager(Text("./Resources"));
    ResourceManager::SetInstance(&manager);
    manager.LoadDirectory(Text("Default"), true);
    ASSERT_EQ(m_errors.Count(), 0u);

    RefVariant object = GetResourceRef("Systems.trr");
    EXPECT_EQ(object.GetType(), GetMetaData<TuningRecord>());
    EXPECT_EQ(object.As<TuningRecord>()->m_count, 2);
    // Any other file is the resource itself, never its content.
    RefVariant page = GetResourceRef("Page.txt");
    EXPECT_EQ(page.GetType(), GetMetaData<Resource>());
    EXPECT_EQ(page.GetData(), manager.GetResource("Page.txt"));
    EXPECT_EQ(std::string(manager.GetResource<TextResource>("Page.txt")->GetText()), "page");

    struct Case {
        void* (*lookup)(ResourceManager&);
        const char* error;
    };
    const Case cases[] = {
        {[](ResourceManager& m) -> void* { return m.GetResource("systems.trr"); }, "Resource systems.trr not found!"},
        {[](ResourceManager& m) { return m.GetTrr("Page.txt").GetData(); },
            "ResourceManager::GetTrr: Resource Page.txt is not a trr."},
        {[](ResourceManager& m) -> void* { return m.GetResource<TrrResource>("Page.txt"); },
            "Resource Page.txt is a TextResource, not the kind asked for."},
        {[](ResourceManager&) { return GetResourceRef("PAGE.txt").GetData(); }, "Resource PAGE.txt not found!"},
    };
    for (const Case& c : cases) {
        m_errors.Clear();
        EXPECT_EQ(c.lookup(manager), nullptr) << c.error;
        EXPECT_EQ(m_errors.Errors().size(), 1u) << c.error;
        EXPECT_TRUE(m_errors.Contains(c.error)) << c.error;
    }

    // A name read from data may be of any length and hold any byte: the report quotes a cut of
    // it, escaped, with its size.
    const std::string hostile = "\x1b" + std::string(1000000, 'n') + ".trr";
    const std::string quoted = "\\x1B" + std::string(63, 'n') + "... (1000005 bytes)";
    for (bool withManager : {true, false}) {
        ResourceManager::SetInstance(withManager ? &manager : nullptr);
        m_errors.Clear();
        EXPECT_EQ(GetResourceRef(StringRange::FromSize(hostile.data(), hostile.size())).GetData(), nullptr);
        ASSERT_EQ(m_errors.Errors().size(), 1u);
        EXPECT_TRUE(m_errors.Contains(
            withManager ? "Resource " + quoted + " not found!" : "No resource manager holds " + quoted + "!"))
            << m_errors.Errors()[0];
        EXPECT_LT(m_errors.Errors()[0].size(), 200u);
    }
    ResourceManager::SetInstance(&manager);
}

TEST_F(ResourceTest, HostileFilesAreReportedAndNeverCrash)
{
    struct Case {
        const char* name;
        // Null leaves "Extensions.ext" out.
        const char* extensions;
        std::vector<std::pair<std::string, std::string>> files;
        // Empty: any report will do.
        const char* error;
        std::vector<std::string> loaded;
        // Whether the loaded ".trr" holds an object: a partial read keeps what it read.
        bool hasObject = false;
    };
    const char* const trr = "Extensions = { .trr = TrrResource, }";
    const std::string good = Tuning(1.0f, 1, 1.0f);
    const std::vector<Case> cases = {
        {"no loader file", nullptr, {{"Systems.trr", good}}, "Failed to open file", {}},
        {"empty loader file", "", {{"Systems.trr", good}}, "Attempting to read from an empty file!", {}},
        {"loader file with another root", "Loaders = { .trr = TrrResource, }", {{"Systems.trr", good}},
            "holds no member \"Extensions\"", {}},
        {"unclosed loader file", "Extensions = { .trr = TrrResource", {{"Systems.trr", good}},
            "Expected closing brace before end of file!", {"Systems.trr"}, true},
        {"loader text is garbage", "\x01\xff{[(\"=", {{"Systems.trr", good}}, "", {}},
        {"unknown type name", "Extensions = { .trr = NoSuchResource, }", {{"Systems.trr", good}},
            "Could find no meta named 'NoSuchResource'", {}},
        {"type that is no resource", "Extensions = { .trr = String, }", {{"Systems.trr", good}},
            "'String' is not a kind of resource", {}},
        {"type that cannot be made", "Extensions = { .trr = Object, }", {{"Systems.trr", good}},
            "'Object' is not a kind of resource", {}},
        {"root is not resource", trr, {{"Systems.trr", "thing = { TuningRecord = { speed = 1, }, }"}},
            "holds \"thing\" at its root where \"resource\" was expected", {"Systems.trr"}},
        {"unknown typed value", trr, {{"Systems.trr", "resource = { Nope = { }, }"}}, "Could find no meta named 'Nope'",
            {"Systems.trr"}},
        {"no typed value", trr, {{"Systems.trr", "resource = { }"}},
            "Systems.trr holds no object: its member \"resource\" could not be read.", {"Systems.trr"}},
        {"typed value that cannot be made", trr, {{"Systems.trr", "resource = { Object = { }, }"}},
            "Cannot new uinstantiable class 'Object", {"Systems.trr"}},
        {"broken text", trr, {{"Systems.trr", "resource = { TuningRecord = { speed = "}}, "", {"Systems.trr"}, true},
        {"binary text", trr, {{"Systems.trr", std::string("\0\x01\xfe\"(", 5)}}, "", {"Systems.trr"}},
        {"empty resource file", trr, {{"Systems.trr", ""}}, "Attempting to read from an empty file!", {"Systems.trr"}},
        {"file without extension", trr, {{"README", "text"}, {"Systems.trr", good}}, "There's no extension in 'README'",
            {"Systems.trr"}, true},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string root = "case" + std::to_string(index++);
        if (c.extensions)
            Write(root + "/Extensions.ext", c.extensions);
        for (const auto& [name, content] : c.files)
            Write(root + "/Default/" + name, content);
        m_errors.Clear();
        ResourceManager manager(String::FromCString(("./" + root).c_str()));
        // The resource walk runs with the manager's own root.
        manager.LoadDirectory(Text("Default"), true);
        EXPECT_GT(m_errors.Count(), 0u);
        EXPECT_TRUE(m_errors.Contains(c.error)) << ::testing::PrintToString(m_errors.Errors());
        std::vector<std::string> loaded;
        for (const ResourceManager::ResourceMap::Cell& cell : manager.GetResources())
            loaded.push_back(cell.key.CStr());
        EXPECT_EQ(loaded, c.loaded);
        // A ".trr" whose read failed holds no object; asking for it is safe.
        for (const std::string& name : loaded)
            EXPECT_EQ(manager.GetTrr(StringRange(name)).GetData() != nullptr, c.hasObject);
    }
}

// Folder links make the tree a graph: each real folder is walked once, and a link back up is
// reported once and not followed. Two links up in every folder would otherwise make 2^depth walks.
TEST_F(ResourceTest, FolderLinksAreWalkedOnceAndALinkBackUpIsReportedOnce)
{
    namespace fs = std::filesystem;
    struct Link {
        std::string at;
        std::string target;
    };
    struct Case {
        const char* name;
        std::vector<Link> links;
        // File name → the path the resource was loaded from.
        std::map<std::string, std::string> loaded;
        // Folders reported as leading back into the walk.
        std::vector<std::string> loops;
    };
    const std::string pack = "./Resources\\Default\\";
    const Case cases[] = {
        {"a link to its own folder", {{"Default/Loop", "Default"}},
            {{"Page.txt", pack + "Page.txt"}, {"Deep.txt", pack + "A\\B\\Deep.txt"}}, {pack + "Loop"}},
        {"two links up from deep down, at two levels",
            {{"Default/A/B/Up", "Default"}, {"Default/A/B/UpToA", "Default/A"}, {"Default/A/Top", "Default"}},
            {{"Page.txt", pack + "Page.txt"}, {"Deep.txt", pack + "A\\B\\Deep.txt"}},
            {pack + "A\\B\\Up", pack + "A\\B\\UpToA", pack + "A\\Top"}},
        {"two links to one folder beside it", {{"Default/L1", "Default/A/B"}, {"Default/L2", "Default/A/B"}},
            {{"Page.txt", pack + "Page.txt"}, {"Deep.txt", pack + "A\\B\\Deep.txt"}}, {}},
        {"a link to a folder that is gone", {{"Default/Gone", "Default/Nowhere"}},
            {{"Page.txt", pack + "Page.txt"}, {"Deep.txt", pack + "A\\B\\Deep.txt"}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_dir / "Resources");
        Write("Resources/Extensions.ext", DefaultExtensions);
        Write("Resources/Default/Page.txt", "page");
        Write("Resources/Default/A/B/Deep.txt", "deep");
        for (const Link& link : c.links)
            fs::create_directory_symlink(m_dir / "Resources" / link.target, m_dir / "Resources" / link.at);
        m_errors.Clear();

        ResourceManager manager(Text("./Resources"));
        manager.LoadDirectory(Text("Default"), true);
        std::map<std::string, std::string> loaded;
        for (const ResourceManager::ResourceMap::Cell& cell : manager.GetResources())
            loaded[cell.key.CStr()] = cell.value->GetName().CStr();
        EXPECT_EQ(loaded, c.loaded);

        // A search on demand walks the tree again from the root; the loops are not reported again.
        EXPECT_FALSE(manager.LoadFile(Text("./Resources"), Text("Missing.txt")));
        std::vector<std::string> loops;
        for (const std::string& error : m_errors.Errors())
            if (error.find("leads back to") != std::string::npos)
                loops.push_back(error);
        ASSERT_EQ(loops.size(), c.loops.size()) << ::testing::PrintToString(m_errors.Errors());
        for (std::size_t i = 0; i < loops.size(); ++i)
            EXPECT_NE(loops[i].find("The folder " + c.loops[i] + " leads back to "), std::string::npos) << loops[i];
    }
}
