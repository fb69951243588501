#include "ObjectTestSupport.h"

#include "Containers/StringBuilder.h"
#include "GameObject/ObjectSpace.h"
#include "GameObject/Transform.h"
#include "Meta/Components/MetaNotPOD.h"
#include "Physics/Collider.h"
#include "Physics/ColliderBox.h"
#include "Physics/ColliderSphere.h"
#include "Resource/Resource.h"
#include "Serialization/JSONInput.h"
#include "Serialization/JSONOutput.h"
#include "Serialization/QuickInput.h"
#include "Serialization/QuickOutput.h"

#include <gtest/gtest.h>

#include <set>

using namespace Orlavane;

namespace {

// The prototype as the data format writes it.
std::string Written(GameObjectPrototype& prototype)
{
    JSONOutput output;
    GetMetaData<GameObjectPrototype>()->Serialize(output, &prototype, StringRange("resource"));
    return std::string(output.Text().View());
}

// The types of the prototype's components in index order.
std::vector<std::string> Types(const GameObjectPrototype& prototype)
{
    std::vector<std::string> types;
    for (ObjectComponent* component : prototype.GetComponents()) {
        if (component)
            types.emplace_back(component->GetMeta()->TypeName());
    }
    return types;
}

}

TEST_F(ObjectTest, PrototypesStartFromTheirBaseAndTheDefaults)
{
    WriteDefaults("Transform, ObjectSpace");
    WritePrototype("Base",
        "    ProbeComponent = { value = 4, label = base, speed = 2.5, },\n"
        "    LaterProbe = { count = 3, },");
    // Named before its base is read, and with a misspelt component that nobody looks at.
    WritePrototype("Derived",
        "    ProbeComponent = { label = derived, tag = red, },\n"
        "    prototype = Base,\n"
        "    ProbeComponnet = { value = 99, },");
    WritePrototype("OnlyBase", "    prototype = Derived,");
    Start();
    m_errors.Clear();

    GameObjectPrototype* onlyBase = Prototype("OnlyBase");
    GameObjectPrototype* derived = Prototype("Derived");
    ASSERT_NE(onlyBase, nullptr);
    ASSERT_NE(derived, nullptr);
    EXPECT_EQ(onlyBase->GetName(), StringRange("OnlyBase"));
    EXPECT_EQ(Types(*onlyBase), (std::vector<std::string>{"ObjectSpace", "Transform", "ProbeComponent", "LaterProbe"}));
    EXPECT_EQ(Written(*onlyBase), Written(*derived));

    // Values the file leaves out keep the base's; the base's own come from its file.
    ProbeComponent* probe = derived->GetComponent<ProbeComponent>();
    EXPECT_EQ(probe->m_value, 4);
    EXPECT_EQ(probe->m_label, StringRange("derived"));
    EXPECT_EQ(probe->m_speed, 2.5f);
    EXPECT_EQ(probe->m_tag, StringRange("red"));
    EXPECT_EQ(derived->GetComponent<LaterProbe>()->m_count, 3);
    // Copies, each with a handle of its own and no owner.
    EXPECT_NE(probe, Prototype("Base")->GetComponent<ProbeComponent>());
    EXPECT_NE(probe->GetHandle().m_id, 0xFFFFFFFFu);
    EXPECT_EQ(probe->GetOwner(), nullptr);
    EXPECT_EQ(m_errors.Count(), 0u) << ::testing::PrintToString(m_errors.Errors());
}

TEST_F(ObjectTest, ShapesAreChosenByTheLastRegisteredNameAndKeptFromTheBase)
{
    WritePrototype("Both", "    SquareProbe = { size = 5, },\n    RoundProbe = { radius = 3, size = 4, },");
    WritePrototype("Round", "    RoundProbe = { radius = 3, },");
    WritePrototype("MadeSquare", "    prototype = Round,\n    SquareProbe = { size = 7, },");
    WritePrototype("Colliders", "    ColliderBox = { },\n    ColliderSphere = { },");
    Start();

    // With the slot empty, the later registered shape wins, whatever the file order.
    EXPECT_EQ(Types(*Prototype("Both")), std::vector<std::string>{"SquareProbe"});
    EXPECT_EQ(Prototype("Both")->GetComponent<SquareProbe>()->m_size, 5.0f);
    EXPECT_EQ(Types(*Prototype("Colliders")), std::vector<std::string>{"ColliderBox"});
    // An inherited shape stays; the member both shapes have is read into it by name.
    GameObjectPrototype* madeSquare = Prototype("MadeSquare");
    ASSERT_EQ(Types(*madeSquare), std::vector<std::string>{"RoundProbe"});
    RoundProbe* round = madeSquare->GetComponent<RoundProbe>();
    ASSERT_NE(round, nullptr);
    EXPECT_EQ(madeSquare->GetComponent<SquareProbe>(), nullptr);
    EXPECT_EQ(round->m_size, 7.0f);
    EXPECT_EQ(round->m_radius, 3.0f);
    EXPECT_EQ(m_errors.Count(), 0u) << ::testing::PrintToString(m_errors.Errors());
}

