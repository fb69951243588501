#include "MetaTestSupport.h"

#include "Containers/StringBuilder.h"
#include "Math/Vector.h"
#include "Meta/Components/MetaInherited.h"
#include "Meta/Components/MetaNotPOD.h"
#include "Meta/MetaClassBuilder.h"

#include <string>
#include <type_traits>

namespace Orlavane {

// A base with fields, properties and a function, and a type refined from it that inherits them;
// the virtual destructor puts the fields behind a table pointer, so offsets are not zero. Each is
// made twice (Form 0 and 1), so that its hand-written list binds to a record of its own.
template <int Form>
class RigOf {
public:
    virtual ~RigOf() = default;

    i32 m_teeth = 12;
    float m_slack = 0.5f;

    float GetTension() const { return m_tension; }
    void SetTension(float tension) { m_tension = tension; }
    const String& GetLabel() const { return m_label; }
    void SetLabel(const String& label) { m_label = label; }
    i32 Spin(i32 turns) { return turns * m_teeth; }

private:
    float m_tension = 3.25f;
    String m_label = String::FromLiteral("mast");
};

template <int Form>
class WinchOf : public RigOf<Form> {
public:
    bool m_locked = true;
    Vector m_hook = Vector(1.0f, 2.0f, 3.0f, 0.0f);

    u32 GetTurns() const { return m_turns; }
    void SetTurns(u32 turns) { m_turns = turns; }

private:
    u32 m_turns = 7;
};

using Rig = RigOf<0>;
using Winch = WinchOf<0>;
using HandRig = RigOf<1>;
using HandWinch = WinchOf<1>;

LF_META_DECLARE(Rig)
LF_META_DECLARE(Winch)
LF_META_DECLARE(HandRig)
LF_META_DECLARE(HandWinch)

namespace {

// Each type is listed twice: through the builder, and in the hand-written form the builder
// replaced for its twin.
void ListRig(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPOD<Rig>);
    MetaClassBuilder<Rig> c(meta);
    LF_META_MEMBER(c, m_teeth, 0);
    c.GetSet<&Rig::GetTension, &Rig::SetTension>("Tension", 1);
    LF_META_MEMBER(c, m_slack, 1);
    c.GetSet<&Rig::GetLabel, &Rig::SetLabel>("Label", 0);
    c.Function("Spin", VariantFunction::FromMethod<&Rig::Spin>());
}

void ListRigByHand(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPOD<HandRig>);
    MetaClass* c = new MetaClass;
    c->AddMember(String::FromLiteral("m_teeth"), GetMetaData<i32>(), LF_OFFSET_OF(HandRig, m_teeth), 0);
    c->AddGetSet(String::FromLiteral("Tension"), GetMetaData<float>(), 1,
        VariantFunction::FromMethod<&HandRig::GetTension>(), VariantFunction::FromMethod<&HandRig::SetTension>());
    c->AddMember(String::FromLiteral("m_slack"), GetMetaData<float>(), LF_OFFSET_OF(HandRig, m_slack), 1);
    c->AddGetSet(String::FromLiteral("Label"), GetMetaData<String>(), 0,
        VariantFunction::FromMethod<&HandRig::GetLabel>(), VariantFunction::FromMethod<&HandRig::SetLabel>());
    c->AddFunction(String::FromLiteral("Spin"), VariantFunction::FromMethod<&HandRig::Spin>());
    meta->Set(c);
}

void ListWinch(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPOD<Winch>);
    CreateMetaInheritable<Winch, Rig>(meta);
    MetaClassBuilder<Winch> c(meta);
    LF_META_MEMBER(c, m_locked, 1);
    c.GetSet<&Winch::GetTurns, &Winch::SetTurns>("Turns", 0);
    LF_META_MEMBER(c, m_hook, 0);
}

void ListWinchByHand(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPOD<HandWinch>);
    CreateMetaInheritable<HandWinch, HandRig>(meta);
    MetaClass* c = new MetaClass;
    c->AddMember(String::FromLiteral("m_locked"), GetMetaData<bool>(), LF_OFFSET_OF(HandWinch, m_locked), 1);
    c->AddGetSet(String::FromLiteral("Turns"), GetMetaData<u32>(), 0,
        VariantFunction::FromMethod<&HandWinch::GetTurns>(), VariantFunction::FromMethod<&HandWinch::SetTurns>());
    c->AddMember(String::FromLiteral("m_hook"), GetMetaData<Vector>(), LF_OFFSET_OF(HandWinch, m_hook), 0);
    meta->Set(c);
}

}

