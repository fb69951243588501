#include "ObjectTestSupport.h"

#include "GameObject/Children.h"
#include "GameObject/Name.h"
#include "GameObject/ObjectSpace.h"
#include "Meta/Messaging/Messager.h"
#include "Meta/MetaClass.h"
#include "Meta/Variants/Variant.h"

#include <gtest/gtest.h>

using namespace Orlavane;

namespace {

// Records the texts of the "NameChanged" messages a space receives.
class NameWatcher : public Object {
public:
    LF_OBJECT(Object)

    explicit NameWatcher(GameObject* space) : m_ownMessager(this)
    {
        Listen(
            space, String::FromLiteral("NameChanged"), VariantFunction::BindMember(this, &NameWatcher::OnNameChanged));
    }
    // The sender comes first, then the message's argument.
    void OnNameChanged(RefVariant, const String& text) { m_texts.push_back(std::string(text.CStr())); }

    Messager m_ownMessager;
    std::vector<std::string> m_texts;
};

std::vector<GameObject*> Bearers(const char* text)
{
    std::vector<GameObject*> objects;
    if (const NameRegistry::Entry* entry = Name::FindEntry(StringRange(text)))
        objects.assign(entry->value.begin(), entry->value.end());
    return objects;
}

// The first bearer of text, asked by a range and by a kept name, which must agree.
GameObject* Found(const char* text)
{
    GameObject* byRange = Name::FindObject(StringRange(text));
    EXPECT_EQ(Name::FindObject(String::FromCString(text)), byRange) << text;
    return byRange;
}

}

TEST_F(ObjectTest, ObjectsOfOneNameAreFoundOldestFirstAndLeaveBySwap)
{
    Start();
    auto prototype = NewPrototype<>();
    GameObject* a = Build(*prototype, nullptr, "Moth");
    GameObject* b = Build(*prototype, nullptr, "Moth");
    GameObject* c = Build(*prototype, nullptr, "Moth");
    EXPECT_EQ(Found("Moth"), a);
    EXPECT_EQ(Bearers("Moth"), (std::vector<GameObject*>{a, b, c}));

    Objects().Destroy(a->GetHandle());
    EXPECT_EQ(Bearers("Moth"), (std::vector<GameObject*>{c, b}));
    EXPECT_EQ(Found("Moth"), c);
    Objects().Update();

    // Renaming moves an object between lists; the last one out takes the key with it.
    c->GetName().Set(String::FromLiteral("Wasp"));
    b->GetName().Set(String::FromLiteral("Wasp"));
    EXPECT_EQ(Name::FindEntry(StringRange("Moth")), nullptr);
    EXPECT_EQ(Bearers("Wasp"), (std::vector<GameObject*>{c, b}));
    EXPECT_EQ(Found("Wasp"), c);
    EXPECT_EQ(Found("Moth"), nullptr);
    EXPECT_EQ(Found("Nobody"), nullptr);
    EXPECT_EQ(Found(""), nullptr);
    EXPECT_EQ(m_errors.Count(), 0u) << ::testing::PrintToString(m_errors.Errors());
}

TEST_F(ObjectTest, TheSpaceHearsEveryRename)
{
    Start();
    auto spacePrototype = NewPrototype<ObjectSpace>();
    auto prototype = NewPrototype<>();
    GameObject* space = Build(*spacePrototype, nullptr, "Space");
    NameWatcher watcher(space);

    GameObject* object = Build(*prototype, space, "Torch");
    EXPECT_EQ(watcher.m_texts, (std::vector<std::string>{"", "Torch"}));
    object->GetName().Set(String::FromLiteral("Torch"));
    EXPECT_EQ(watcher.m_texts.size(), 2u);
    object->GetName().Set(String::FromLiteral("Candle"));
    Objects().Destroy(object->GetHandle());
    EXPECT_EQ(watcher.m_texts, (std::vector<std::string>{"", "Torch", "Candle", ""}));
    Build(*prototype, space);
    EXPECT_EQ(watcher.m_texts.size(), 5u);

    // Without a space nobody is told, and nothing goes wrong.
    GameObject* loose = Build(*prototype, nullptr, "Loose");
    loose->GetName().Set(String::FromLiteral("Looser"));
    EXPECT_EQ(watcher.m_texts.size(), 5u);
    EXPECT_EQ(m_errors.Count(), 0u) << ::testing::PrintToString(m_errors.Errors());
}