TEST_F(ObjectTest, AWrittenPrototypeReadsBackInBothForms)
{
    WriteDefaults("Transform");
    WritePrototype("Base",
        "    ProbeComponent = { value = 4, label = base, speed = 2.5, tag = blue, },\n"
        "    RoundProbe = { radius = 6, },");
    WritePrototype("Lamp", "    prototype = Base,\n    LaterProbe = { count = 2, },\n    ObjectSpace = { },");
    Start();
    GameObjectPrototype* lamp = Prototype("Lamp");

    // Every component in full, no base.
    std::string text = Written(*lamp);
    EXPECT_EQ(text.find("prototype"), std::string::npos);
    for (const char* part : {"Transform = {", "ObjectSpace = {", "ProbeComponent = {", "value = 4", "label = \"base\"",
             "speed = 2.5", "tag = \"blue\"", "LaterProbe = {", "count = 2", "RoundProbe = {", "radius = 6"}) {
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    }

    // Read back from the data format.
    GameObjectPrototype fromText;
    {
        JSONInput input{StringRange(text)};
        GetMetaData<GameObjectPrototype>()->Serialize(input, &fromText, StringRange("resource"));
    }
    fromText.SetFilename(lamp->GetName());
    EXPECT_EQ(Written(fromText), text);

    // The one-line form.
    StringBuilder line;
    QuickOutput quick(line);
    GetMetaData<GameObjectPrototype>()->Serialize(quick, lamp, StringRange());
    GameObjectPrototype fromLine;
    QuickInput quickInput(line.Range());
    GetMetaData<GameObjectPrototype>()->Serialize(quickInput, &fromLine, StringRange());
    fromLine.SetFilename(lamp->GetName());
    EXPECT_EQ(Written(fromLine), text) << line.Range().View();
    EXPECT_EQ(m_errors.Count(), 0u) << ::testing::PrintToString(m_errors.Errors());
}

