#include "../GameplayTestSupport.h"
#include "../../Math/MathTestSupport.h"

#include "GameObject/Children.h"
#include "GameObject/GameObject.h"
#include "GameObject/Transform.h"
#include "Gameplay/Animation/Interpolation.h"
#include "Gameplay/Animation/PropertyKeys.h"
#include "Math/Matrix.h"
#include "Math/RGBA.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

using namespace Orlavane;
using MathTest::MatrixNear;
using MathTest::VectorNear;

namespace {

constexpr float QuarterTurn = std::numbers::pi_v<float> / 2;
const Vector ZAxis(0, 0, 1, 0);

template <typename T>
T ValueOf(const Variant& variant)
{
    EXPECT_EQ(variant.GetType(), GetMetaData<T>());
    T* value = variant.GetType() == GetMetaData<T>() ? static_cast<T*>(variant.GetData()) : nullptr;
    return value ? *value : T();
}

Keyframe Key(float time, const Variant& value)
{
    Keyframe key;
    key.m_time = time;
    key.m_value = value;
    return key;
}

PropertyKeys Track(const char* component, const char* property, std::initializer_list<Keyframe> keys)
{
    PropertyKeys track;
    track.m_compName = String::FromCString(component);
    track.m_propName = String::FromCString(property);
    for (const Keyframe& key : keys)
        track.m_frames.PushBack(key);
    return track;
}

class InterpolationTest : public MetaTest {};

class PropertyKeysTest : public GameplayTest {};

}

TEST_F(InterpolationTest, NumbersInterpolateToADouble)
{
    Variant result = Interpolate(Variant::Of(0), Variant::Of(10), 0.5f);
    EXPECT_EQ(ValueOf<double>(result), 5.0);
    EXPECT_EQ(ValueOf<double>(Interpolate(Variant::Of(1.0f), Variant::Of(static_cast<u8>(3)), 0.25f)), 1.5);
    EXPECT_EQ(ValueOf<double>(Interpolate(Variant::Of(-2.0), Variant::Of(2), 1.0f)), 2.0);
}

TEST_F(InterpolationTest, VectorsColoursAndRotationsInterpolateByKind)
{
    EXPECT_TRUE(VectorNear(
        ValueOf<Vector>(Interpolate(Variant::Of(Vector(0, 2, 4, 1)), Variant::Of(Vector(4, 2, 0, 0)), 0.25f)),
        Vector(1, 2, 3, 0.75f)));

    RGBA black(0x00000000u);
    RGBA white(0xFFFFFFFFu);
    RGBA half = ValueOf<RGBA>(Interpolate(Variant::Of(black), Variant::Of(white), 0.5f));
    EXPECT_EQ(half, RGBA(0x7F7F7F7Fu));
    // Each product is truncated on its own: white to white at one half is 127 + 127.
    EXPECT_EQ(ValueOf<RGBA>(Interpolate(Variant::Of(white), Variant::Of(white), 0.5f)), RGBA(0xFEFEFEFEu));

    Matrix turned = ValueOf<Matrix>(
        Interpolate(Variant::Of(Matrix::s_identity), Variant::Of(Matrix::RotationAxis(ZAxis, QuarterTurn)), 0.5f));
    EXPECT_TRUE(MatrixNear(turned, Matrix::RotationAxis(ZAxis, QuarterTurn / 2)));
    // Only the rotation of the keys survives.
    Matrix moved = Matrix::s_identity;
    moved.m_3 = Vector(5, 5, 5, 1);
    EXPECT_TRUE(
        MatrixNear(ValueOf<Matrix>(Interpolate(Variant::Of(moved), Variant::Of(moved), 0.5f)), Matrix::s_identity));
}

