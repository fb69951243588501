#include "ObjectTestSupport.h"

#include "Containers/StringBuilder.h"
#include "GameObject/Children.h"
#include "GameObject/GameObjectInstance.h"
#include "GameObject/Transform.h"
#include "Serialization/JSONInput.h"
#include "Serialization/JSONOutput.h"

#include <gtest/gtest.h>

using namespace Orlavane;

namespace {

class GameObjectInstanceTest : public ObjectTest {
protected:
    // "Box": a transform at (1, 2, 3) and a probe.
    void WriteBox()
    {
        WriteDefaults("Transform");
        WritePrototype("Box",
            "    Transform = { position = ( 1, 2, 3, 1 ), },\n"
            "    ProbeComponent = { value = 4, label = box, },");
        Start();
        m_errors.Clear();
    }

    static std::string Written(GameObjectInstance& instance)
    {
        JSONOutput output;
        GetMetaData<GameObjectInstance>()->Serialize(output, &instance, StringRange("!next"));
        return std::string(output.Text().View());
    }

    static GameObjectInstance Read(const std::string& text)
    {
        GameObjectInstance instance;
        JSONInput input(StringRange(text.c_str()));
        GetMetaData<GameObjectInstance>()->Serialize(input, &instance, StringRange("entry"));
        return instance;
    }

    // Every component's text form, in index order, with its type.
    static std::string Components(const GameObjectPrototype& prototype)
    {
        std::string all;
        for (ObjectComponent* component : prototype.GetComponents()) {
            if (!component)
                continue;
            void* address = nullptr;
            MetaData* type = component->MostDerived(&address);
            StringBuilder text;
            type->ToString(address, text);
            all += std::string(type->TypeName()) + " " + std::string(text.Range().View()) + "\n";
        }
        return all;
    }
    static std::string Components(GameObject* object)
    {
        GameObjectInstance captured(object);
        return Components(captured.GetPrototype());
    }
};

}

TEST_F(GameObjectInstanceTest, AnEntryWithOnlyItsBaseBuildsWhatTheBaseBuilds)
{
    WriteBox();
    GameObjectInstance instance = Read("entry = { protoBase = Box, }");
    GameObject* placed = instance.Instantiate(nullptr);
    GameObject* plain = Create("Box");
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->GetNameText(), StringRange(""));
    EXPECT_EQ(placed->GetProtoName(), StringRange("Box"));
    EXPECT_EQ(Components(placed), Components(plain));
    EXPECT_EQ(placed->GetPrototype(), plain->GetPrototype());
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

TEST_F(GameObjectInstanceTest, WritesOnlyTheDifferencesFromItsBase)
{
    WriteBox();
    struct Case {
        const char* what;
        void (*change)(GameObject* object);
        const char* written;
    };
    const Case cases[] = {
        {"nothing", [](GameObject*) {}, "\n{\n  protoBase = \"Box\", \n  name = \"crate\", \n}, "},
        // The position is a leaf value: written whole, though only its x differs.
        {"the x of the position", [](GameObject* o) { o->Get<Transform>()->SetPosition(Vector(5, 2, 3, 1)); },
            "\n{\n  protoBase = \"Box\", \n  name = \"crate\", \n  Transform = {\n    position = ( 5, 2, 3, 1 ), \n  }, \n}, "},
        {"a field and a property",
            [](GameObject* o) {
                o->Get<ProbeComponent>()->m_label = String::FromLiteral("lid");
                o->Get<ProbeComponent>()->SetSpeed(2);
            },
            "\n{\n  protoBase = \"Box\", \n  name = \"crate\", \n  ProbeComponent = {\n    label = \"lid\", \n"
            "    speed = 2, \n  }, \n}, "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* object = Create("Box", nullptr, "crate");
        c.change(object);
        GameObjectInstance captured(object);
        std::string written = Written(captured);
        EXPECT_EQ(written, c.written);
        // Read back: the same components as the object.
        GameObjectInstance read = Read("entry = " + written.substr(1));
        EXPECT_EQ(Components(read.GetPrototype()), Components(captured.GetPrototype()));
        EXPECT_EQ(read.m_name, StringRange("crate"));
    }
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

TEST_F(GameObjectInstanceTest, ReadingKeepsExactlyTheBasesComponentTypes)
{
    WriteBox();
    // A component the base lacks is read and dropped; a field left out keeps the base's value.
    GameObjectInstance instance =
        Read("entry = { protoBase = Box, name = crate, LaterProbe = { count = 3, },\n"
             "  Transform = { position = ( 7, 0, 0, 0 ), }, ProbeComponent = { label = lid, }, }");
    const GameObjectPrototype& prototype = instance.GetPrototype();
    EXPECT_EQ(prototype.GetComponent<LaterProbe>(), nullptr);
    EXPECT_EQ(prototype.GetComponent<Transform>()->GetPosition(), Vector(7, 0, 0, 0));
    EXPECT_EQ(prototype.GetComponent<ProbeComponent>()->m_value, 4);
    EXPECT_EQ(prototype.GetComponent<ProbeComponent>()->m_label, StringRange("lid"));
    GameObject* object = instance.Instantiate(nullptr);
    EXPECT_FALSE(object->Has<LaterProbe>());
    EXPECT_EQ(object->Get<Transform>()->GetPosition(), Vector(7, 0, 0, 1));
    EXPECT_EQ(object->GetNameText(), StringRange("crate"));

    // A component the base has lost since is reported when written, and left out.
    instance.GetPrototype().SetComponent(GetMetaData<LaterProbe>(), nullptr);
    std::string written = Written(instance);
    EXPECT_TRUE(m_errors.Contains("Instance has Component LaterProbe but prototype Box doesn't!")) << Reports();
    EXPECT_EQ(written.find("LaterProbe"), std::string::npos);
}

TEST_F(GameObjectInstanceTest, OneLineFormReadsBackTheSameInstance)
{
    WriteBox();
    GameObject* object = Create("Box", nullptr, "crate");
    object->Get<Transform>()->SetScale(Vector(2, 2, 2, 0));
    GameObjectInstance captured(object);

    MetaData* type = GetMetaData<GameObjectInstance>();
    StringBuilder text;
    type->ToString(&captured, text);
    GameObjectInstance read;
    StringRange cursor = text.Range();
    type->FromString(&read, cursor);
    EXPECT_EQ(read.m_protoBase, StringRange("Box"));
    EXPECT_EQ(read.m_name, StringRange("crate"));
    EXPECT_EQ(Components(read.GetPrototype()), Components(captured.GetPrototype()));
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}
