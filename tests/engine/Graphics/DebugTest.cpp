#include "../Math/MathTestSupport.h"

#include "Graphics/Debug/Debug.h"

#include <gtest/gtest.h>

using namespace Orlavane;
using MathTest::VectorNear;

namespace {

// Every test starts shown, with an empty queue and stack, and leaves debug drawing hidden.
class DebugTest : public ::testing::Test {
protected:
    DebugTest()
    {
        Empty();
        Debug::s_hidden = false;
    }
    ~DebugTest() override
    {
        Empty();
        Debug::s_hidden = true;
    }
    static void Empty()
    {
        Debug::FreeQueue();
        while (Debug::PopAttributes() > 0) {}
    }
    static const Array<Debug::AttribData*>& Queue() { return Debug::QueuedPrimitives(); }
};

}

TEST_F(DebugTest, EveryDrawCallQueuesItsKindOfPrimitiveAtItsPosition)
{
    const Vector at(1, 2, 3, 1);
    struct Case {
        const char* name;
        Debug::AttribData& (*draw)(const Vector&);
        bool (*isKind)(const Debug::AttribData*);
    };
    const Case cases[] = {
        {"point", Debug::DrawPoint,
            [](const Debug::AttribData* p) { return dynamic_cast<const Debug::PointType*>(p) != nullptr; }},
        {"sphere", Debug::DrawSphere,
            [](const Debug::AttribData* p) { return dynamic_cast<const Debug::SphereType*>(p) != nullptr; }},
        {"circle", Debug::DrawCircle,
            [](const Debug::AttribData* p) { return dynamic_cast<const Debug::CircleType*>(p) != nullptr; }},
        {"box", Debug::DrawBox,
            [](const Debug::AttribData* p) { return dynamic_cast<const Debug::BoxType*>(p) != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Debug::AttribData& primitive = c.draw(at);
        ASSERT_EQ(Queue().Back(), &primitive);
        EXPECT_TRUE(c.isKind(&primitive));
        EXPECT_TRUE(VectorNear(primitive.m_position, at, 0.0f));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&primitive) % 16, 0u);
    }
    EXPECT_EQ(Queue().Size(), std::size(cases));

    auto& line = static_cast<Debug::LineType&>(Debug::DrawLine(at, Vector(4, 5, 6, 1)));
    EXPECT_TRUE(VectorNear(line.m_position, at, 0.0f));
    EXPECT_TRUE(VectorNear(line.m_end, Vector(4, 5, 6, 1), 0.0f));
    EXPECT_FALSE(line.m_arrowHead);
    auto& arrow = static_cast<Debug::LineType&>(Debug::DrawArrow(at, Vector(1, 0, 0, 0)));
    EXPECT_TRUE(VectorNear(arrow.m_end, Vector(2, 2, 3, 1), 0.0f));
    EXPECT_TRUE(arrow.m_arrowHead);
    EXPECT_EQ(Queue().Size(), std::size(cases) + 2);
}

TEST_F(DebugTest, HiddenDrawingAndZeroLengthLinesGiveTheScratchRecordAndQueueNothing)
{
    Debug::AttribData& first = Debug::DrawLine(Vector(1, 2, 3, 1), Vector(1, 2, 3, 0));
    EXPECT_TRUE(Queue().Empty());
    // The scratch record takes edits and the arrow flag but is never queued.
    first.m_color = RGBA(0xFF123456u);
    EXPECT_EQ(&Debug::DrawArrow(Vector(0, 0, 0, 1), Vector(0, 0, 0, 0)), &first);
    EXPECT_TRUE(first.m_arrowHead);

    Debug::s_hidden = true;
    EXPECT_EQ(&Debug::DrawBox(Vector(0, 0, 0, 1)), &first);
    EXPECT_EQ(&Debug::DrawLine(Vector(0, 0, 0, 1), Vector(1, 0, 0, 1)), &first);
    EXPECT_TRUE(Queue().Empty());
    // Hidden, nothing touches the stack either.
    EXPECT_EQ(Debug::PopAttributes(), 1);
    Debug::s_hidden = false;
    EXPECT_EQ(Debug::PopAttributes(), 0);

    // Hiding keeps what was queued before.
    Debug::DrawPoint(Vector(0, 0, 0, 1));
    Debug::s_hidden = true;
    EXPECT_EQ(Queue().Size(), 1u);
}

TEST_F(DebugTest, PrimitivesCopyTheCurrentAttributesAndTheirEditsStayTheirOwn)
{
    Debug::AttribData& current = Debug::PushAttributes();
    current.m_color = RGBA(0xFF00FF00u);
    current.m_onTop = true;
    current.m_duration = 2.0f;
    current.m_timeLeft = 2.0f;
    Debug::AttribData& first = Debug::DrawSphere(Vector(0, 0, 0, 1));
    EXPECT_EQ(first.m_color.ToARGB(), 0xFF00FF00u);
    EXPECT_TRUE(first.m_onTop);
    EXPECT_EQ(first.m_timeLeft, 2.0f);
    first.m_size = Vector(5, 5, 5, 0);
    EXPECT_TRUE(VectorNear(Debug::CurrentAttributes().m_size, Vector(0.2f, 0.2f, 0.2f, 0.0f), 0.0f));
    EXPECT_TRUE(VectorNear(Debug::DrawSphere(Vector(0, 0, 0, 1)).m_size, Vector(0.2f, 0.2f, 0.2f, 0.0f), 0.0f));

    // Popped, the defaults come back.
    EXPECT_EQ(Debug::PopAttributes(), 1);
    Debug::AttribData& plain = Debug::DrawCircle(Vector(0, 0, 0, 1));
    EXPECT_EQ(plain.m_color.ToARGB(), 0xFFFFFFFFu);
    EXPECT_EQ(plain.m_endColor.ToARGB(), 0xFFFFFFFFu);
    EXPECT_FALSE(plain.m_onTop || plain.m_fade || plain.m_arrowHead || plain.m_screenSpace);
    EXPECT_EQ(plain.m_timeLeft, 0.0f);
    EXPECT_TRUE(plain.m_transform.IsIdentity());
}

TEST_F(DebugTest, TheAttributeStackPushesCopiesAndPopsToEmpty)
{
    // On an empty stack: exactly one default record.
    Debug::AttribData& pushed = Debug::PushAttributes();
    EXPECT_EQ(pushed.m_color.ToARGB(), 0xFFFFFFFFu);
    EXPECT_EQ(Debug::PopAttributes(), 1);
    EXPECT_EQ(Debug::PopAttributes(), 0);

    // Asking for the current record, or queueing on an empty stack, leaves one default record.
    Debug::CurrentAttributes().m_fade = true;
    EXPECT_EQ(Debug::PopAttributes(), 1);
    Debug::DrawPoint(Vector(0, 0, 0, 1));
    EXPECT_FALSE(Debug::CurrentAttributes().m_fade);

    // Pushing copies the current record; popping returns to it.
    Debug::CurrentAttributes().m_color = RGBA(0xFF0000FFu);
    Debug::PushAttributes().m_color = RGBA(0xFFFF0000u);
    EXPECT_EQ(Debug::DrawPoint(Vector(0, 0, 0, 1)).m_color.ToARGB(), 0xFFFF0000u);
    EXPECT_EQ(Debug::PopAttributes(), 2);
    EXPECT_EQ(Debug::CurrentAttributes().m_color.ToARGB(), 0xFF0000FFu);
    EXPECT_EQ(Debug::PopAttributes(), 1);
}