TEST_F(InterpolationTest, OtherTypesHoldTheFirstValue)
{
    EXPECT_EQ(ValueOf<bool>(Interpolate(Variant::Of(true), Variant::Of(false), 0.9f)), true);
    EXPECT_EQ(ValueOf<String>(
                  Interpolate(Variant::Of(String::FromLiteral("a")), Variant::Of(String::FromLiteral("b")), 0.9f)),
        String::FromLiteral("a"));
    EXPECT_EQ(m_errors.Count(), 0u);
}

TEST_F(InterpolationTest, AMismatchIsReportedAndGivesACopyOfTheFirstValue)
{
    struct Case {
        Variant a, b;
        const char* report;
    };
    const Case cases[] = {
        {Variant::Of(1.0f), Variant::Of(Vector(1, 1, 1, 1)), "'a' is a number, but 'b' isn't!"},
        {Variant::Of(Vector(1, 2, 3, 4)), Variant::Of(2), "'a' is a vector, but 'b' isn't!"},
        {Variant::Of(RGBA(0x01020304u)), Variant::Of(true), "'a' is a RGBA, but 'b' isn't!"},
        {Variant::Of(Matrix::s_identity), Variant(), "'a' is a matrix, but 'b' isn't!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        m_errors.Clear();
        Variant result = Interpolate(c.a, c.b, 0.5f);
        EXPECT_EQ(m_errors.Count(), 1u);
        EXPECT_TRUE(m_errors.Contains(c.report));
        ASSERT_EQ(result.GetType(), c.a.GetType());
        EXPECT_EQ(std::memcmp(result.GetData(), c.a.GetData(), c.a.GetType()->Size()), 0);
    }
}

TEST_F(InterpolationTest, AddingAndSubtractingWorkByKindAndLeaveOtherValuesAlone)
{
    Variant number = Variant::Of(2);
    AddValue(number, Variant::Of(0.5f));
    EXPECT_EQ(ValueOf<double>(number), 2.5);
    SubtractValue(number, Variant::Of(1));
    EXPECT_EQ(ValueOf<double>(number), 1.5);

    Variant vector = Variant::Of(Vector(1, 2, 3, 1));
    AddValue(vector, Variant::Of(Vector(1, 1, 1, 1)));
    SubtractValue(vector, Variant::Of(Vector(0, 0, 0, 2)));
    EXPECT_EQ(ValueOf<Vector>(vector), Vector(2, 3, 4, 0));

    Matrix quarter = Matrix::RotationAxis(ZAxis, QuarterTurn);
    Variant matrix = Variant::Of(quarter);
    AddValue(matrix, Variant::Of(quarter));
    EXPECT_TRUE(MatrixNear(ValueOf<Matrix>(matrix), Matrix::RotationAxis(ZAxis, 2 * QuarterTurn)));
    SubtractValue(matrix, Variant::Of(quarter));
    EXPECT_TRUE(MatrixNear(ValueOf<Matrix>(matrix), quarter));

    Variant colour = Variant::Of(RGBA(0x10101010u));
    AddValue(colour, Variant::Of(RGBA(0x10101010u)));
    EXPECT_EQ(ValueOf<RGBA>(colour), RGBA(0x10101010u));
    Variant empty;
    AddValue(empty, Variant::Of(1));
    EXPECT_TRUE(empty.Empty());
    AddValue(number, Variant());
    EXPECT_EQ(ValueOf<double>(number), 1.5);
    EXPECT_EQ(m_errors.Count(), 0u);
}

TEST_F(InterpolationTest, AMismatchOrASingularSubtractionLeavesTheValueUnchanged)
{
    struct Case {
        Variant value, other;
        bool subtract;
        const char* report;
    };
    const Case cases[] = {
        {Variant::Of(1), Variant::Of(Vector()), false, "'value' is a number, but 'addition' isn't!"},
        {Variant::Of(Vector(1, 2, 3, 4)), Variant::Of(1), true, "'value' is a vector, but 'subtraction' isn't!"},
        {Variant::Of(Matrix::s_identity), Variant::Of(1), false, "'value' is a matrix, but 'addition' isn't!"},
        {Variant::Of(Matrix::s_identity), Variant::Of(Matrix()), true, "'subtraction' is a singular matrix"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        m_errors.Clear();
        Variant value = c.value;
        if (c.subtract)
            SubtractValue(value, c.other);
        else
            AddValue(value, c.other);
        EXPECT_EQ(m_errors.Count(), 1u);
        EXPECT_TRUE(m_errors.Contains(c.report));
        ASSERT_EQ(value.GetType(), c.value.GetType());
        EXPECT_EQ(std::memcmp(value.GetData(), c.value.GetData(), c.value.GetType()->Size()), 0);
    }
}

TEST_F(PropertyKeysTest, ATrackSamplesBetweenItsKeysAndHoldsBeyondThem)
{
    StartGameplay();
    PropertyKeys track = Track(
        "Transform", "position", {Key(2.0f, Variant::Of(10)), Key(0.0f, Variant::Of(0)), Key(2.0f, Variant::Of(99))});
    EXPECT_EQ(ValueOf<double>(track.Sample(1.0f)), 5.0);
    // At a key's time exactly, that key (the first listed of equal times); beyond the keys, the
    // nearest one.
    EXPECT_EQ(ValueOf<int>(track.Sample(2.0f)), 10);
    EXPECT_EQ(ValueOf<int>(track.Sample(7.0f)), 10);
    EXPECT_EQ(ValueOf<int>(track.Sample(-1.0f)), 0);

    PropertyKeys one = Track("Transform", "position", {Key(3.0f, Variant::Of(4.0f))});
    for (float time : {-5.0f, 3.0f, 8.0f})
        EXPECT_EQ(ValueOf<float>(one.Sample(time)), 4.0f);

    PropertyKeys flags = Track("Transform", "position", {Key(0.0f, Variant::Of(false)), Key(1.0f, Variant::Of(true))});
    EXPECT_FALSE(ValueOf<bool>(flags.Sample(0.999f)));
    EXPECT_TRUE(ValueOf<bool>(flags.Sample(1.0f)));

    PropertyKeys none = Track("Transform", "position", {});
    none.m_baseValue = Variant::Of(Vector(1, 2, 3, 1));
    EXPECT_EQ(ValueOf<Vector>(none.Sample(1.0f)), Vector(1, 2, 3, 1));
    EXPECT_EQ(m_errors.Count(), 0u);
}

TEST_F(PropertyKeysTest, ARelativeTrackMovesTheObjectFromWhereItWas)
{
    WritePrototype("Box", "    Transform = { position = ( 5, 0, 0, 1 ), },");
    StartGameplay();
    GameObject* box = Spawn("Box", "Box");
    PropertyKeys track = Track("Transform", "Position",
        {Key(0.0f, Variant::Of(Vector(1, 1, 0, 1))), Key(1.0f, Variant::Of(Vector(1, 3, 0, 1)))});
    track.m_relative = true;
    track.m_relativeOffset = Variant::Of(Vector(1, 1, 0, 1));
    track.m_baseValue = track.GetValue(box);
    track.SetValue(box, track.Sample(0.5f));
    EXPECT_EQ(box->Get<Transform>()->GetPosition(), Vector(5, 1, 0, 1));
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

TEST_F(PropertyKeysTest, PropertyNamesAreFoundWithEitherFirstLetter)
{
    WritePrototype("Box", "    Transform = { },");
    WritePrototype("Bare", "    ActionList = { },");
    StartGameplay();
    GameObject* box = Spawn("Box", "Box");
    for (const char* name : {"position", "Position"}) {
        PropertyKeys track = Track("Transform", name, {Key(0.0f, Variant::Of(Vector(7, 8, 9, 1)))});
        track.SetValue(box, track.Sample(0.0f));
        EXPECT_EQ(box->Get<Transform>()->GetPosition(), Vector(7, 8, 9, 1)) << name;
        EXPECT_EQ(track.m_compName, String::FromLiteral("Transform"));
        box->Get<Transform>()->SetPosition(Vector(0, 0, 0, 1));
    }
    EXPECT_EQ(ValueOf<Vector>(Track("Transform", "scale", {}).GetValue(box)), Vector(1, 1, 1, 0));
    // An object without the component reads empty and takes no value.
    PropertyKeys track = Track("Transform", "position", {Key(0.0f, Variant::Of(Vector(7, 8, 9, 1)))});
    GameObject* bare = Spawn("Bare");
    EXPECT_TRUE(track.GetValue(bare).Empty());
    track.SetValue(bare, track.Sample(0.0f));
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

TEST_F(PropertyKeysTest, ATrackNamingNothingIsReportedOnceAndSkipped)
{
    WritePrototype("Box", "    Transform = { position = ( 1, 2, 3, 1 ), },");
    StartGameplay();
    GameObject* box = Spawn("Box", "Box");
    struct Case {
        const char* component;
        const char* property;
        const char* report;
    };
    const Case cases[] = {
        {"Nowhere", "position", "Could find no meta named 'Nowhere'"},
        {"", "position", "Could find no meta named ''"},
        {"Vector", "x", "Vector, which is no component"},
        {"Transform", "", "names no property"},
        {"Transform", "colour", "Transform has no property 'colour'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        m_errors.Clear();
        PropertyKeys track = Track(c.component, c.property, {Key(0.0f, Variant::Of(Vector(9, 9, 9, 1)))});
        for (int frame = 0; frame < 3; ++frame) {
            track.SetValue(box, track.Sample(0.0f));
            EXPECT_TRUE(track.GetValue(box).Empty());
        }
        EXPECT_EQ(m_errors.Count(), 1u) << Reports();
        EXPECT_TRUE(m_errors.Contains(c.report)) << Reports();
        EXPECT_EQ(box->Get<Transform>()->GetPosition(), Vector(1, 2, 3, 1));
    }
}

TEST_F(PropertyKeysTest, OnAChildOnlyPositionAndRotationAreWrittenTurnedByTheParent)
{
    WritePrototype("Kid", "    Transform = { },");
    WritePrototype("Turned",
        "    Transform = { },\n"
        "    Children = { instances = [ { protoBase = Kid, name = kid, Transform = { position = ( 1, 0, 0, 1 ), }, }, ], },");
    StartGameplay();
    GameObject* parent = Spawn("Turned", "Parent");
    Matrix quarter = Matrix::RotationAxis(ZAxis, QuarterTurn);
    parent->Get<Transform>()->SetRotation(quarter);
    GameObject* kid = parent->Get<Children>()->FindChild(StringRange("kid"));
    ASSERT_NE(kid, nullptr);

    PropertyKeys position = Track("Transform", "Position", {Key(0.0f, Variant::Of(Vector(3, 0, 0, 1)))});
    Vector pivot(1, 1, 0, 1);
    position.m_baseValue = Variant::Of(pivot);
    position.SetValue(kid, position.Sample(0.0f));
    // P + (v - P) x R: (2, -1, 0, 0) turned a quarter about Z is (1, 2, 0, 0).
    EXPECT_TRUE(VectorNear(kid->Get<Transform>()->GetPosition(), Vector(2, 3, 0, 1)));

    PropertyKeys rotation = Track("Transform", "rotation", {Key(0.0f, Variant::Of(quarter))});
    rotation.SetValue(kid, rotation.Sample(0.0f));
    EXPECT_TRUE(MatrixNear(kid->Get<Transform>()->GetRotation(), quarter * quarter));

    Vector scale = kid->Get<Transform>()->GetScale();
    PropertyKeys scaling = Track("Transform", "Scale", {Key(0.0f, Variant::Of(Vector(4, 4, 4, 0)))});
    scaling.SetValue(kid, scaling.Sample(0.0f));
    EXPECT_EQ(kid->Get<Transform>()->GetScale(), scale);
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}