TEST_F(ObjectTest, HostilePrototypeFilesAreReportedAndReadAsFarAsTheyGo)
{
    WriteDefaults("Transform, Nonsense, String");
    WritePrototype("Orphan", "    prototype = Missing,\n    ProbeComponent = { value = 5, },");
    WritePrototype("Selfish", "    prototype = Selfish,\n    ProbeComponent = { value = 6, },");
    WritePrototype("Ping", "    prototype = Pong,\n    ProbeComponent = { value = 7, },");
    WritePrototype("Pong", "    prototype = Ping,\n    LaterProbe = { count = 8, },");
    WritePrototype("BadNumbers", "    ProbeComponent = { value = 99999999999, speed = fast, label = fine, },");
    WritePrototype("NotAPrototype", "    Unknown = { a = 1, },");
    Write("Text.trr", "resource = {\n  String = hello,\n}\n");
    WritePrototype("WrongBase", "    prototype = Text,\n    ProbeComponent = { value = 9, },");
    Write("Broken.trr", "resource = { GameObjectPrototype = { ProbeComponent = { value = 1, ");
    Start();

    struct Case {
        const char* name;
        const char* report;
        std::vector<std::string> types;
    };
    const Case cases[] = {
        {"Orphan", "Missing.trr", {"Transform", "ProbeComponent"}},
        {"Selfish", "Selfish", {"Transform", "ProbeComponent"}},
        // The cycle is cut where it closes: Pong is read without its base, Ping over Pong.
        {"Ping", "Ping", {"Transform", "ProbeComponent", "LaterProbe"}},
        {"Pong", "Ping", {"Transform", "LaterProbe"}},
        {"BadNumbers", "Overflowed type int", {"Transform", "ProbeComponent"}},
        {"NotAPrototype", nullptr, {"Transform"}},
        {"WrongBase", "not a game object prototype", {"Transform", "ProbeComponent"}},
        {"Broken", "Expected closing brace before end of file!", {"Transform", "ProbeComponent"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObjectPrototype* prototype = Prototype(c.name);
        ASSERT_NE(prototype, nullptr);
        EXPECT_EQ(Types(*prototype), c.types);
        if (c.report) {
            EXPECT_TRUE(Reports().find(c.report) != std::string::npos) << Reports();
        }
        GameObject* object = Build(*prototype);
        EXPECT_EQ(object->GetProtoName(), StringRange(c.name));
    }
    EXPECT_EQ(Prototype("Ping")->GetComponent<ProbeComponent>()->m_value, 7);
    // An unreadable number reads as 0; the reading goes on after it.
    EXPECT_EQ(Prototype("BadNumbers")->GetComponent<ProbeComponent>()->m_speed, 0.0f);
    EXPECT_EQ(Prototype("BadNumbers")->GetComponent<ProbeComponent>()->m_label, StringRange("fine"));
    EXPECT_NE(Reports().find("Could find no meta named 'Nonsense'"), std::string::npos);
    EXPECT_NE(Reports().find("Tried to get or set a class that was not a component!"), std::string::npos);
}

TEST_F(ObjectTest, PrototypesAreMadeOnlyThroughNewAndDelete)
{
    Start();
    MetaData* type = GetMetaData<GameObjectPrototype>();
    EXPECT_TRUE(type->HasTypeInfo(MetaTypeInfo::addCompsToSize));
    EXPECT_TRUE(type->HasTypeInfo(MetaTypeInfo::dontVariantInline));
    void* made = type->New();
    ASSERT_NE(made, nullptr);
    m_errors.Clear();
    alignas(GameObjectPrototype) unsigned char storage[sizeof(GameObjectPrototype)];
    type->Construct(storage);
    type->CopyConstruct(storage, made);
    type->Assign(made, made);
    type->Destruct(made);
    EXPECT_EQ(type->NewCopy(made), nullptr);
    EXPECT_EQ(m_errors.Count("Game object prototype cannot perform this operation"), 5u);
    type->Delete(made);

    // Slots outside the table are refused.
    auto prototype = NewPrototype<Transform>();
    m_errors.Clear();
    EXPECT_EQ(prototype->GetComponentSlot(GameObject::ComponentCount()), nullptr);
    prototype->SetComponent(GetMetaData<String>(), nullptr);
    EXPECT_EQ(m_errors.Count("Tried to get or set a class that was not a component!"), 2u);

    // A copy owns copies of the components; replacing one gives its handle back.
    u32 transforms = UsedSlots(GetMetaData<Transform>());
    {
        GameObjectPrototype copy(*prototype);
        EXPECT_NE(copy.GetComponent<Transform>(), prototype->GetComponent<Transform>());
        EXPECT_EQ(UsedSlots(GetMetaData<Transform>()), transforms + 1);
        copy.SetComponent(GetMetaData<Transform>(), nullptr);
        EXPECT_EQ(UsedSlots(GetMetaData<Transform>()), transforms + 1);
    }
    EXPECT_EQ(UsedSlots(GetMetaData<Transform>()), transforms);
}

TEST_F(ObjectTest, AReloadedPrototypeRefreshesOnlyFlaggedValuesOfItsOwnObjects)
{
    const std::string before = "    ProbeComponent = { value = 1, label = old, speed = 1, tag = old, },\n"
                               "    RoundProbe = { radius = 1, size = 1, },";
    WritePrototype("Lamp", before);
    WritePrototype("BigLamp", "    prototype = Lamp,");
    Start();
    GameObject* first = Create("Lamp");
    GameObject* other = Create("BigLamp");
    auto plain = NewPrototype<ProbeComponent>("Lamp");
    // Built from another prototype of the same name, without the shape component.
    GameObject* withoutShape = Build(*plain);
    GameObject* second = Create("Lamp");
    Array<GameObject*> instances = Prototype("Lamp")->FindInstances();
    std::set<GameObject*> found(instances.begin(), instances.end());
    EXPECT_EQ(instances.Size(), 3u);
    EXPECT_EQ(found, (std::set<GameObject*>{first, withoutShape, second}));

    first->Get<ProbeComponent>()->m_label = String::FromLiteral("mine");
    first->Get<ProbeComponent>()->m_tag = String::FromLiteral("mine");
    WritePrototype("Lamp",
        "    ProbeComponent = { value = 2, label = new, speed = 2, tag = new, },\n"
        "    RoundProbe = { radius = 2, size = 2, },\n    LaterProbe = { },");
    m_resources->GetResource(StringRange("Lamp.trr"))->Reload();
    EXPECT_EQ(m_errors.Count(), 0u) << ::testing::PrintToString(m_errors.Errors());

    for (GameObject* object : {first, second, withoutShape}) {
        ProbeComponent* probe = object->Get<ProbeComponent>();
        EXPECT_EQ(probe->m_value, 2);
        EXPECT_EQ(probe->m_speed, 2.0f);
        // Components the object lacks are not added.
        EXPECT_FALSE(object->Has<LaterProbe>());
    }
    EXPECT_EQ(first->Get<ProbeComponent>()->m_label, StringRange("mine"));
    EXPECT_EQ(first->Get<ProbeComponent>()->m_tag, StringRange("mine"));
    EXPECT_EQ(second->Get<ProbeComponent>()->m_label, StringRange("old"));
    EXPECT_EQ(second->Get<ProbeComponent>()->m_tag, StringRange("old"));
    ASSERT_TRUE(second->Has<RoundProbe>());
    EXPECT_EQ(second->Get<RoundProbe>()->m_radius, 2.0f);
    EXPECT_FALSE(withoutShape->Has<ProbeShape>());
    // An object of a prototype built on the reloaded one keeps its values.
    EXPECT_EQ(other->Get<ProbeComponent>()->m_value, 1);
    EXPECT_EQ(other->Get<ProbeComponent>()->m_speed, 1.0f);
}