TEST_F(ObjectTest, LookupsFromAContextTrySelfAndChildrenFirst)
{
    Start();
    auto prototype = NewPrototype<>();
    auto parentPrototype = NewPrototype<Children>();
    GameObject* elsewhere = Build(*prototype, nullptr, "Wick");
    GameObject* parent = Build(*parentPrototype, nullptr, "Lamp");
    GameObject* child = Build(*prototype, nullptr, "Wick");
    parent->Get<Children>()->m_objects.PushBack(child);
    child->SetParent(parent);

    struct Case {
        GameObject* context;
        const char* text;
        GameObject* found;
    };
    const Case cases[] = {
        {parent, "<self>", parent},
        {nullptr, "<self>", nullptr},
        {parent, "Wick", child},
        {elsewhere, "Wick", elsewhere},
        {nullptr, "Wick", elsewhere},
        {child, "Lamp", parent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Name::FindObjectFrom(c.context, StringRange(c.text)), c.found);
    }

    // A child deleted on its own leaves its parent's list.
    Objects().Destroy(child->GetHandle());
    Objects().Update();
    EXPECT_TRUE(parent->Get<Children>()->m_objects.Empty());
    EXPECT_EQ(Name::FindObjectFrom(parent, StringRange("Wick")), elsewhere);
    EXPECT_EQ(m_errors.Count(), 0u) << ::testing::PrintToString(m_errors.Errors());
}

TEST_F(ObjectTest, OnlyTheObjectsOwnNameRegistersAndUnregisters)
{
    Start();
    auto prototype = NewPrototype<>();
    GameObject* object = Build(*prototype, nullptr, "Beacon");
    MetaClass* objectMembers = GetMetaData<GameObject>()->FindComponent<MetaClass>();
    MemberId nameId = objectMembers->FindMember(StringRange("name"));
    ASSERT_EQ(nameId.kind, MemberKind::raw);
    {
        // A copy of the header's name, as reflection hands it out, carries text and owner...
        Variant copy;
        objectMembers->GetMemberValue(nameId, object, copy);
        Name* name = copy.Get<Name>();
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->GetText(), StringRange("Beacon"));
        EXPECT_EQ(name->GetOwner(), object);
        // ...but renaming or dropping it leaves the registry alone.
        name->Set(String::FromLiteral("Other"));
        EXPECT_EQ(Name::FindObject(StringRange("Other")), nullptr);
    }
    EXPECT_EQ(Name::FindObject(StringRange("Beacon")), object);
    EXPECT_EQ(object->GetNameText(), StringRange("Beacon"));

    // Writing the member renames the object properly.
    Name renamed;
    renamed.Set(String::FromLiteral("Flare"));
    objectMembers->SetMemberValue(object, RefVariant::Of(renamed), nameId);
    EXPECT_EQ(Name::FindObject(StringRange("Flare")), object);
    EXPECT_EQ(Name::FindObject(StringRange("Beacon")), nullptr);
    EXPECT_EQ(object->GetName().GetOwner(), object);

    // So does the "Name" property of the name itself.
    MetaClass* nameMembers = GetMetaData<Name>()->FindComponent<MetaClass>();
    String spark = String::FromLiteral("Spark");
    nameMembers->SetMemberValue(
        &object->GetName(), RefVariant::Of(spark), nameMembers->FindMember(StringRange("Name")));
    EXPECT_EQ(Name::FindObject(StringRange("Spark")), object);
    EXPECT_EQ(nameMembers->m_getSetMembers[0].name, StringRange("name"));
    EXPECT_EQ(m_errors.Count(), 0u) << ::testing::PrintToString(m_errors.Errors());
}