LF_META_DEFINE(Rig, "BuilderRig", ListRig)
LF_META_DEFINE(HandRig, "BuilderRigByHand", ListRigByHand)
LF_META_DEFINE(Winch, "BuilderWinch", ListWinch)
LF_META_DEFINE(HandWinch, "BuilderWinchByHand", ListWinchByHand)

namespace {

using MetaClassBuilderTest = MetaTest;

// The member list of the record named name, with the members its bases gave it.
const MetaClass* FinalList(const char* name)
{
    MetaData* meta = MetaData::FindByName(StringRange(name));
    if (!meta)
        return nullptr;
    meta->FinalizeType();
    return meta->FindComponent<MetaClass>();
}

// The text of member id's value in object, read through list: a field at its offset, a property
// through its getter.
std::string ValueText(const MetaClass& list, MemberId id, const RefVariant& object)
{
    Variant value;
    if (id.kind == MemberKind::getset)
        list.CallGetter(list.m_getSetMembers[id.index], object, value);
    else
        list.GetMemberValue(id, object.m_data, value);
    StringBuilder text;
    if (value.GetType())
        value.GetType()->ToString(value.GetData(), text);
    return text.CStr();
}

// The records of one table (fields or properties) agree in what both kinds of record hold, and
// fields in their offsets.
template <typename Record>
void ExpectSameRecords(const Array<Record>& built, const Array<Record>& hand)
{
    ASSERT_EQ(built.Size(), hand.Size());
    for (std::size_t i = 0; i < built.Size(); ++i) {
        SCOPED_TRACE(hand[i].name.CStr());
        EXPECT_EQ(built[i].name, hand[i].name);
        EXPECT_EQ(built[i].type, hand[i].type);
        EXPECT_EQ(built[i].flags, hand[i].flags);
        EXPECT_EQ(built[i].reload, hand[i].reload);
        if constexpr (std::is_same_v<Record, RawMember>) {
            EXPECT_EQ(built[i].offset, hand[i].offset);
        }
    }
}

void ExpectSameLists(
    const MetaClass& built, const MetaClass& hand, const RefVariant& builtObject, const RefVariant& handObject)
{
    ExpectSameRecords(built.m_rawMembers, hand.m_rawMembers);
    ExpectSameRecords(built.m_getSetMembers, hand.m_getSetMembers);
    ASSERT_EQ(built.m_functions.Size(), hand.m_functions.Size());
    for (std::size_t i = 0; i < built.m_functions.Size(); ++i)
        EXPECT_EQ(built.m_functions[i].name, hand.m_functions[i].name);

    // Every name finds the same id in both, and the property or field behind it reads the same.
    const char* const names[] = {"teeth", "slack", "Tension", "Label", "Spin", "locked", "hook", "Turns"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        MemberId id = hand.FindMember(StringRange(name));
        EXPECT_EQ(built.FindMember(StringRange(name)), id);
        if (id.kind == MemberKind::raw || id.kind == MemberKind::getset) {
            EXPECT_EQ(ValueText(built, id, builtObject), ValueText(hand, id, handObject));
        }
    }
}

TEST_F(MetaClassBuilderTest, ListsWhatTheHandWrittenFormListedWithInheritedMembers)
{
    struct Case {
        const char* built;
        const char* hand;
        std::size_t fields;
        std::size_t properties;
        RefVariant builtObject;
        RefVariant handObject;
    };
    Winch winch;
    HandWinch handWinch;
    const Case cases[] = {
        {"BuilderRig", "BuilderRigByHand", 2, 2, RefVariant::Of(static_cast<Rig&>(winch)),
            RefVariant::Of(static_cast<HandRig&>(handWinch))},
        // The refined type's own members first, then the ones it inherits.
        {"BuilderWinch", "BuilderWinchByHand", 4, 3, RefVariant::Of(winch), RefVariant::Of(handWinch)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.built);
        const MetaClass* built = FinalList(c.built);
        const MetaClass* hand = FinalList(c.hand);
        ASSERT_NE(built, nullptr);
        ASSERT_NE(hand, nullptr);
        EXPECT_EQ(built->m_rawMembers.Size(), c.fields);
        EXPECT_EQ(built->m_getSetMembers.Size(), c.properties);
        ExpectSameLists(*built, *hand, c.builtObject, c.handObject);
    }
    EXPECT_EQ(m_errors.Count(), 0u);
}

}

}
