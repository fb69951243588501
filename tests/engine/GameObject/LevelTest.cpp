#include "ObjectTestSupport.h"

#include "Containers/StringBuilder.h"
#include "GameObject/Children.h"
#include "GameObject/GameObjectInstance.h"
#include "GameObject/Level.h"
#include "GameObject/ObjectSpace.h"
#include "GameObject/Transform.h"
#include "Meta/MetaClass.h"
#include "Resource/TrrResource.h"

#include <gtest/gtest.h>

using namespace Orlavane;

namespace {

class LevelTest : public ObjectTest {
protected:
    void WritePrototypes()
    {
        WriteDefaults("Transform");
        WritePrototype("Space", "    ObjectSpace = { },");
        WritePrototype("Box",
            "    Transform = { position = ( 1, 2, 3, 1 ), },\n"
            "    ProbeComponent = { value = 4, label = box, },");
        WritePrototype("Lamp", "    Transform = { },");
        WritePrototype("Rack", "    Children = { instances = [ { protoBase = Box, name = shelf, }, ], },");
    }
    void WriteLevel(const std::string& name, const std::string& body)
    {
        Write(name + ".trr", "resource = {\n  Level = {\n" + body + "\n  },\n}\n");
    }

    // Every component of every object, and of their children, as text.
    static std::string Describe(const Array<GameObject*>& objects)
    {
        std::string all;
        for (GameObject* object : objects) {
            all +=
                "object " + std::string(object->GetNameText().CStr()) + " of " + object->GetProtoName().CStr() + "\n";
            ObjectComponent* const* table = object->Components();
            for (u32 i = 0; i < GameObject::ComponentCount(); ++i) {
                if (!table[i])
                    continue;
                void* address = nullptr;
                MetaData* type = table[i]->MostDerived(&address);
                StringBuilder text;
                type->ToString(address, text);
                all += "  " + std::string(type->TypeName()) + " " + std::string(text.Range().View()) + "\n";
            }
            if (object->Has<Children>())
                all += Describe(object->Get<Children>()->GetObjects());
        }
        return all;
    }
};

}

TEST_F(LevelTest, LevelFilesHoldObjectsGroupsAndProperties)
{
    WritePrototypes();
    WriteLevel("Bare", "    objects = [ { protoBase = Box, }, ],");
    WriteLevel("Full",
        "    objects = [ { protoBase = Box, }, { protoBase = Lamp, name = sun, }, ],\n"
        "    groups = [ { name = lights, indices = [ 1, ], }, ],\n"
        "    properties = { music = Theme, layer = 5, showCredits = true, canReturnToHub = false, },");
    Start();

    Level* bare = GetLevel(StringRange("Bare"));
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->m_objects.Size(), 1u);
    const LevelProperties& defaults = bare->m_properties;
    EXPECT_TRUE(defaults.m_music.Empty());
    EXPECT_TRUE(defaults.m_tagline.Empty());
    EXPECT_EQ(defaults.m_layer, 2);
    EXPECT_TRUE(defaults.m_awardsTicket);
    EXPECT_TRUE(defaults.m_canReturnToHub);
    EXPECT_TRUE(defaults.m_showTagline);
    EXPECT_TRUE(defaults.m_colorMapping.Empty());
    EXPECT_FALSE(defaults.m_showCredits);

    Level* full = GetLevel(StringRange("Full"));
    ASSERT_NE(full, nullptr);
    ASSERT_EQ(full->m_groups.Size(), 1u);
    EXPECT_EQ(full->m_groups[0].m_name, StringRange("lights"));
    ASSERT_EQ(full->m_groups[0].m_indices.Size(), 1u);
    EXPECT_EQ(full->m_groups[0].m_indices[0], 1u);
    EXPECT_EQ(full->m_properties.m_music, StringRange("Theme"));
    EXPECT_EQ(full->m_properties.m_layer, 5);
    EXPECT_TRUE(full->m_properties.m_showCredits);
    EXPECT_FALSE(full->m_properties.m_canReturnToHub);
    EXPECT_TRUE(full->m_properties.m_awardsTicket);
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();

    // Only the on-screen switches, and the properties as a whole, follow an edited file.
    const MetaClass* properties = GetMetaData<LevelProperties>()->FindComponent<MetaClass>();
    std::string reloaded;
    for (const RawMember& member : properties->m_rawMembers)
        reloaded += member.reload ? std::string(member.name.CStr()) + " " : "";
    EXPECT_EQ(reloaded, "showTagline colorMapping showCredits ");
    const MetaClass* level = GetMetaData<Level>()->FindComponent<MetaClass>();
    ASSERT_EQ(level->m_rawMembers.Size(), 3u);
    EXPECT_EQ(level->m_rawMembers[0].type->Name(), StringRange("Array<GameObjectInstance>"));
    EXPECT_EQ(level->m_rawMembers[1].type->Name(), StringRange("Array< ObjectGroup >"));
    EXPECT_EQ(level->m_rawMembers[2].reload, 1u);
}

TEST_F(LevelTest, InstantiatingBuildsTheObjectsInFileOrderAgainAndAgain)
{
    WritePrototypes();
    WriteLevel("Three",
        "    objects = [ { protoBase = Lamp, name = first, }, { protoBase = Box, },"
        " { protoBase = Rack, name = third, }, ],");
    Start();
    GameObject* space = Create("Space");
    Level* level = GetLevel(StringRange("Three"));
    ASSERT_NE(level, nullptr);

    Array<GameObject*> once = level->Instantiate(space);
    ASSERT_EQ(once.Size(), 3u);
    const char* bases[] = {"Lamp", "Box", "Rack"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(once[i]->GetProtoName(), StringRange(bases[i]));
        EXPECT_EQ(once[i]->GetSpace(), space);
    }
    EXPECT_EQ(once[0]->GetNameText(), StringRange("first"));
    // The rack's shelf is a child, not one of the level's objects.
    EXPECT_EQ(space->Get<ObjectSpace>()->m_objects.Size(), 4u);

    Array<GameObject*> twice = level->Instantiate(space);
    ASSERT_EQ(twice.Size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NE(twice[i], once[i]);
    EXPECT_EQ(Describe(twice), Describe(once));
    once[1]->Get<Transform>()->SetPosition(Vector(0, 0, 0, 1));
    EXPECT_EQ(twice[1]->Get<Transform>()->GetPosition(), Vector(1, 2, 3, 1));
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

TEST_F(LevelTest, ALevelCapturedSavedAndReloadedBuildsTheSameObjects)
{
    WritePrototypes();
    WriteLevel("Original",
        "    objects = [\n"
        "      { protoBase = Box, name = moved, Transform = { position = ( 9, 2, 3, 1 ), }, },\n"
        "      { protoBase = Box, ProbeComponent = { speed = 3, tag = red, }, },\n"
        "      { protoBase = Rack, Children = { instances = [ { protoBase = Lamp, name = bulb, "
        "Transform = { position = ( 0, 0, 2, 1 ), }, }, ], rotationOffset = ( 1, 0, 0, 0 ), }, },\n"
        "      { protoBase = Lamp, Transform = { scale = ( 2, 2, 2, 0 ), }, },\n"
        "    ],\n"
        "    groups = [ { name = boxes, indices = [ 0, 1, ], }, ],\n"
        "    properties = { tagline = \"Hello there\", awardsTicket = false, },");
    Start();
    GameObject* space = Create("Space");
    Level* original = GetLevel(StringRange("Original"));
    ASSERT_NE(original, nullptr);
    Array<GameObject*> built = original->Instantiate(space);
    ASSERT_EQ(built.Size(), 4u);
    // Differing from its base only in x.
    built[1]->Get<Transform>()->SetPosition(Vector(-4, 2, 3, 1));

    Level captured;
    for (GameObject* object : built)
        captured.m_objects.PushBack(GameObjectInstance(object));
    captured.m_groups = original->m_groups;
    captured.m_properties = original->m_properties;
    std::filesystem::path saved = m_dir / "Resources/Default/Saved.trr";
    ASSERT_TRUE(captured.Save(String::FromCString(saved.c_str())));
    std::string text = TestSupport::ReadWholeFile(saved);
    EXPECT_NE(text.find("position = ( -4, 2, 3, 1 )"), std::string::npos) << text;

    ASSERT_TRUE(m_resources->LoadFile(String::FromLiteral("./Resources"), String::FromLiteral("Saved.trr")));
    Level* reloaded = GetLevel(StringRange("Saved"));
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->ToFileText(), captured.ToFileText());
    Array<GameObject*> again = reloaded->Instantiate(space);
    EXPECT_EQ(Describe(again), Describe(built));
    EXPECT_EQ(reloaded->m_properties.m_tagline, StringRange("Hello there"));
    EXPECT_FALSE(reloaded->m_properties.m_awardsTicket);
    EXPECT_EQ(reloaded->m_groups[0].m_indices.Size(), 2u);
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

TEST_F(LevelTest, HostileLevelFilesAreReportedAndNeverCrash)
{
    struct Case {
        const char* what;
        const char* body;
        std::size_t objects;
        const char* report;
    };
    const Case cases[] = {
        {"a missing prototype", "objects = [ { protoBase = Nowhere, name = lost, }, { protoBase = Box, }, ],", 2,
            "Nowhere.trr"},
        {"an unknown component", "objects = [ { protoBase = Box, Gizmo = { spin = 3, }, }, ],", 1, nullptr},
        {"a bad number", "objects = [ { protoBase = Box, ProbeComponent = { value = 99999999999, }, }, ],", 1,
            "Overflowed type int"},
        {"a bad flag", "properties = { showCredits = perhaps, },", 0, "bool must be 'false' or 'true'"},
        {"entries that are no objects", "objects = [ 5, \"text\", [ 1, 2 ], ],", 3, nullptr},
        {"a group pointing nowhere", "groups = [ { name = g, indices = [ 40, -1, x, ], }, ],", 0, nullptr},
        {"an unclosed list", "objects = [ { protoBase = Box, Transform = { position = ( 1, 2", 1, "Could not find"},
    };
    WritePrototypes();
    Start();
    GameObject* space = Create("Space");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_errors.Clear();
        std::string text = std::string("resource = { Level = { ") + c.body + " }, }";
        TrrResource resource;
        resource.LoadFromMemory(String::FromLiteral("./Hostile.trr"), StringRange(text.c_str()));
        ASSERT_EQ(resource.GetObject().GetType(), GetMetaData<Level>()) << Reports();
        Level* level = static_cast<Level*>(resource.GetObject().GetData());
        Array<GameObject*> objects = level->Instantiate(space);
        EXPECT_EQ(objects.Size(), c.objects);
        if (c.report) {
            EXPECT_TRUE(m_errors.Contains(c.report)) << Reports();
        }
        // What was read writes and builds again.
        Level copy = *level;
        copy.ToFileText();
        space->Get<ObjectSpace>()->DestroyObjectsExcept(Array<GameObjectHandle>());
        Objects().Update();
    }
}
