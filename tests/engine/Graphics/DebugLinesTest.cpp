// Debug primitives turned into lines by the frame: the segments of each shape, the fade and the
// colours, the set each primitive goes to and the matrix it is drawn with, the lines on screen,
// showing and hiding, the time step, the buffers and the bound on one set's vertices.
#include "GraphicsSystemTestSupport.h"

#include "../Math/MathTestSupport.h"

#include "GameObject/Transform.h"
#include "Graphics/Camera.h"
#include "Graphics/Debug/Debug.h"
#include "Graphics/Debug/DebugLines.h"

#include <cmath>
#include <limits>
#include <numbers>

using namespace Orlavane;
using MathTest::VectorNear;

namespace {

const char* const DebugPass = "name = Debug, vshader = \"Line.vs\", pshader = \"VertexColor.ps\", "
                              "drawGroups = [ DebugDraw, ], outputs = [ BackBuffer, ],";

struct Segment {
    Vector from;
    Vector to;
    RGBA fromColor;
    RGBA toColor;
};

class DebugLinesTest : public GraphicsSystemTest {
protected:
    DebugLinesTest()
    {
        Empty();
        Debug::s_hidden = false;
    }
    ~DebugLinesTest() override
    {
        Empty();
        Debug::s_hidden = true;
    }
    static void Empty()
    {
        Debug::FreeQueue();
        while (Debug::PopAttributes() > 0) {}
    }

    // The segments of a set that have a length, in index order.
    static std::vector<Segment> Segments(Debug::LineSetKind kind)
    {
        const Debug::LineSet* set = Debug::GetLineSet(kind);
        std::vector<Segment> segments;
        if (!set)
            return segments;
        EXPECT_EQ(set->indices.Size() % 2, 0u);
        for (std::size_t i = 0; i + 1 < set->indices.Size(); i += 2) {
            const u16 a = set->indices[i];
            const u16 b = set->indices[i + 1];
            EXPECT_LT(a, set->vertices.Size());
            EXPECT_LT(b, set->vertices.Size());
            if (a != b)
                segments.push_back(
                    {At(set->vertices[a]), At(set->vertices[b]), set->vertices[a].color, set->vertices[b].color});
        }
        return segments;
    }
    static Vector At(const Debug::Vertex& vertex) { return Vector(vertex.pos.x, vertex.pos.y, vertex.pos.z, 0.0f); }
    static std::size_t VertexCount(Debug::LineSetKind kind) { return Debug::GetLineSet(kind)->vertices.Size(); }
    // Draws and so empties every set.
    static void EmptySets() { Debug::Draw(Matrix::s_identity); }

    static Vector Point(float x, float y, float z) { return Vector(x, y, z, 1.0f); }
};

float Distance(const Vector& a, const Vector& b)
{
    return Length3(a - b);
}

}

// Every shape at its default size, around (1, 2, 3): the segment counts, where their ends lie, and
// the arrow head's pyramid.
TEST_F(DebugLinesTest, EachShapeBecomesItsSegments)
{
    StartGraphics();
    const Vector centre = Point(1, 2, 3);
    struct Case {
        const char* name;
        Debug::AttribData& (*draw)(const Vector&);
        std::size_t segments;
        // Whether every end of every segment lies where the shape says.
        bool (*endOnShape)(const Vector& end, const Vector& centre);
    };
    const Case cases[] = {
        {"circle", Debug::DrawCircle, 24,
            [](const Vector& p, const Vector& c) { return std::fabs(Distance(p, c) - 0.2f) < 1e-5f && p.z == c.z; }},
        {"sphere", Debug::DrawSphere, 72,
            [](const Vector& p, const Vector& c) { return std::fabs(Distance(p, c) - 0.2f) < 1e-5f; }},
        {"box", Debug::DrawBox, 12,
            [](const Vector& p, const Vector& c) {
                return std::fabs(std::fabs(p.x - c.x) - 0.1f) < 1e-5f && std::fabs(std::fabs(p.y - c.y) - 0.1f) < 1e-5f
                    && std::fabs(std::fabs(p.z - c.z) - 0.1f) < 1e-5f;
            }},
        {"point", Debug::DrawPoint, 5,
            [](const Vector& p, const Vector& c) {
                const Vector d = AbsLanes(p - c);
                return std::fabs(d.x + d.y + d.z - 0.2f) < 1e-5f && (d.x == 0.0f) + (d.y == 0.0f) + (d.z == 0.0f) == 2;
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.draw(centre);
        Debug::Flush(0.0f);
        const std::vector<Segment> segments = Segments(Debug::LineSetKind::World);
        EXPECT_EQ(segments.size(), c.segments);
        for (const Segment& s : segments) {
            EXPECT_TRUE(c.endOnShape(s.from, centre)) << s.from.x << " " << s.from.y << " " << s.from.z;
            EXPECT_TRUE(c.endOnShape(s.to, centre)) << s.to.x << " " << s.to.y << " " << s.to.z;
        }
        if (c.segments == 12) {
            for (const Segment& s : segments)
                EXPECT_NEAR(Distance(s.from, s.to), 0.2f, 1e-5f);
        }
        // A time step of 0 takes the default time left to 0: built once, then dropped.
        EXPECT_TRUE(Debug::QueuedPrimitives().Empty());
        EmptySets();
    }

    // The circle closes on its start.
    Debug::DrawCircle(centre);
    Debug::Flush(0.0f);
    const std::vector<Segment> circle = Segments(Debug::LineSetKind::World);
    ASSERT_EQ(circle.size(), 24u);
    EXPECT_TRUE(VectorNear(circle.front().from, Vector(1.2f, 2, 3, 0)));
    EXPECT_TRUE(VectorNear(circle.back().to, Vector(1.2f, 2, 3, 0), 1e-5f));
    EmptySets();

    // The default arrow along x: the shaft to 0.8, the apex at the end joined to four corners a
    // third of the head's length off the axis, the base's four sides and one diagonal.
    Debug::DrawArrow(Point(0, 0, 0), Vector(1, 0, 0, 0));
    Debug::Flush(0.0f);
    const std::vector<Segment> arrow = Segments(Debug::LineSetKind::World);
    ASSERT_EQ(arrow.size(), 10u);
    EXPECT_TRUE(VectorNear(arrow[0].from, Vector(0, 0, 0, 0)));
    EXPECT_TRUE(VectorNear(arrow[0].to, Vector(0.8f, 0, 0, 0)));
    int fromApex = 0;
    for (std::size_t i = 1; i < arrow.size(); ++i) {
        for (const Vector& end : {arrow[i].from, arrow[i].to}) {
            if (VectorNear(end, Vector(1, 0, 0, 0)))
                continue;
            EXPECT_NEAR(end.x, 0.8f, 1e-5f);
            EXPECT_NEAR(std::hypot(end.y, end.z), 0.2f / 3.0f, 1e-5f);
            EXPECT_TRUE(std::fabs(end.y) < 1e-6f || std::fabs(end.z) < 1e-6f);
        }
        fromApex += VectorNear(arrow[i].from, Vector(1, 0, 0, 0)) || VectorNear(arrow[i].to, Vector(1, 0, 0, 0));
    }
    EXPECT_EQ(fromApex, 4);
    EmptySets();
}

// Size scales first, then the transform turns and moves: a box 2 × 4 × 6 turned a quarter about z
// spans 4 in x and 2 in y, moved by the transform's last row and then to its position.
TEST_F(DebugLinesTest, TheTransformActsOnTheScaledShape)
{
    StartGraphics();
    Debug::AttribData& box = Debug::DrawBox(Point(1, 2, 3));
    box.m_size = Vector(2, 4, 6, 0);
    box.m_transform = Matrix::RotationAxis(Vector(0, 0, 1, 0), std::numbers::pi_v<float> / 2.0f);
    box.m_transform[3] = Vector(10, 0, 0, 1);
    Debug::Flush(0.0f);
    Vector low(1e9f, 1e9f, 1e9f, 0);
    Vector high(-1e9f, -1e9f, -1e9f, 0);
    for (const Segment& s : Segments(Debug::LineSetKind::World)) {
        for (const Vector& p : {s.from, s.to}) {
            low = Vector(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z), 0);
            high = Vector(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z), 0);
        }
    }
    EXPECT_TRUE(VectorNear(low, Vector(9, 1, 0, 0), 1e-4f));
    EXPECT_TRUE(VectorNear(high, Vector(13, 3, 6, 0), 1e-4f));
}

// A line's start keeps its colour; the rest takes the end colour with the start's alpha faded by
// time left over duration. Times outside the lifetime stay in the byte, and a time left that is
// not a number ends the primitive like one that ran out.
TEST_F(DebugLinesTest, FadingScalesTheAlphaOverTheLifetime)
{
    StartGraphics();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        bool fade;
        float duration;
        float timeLeft;
        // The end's alpha at each flush of one second; the primitive is gone after the last.
        std::vector<int> alphas;
    };
    const Case cases[] = {
        {"fading over two seconds", true, 2.0f, 2.0f, {200, 100}},
        {"no duration", true, 0.0f, 2.0f, {200, 200}},
        {"not fading", false, 2.0f, 2.0f, {200, 200}},
        {"more time left than the duration", true, 2.0f, 3.0f, {255, 200, 100}},
        {"time left not a number", true, 2.0f, nan, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Debug::AttribData& line = Debug::DrawLine(Point(0, 0, 0), Point(1, 0, 0));
        line.m_color = RGBA(0xC80A141Eu);
        line.m_endColor = RGBA(0xFF28323Cu);
        line.m_fade = c.fade;
        line.m_duration = c.duration;
        line.m_timeLeft = c.timeLeft;
        for (std::size_t flush = 0; flush < c.alphas.size(); ++flush) {
            ASSERT_EQ(Debug::QueuedPrimitives().Size(), 1u) << "flush " << flush;
            Debug::Flush(1.0f);
            const std::vector<Segment> segments = Segments(Debug::LineSetKind::World);
            ASSERT_EQ(segments.size(), 1u);
            EXPECT_EQ(segments[0].fromColor, RGBA(0xC80A141Eu));
            EXPECT_EQ(segments[0].toColor.ToARGB() & 0xFFFFFFu, 0x28323Cu);
            EXPECT_EQ(segments[0].toColor.a, c.alphas[flush]) << "flush " << flush;
            EmptySets();
        }
        EXPECT_TRUE(Debug::QueuedPrimitives().Empty());
    }

    // Every vertex of the other shapes takes the faded colour.
    Debug::AttribData& point = Debug::DrawPoint(Point(0, 0, 0));
    point.m_color = RGBA(0xC8FF0000u);
    point.m_fade = true;
    point.m_duration = 2.0f;
    point.m_timeLeft = 1.0f;
    Debug::Flush(1.0f);
    for (const Segment& s : Segments(Debug::LineSetKind::World)) {
        EXPECT_EQ(s.fromColor, RGBA(0x64FF0000u));
        EXPECT_EQ(s.toColor, RGBA(0x64FF0000u));
    }
}

// On top wins over screen space; the screen set is drawn with the identity, the others with the
// camera's view-projection; drawing empties the sets.
TEST_F(DebugLinesTest, FlagsChooseTheSetAndItsMatrix)
{
    WritePasses({DebugPass});
    StartGraphics();
    GameObject* eye = AddCamera();
    eye->Get<Transform>()->SetPosition(Point(0, 0, 5));
    RunFrame();
    const Camera* camera = eye->Get<Camera>();
    const Matrix viewProjection = camera->GetViewMatrix() * camera->GetProjection();
    std::vector<float> identity(16);
    std::vector<float> cameraMatrix(16);
    for (int i = 0; i < 16; ++i) {
        identity[i] = Matrix::s_identity[i / 4][i % 4];
        cameraMatrix[i] = viewProjection[i / 4][i % 4];
    }
    struct Case {
        const char* name;
        bool screenSpace;
        bool onTop;
        Debug::LineSetKind set;
        const std::vector<float>& matrix;
    };
    const Case cases[] = {
        {"world", false, false, Debug::LineSetKind::World, cameraMatrix},
        {"screen space", true, false, Debug::LineSetKind::Screen, identity},
        {"both", true, true, Debug::LineSetKind::OnTop, cameraMatrix},
        {"on top", false, true, Debug::LineSetKind::OnTop, cameraMatrix},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Debug::AttribData& line = Debug::DrawLine(Point(0, 0, 0), Point(0, 1, 0));
        line.m_screenSpace = c.screenSpace;
        line.m_onTop = c.onTop;
        // Outlives the flush of step 0 below, not the frame's.
        line.m_timeLeft = 0.5f / 60.0f;
        Debug::Flush(0.0f);
        for (Debug::LineSetKind kind :
            {Debug::LineSetKind::World, Debug::LineSetKind::Screen, Debug::LineSetKind::OnTop})
            EXPECT_EQ(VertexCount(kind), kind == c.set ? 2u : 0u);
        EmptySets();
        // The frame builds it again and the pass draws it.
        RunFrame();
        EXPECT_EQ(Constant<float>("Line.vs", "modelViewProj"), c.matrix);
        EXPECT_EQ(VertexCount(c.set), 0u);
        EXPECT_TRUE(Debug::QueuedPrimitives().Empty());
    }
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

// A screen-space line across the middle of clip space lights the middle row of the letter-boxed
// frame, and nothing above it.
TEST_F(DebugLinesTest, AScreenSpaceLineLightsTheMiddleRow)
{
    WritePasses({DebugPass});
    StartGraphics();
    AddCamera();
    Debug::DrawLine(Point(-1, 0, 0), Point(1, 0, 0)).m_screenSpace = true;
    RunFrame();
    const std::vector<unsigned char> frame = ReadBackBuffer();
    // The 720 rows of the viewport start at row 152: the middle is between rows 511 and 512.
    const bool lit = Pixel(frame, WindowWidth, 640, 511) == std::vector<int>{255, 255, 255, 255}
        || Pixel(frame, WindowWidth, 640, 512) == std::vector<int>{255, 255, 255, 255};
    EXPECT_TRUE(lit);
    for (int row : {300, 700})
        EXPECT_EQ(Pixel(frame, WindowWidth, 640, row), (std::vector<int>{0, 0, 0, 255})) << "row " << row;
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

// "ToggleDebugDraw" on "MainSpace" shows and hides. Hidden, the queue keeps building and ageing
// its primitives and nothing is drawn or emptied; shown again, the next frame draws what piled up.
TEST_F(DebugLinesTest, ToggleDebugDrawShowsAndHides)
{
    WritePasses({DebugPass});
    StartGraphics();
    AddCamera();
    Debug::s_hidden = true;
    auto toggle = [this] { GetMessager(Find("MainSpace"))->Send(StringRange("ToggleDebugDraw")); };
    toggle();
    EXPECT_FALSE(Debug::s_hidden);
    Debug::AttribData& line = Debug::DrawLine(Point(0, 0, 0), Point(0, 1, 0));
    // The first frame's step is 0: built in three frames.
    line.m_timeLeft = 1.5f / 60.0f;
    toggle();
    EXPECT_TRUE(Debug::s_hidden);
    RunFrame();
    RunFrame();
    EXPECT_EQ(VertexCount(Debug::LineSetKind::World), 4u);
    EXPECT_EQ(Debug::QueuedPrimitives().Size(), 1u);
    toggle();
    RunFrame();
    EXPECT_EQ(VertexCount(Debug::LineSetKind::World), 0u);
    EXPECT_TRUE(Debug::QueuedPrimitives().Empty());
}

TEST_F(DebugLinesTest, WithoutDebugDrawEnabledTheToggleIsNotHeard)
{
    WriteSystem("Graphics",
        "aspectRatio = ( 16, 9 ), targetsName = \"Test.targets\", backBufferName = \"BackBuffer\", "
        "physicsBufferName = \"Physics\", windowedResolution = ( 1280, 1024 ), debugDrawEnabled = false,");
    StartGraphics();
    GetMessager(Find("MainSpace"))->Send(StringRange("ToggleDebugDraw"));
    EXPECT_FALSE(Debug::s_hidden);
}

// The flush ages the primitives by the main space's step, which is 0 while it is paused.
TEST_F(DebugLinesTest, PrimitivesAgeByTheMainSpacesStep)
{
    StartGraphics();
    Debug::AttribData& line = Debug::DrawLine(Point(0, 0, 0), Point(0, 1, 0));
    line.m_timeLeft = 1.0f;
    RunFrame();
    RunFrame();
    EXPECT_NEAR(line.m_timeLeft, 1.0f - 1.0f / 60.0f, 1e-5f);
    Find("MainSpace")->Get<TimeSpace>()->m_paused = true;
    RunFrame();
    RunFrame();
    EXPECT_NEAR(line.m_timeLeft, 1.0f - 1.0f / 60.0f, 1e-5f);
}

// The buffers start at 1000 vertices and 2000 indices and grow to exactly the bytes a frame needs,
// never shrinking.
TEST_F(DebugLinesTest, BuffersGrowToTheBytesNeededAndStay)
{
    StartGraphics();
    const Debug::LineSet* world = Debug::GetLineSet(Debug::LineSetKind::World);
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->vertexBuffer.GetSize(), 16000);
    EXPECT_EQ(world->indexBuffer.GetSize(), 4000);
    for (int i = 0; i < 600; ++i)
        Debug::DrawLine(Point(0, 0, 0), Point(0, 1, static_cast<float>(i)));
    // Each line is a run of its own: two vertices and four indices.
    Debug::Flush(0.0f);
    EXPECT_EQ(world->vertexBuffer.GetSize(), 1200 * 16);
    EXPECT_EQ(world->indexBuffer.GetSize(), 2400 * 2);
    EmptySets();
    Debug::DrawLine(Point(0, 0, 0), Point(0, 1, 0));
    Debug::Flush(0.0f);
    EXPECT_EQ(world->vertexBuffer.GetSize(), 1200 * 16);
    EXPECT_EQ(world->indexBuffer.GetSize(), 2400 * 2);
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

// 16-bit indices reach 65536 vertices: a set holds no more in a frame, whole primitives past that
// are left out with one report a frame, and a set no pass empties stays at that size.
TEST_F(DebugLinesTest, ASetHoldsAtMost65536Vertices)
{
    StartGraphics();
    auto queueLines = [](int count) {
        for (int i = 0; i < count; ++i)
            Debug::DrawLine(Point(0, 0, 0), Point(1, 0, 0)).m_onTop = true;
    };
    queueLines(32768 + 3);
    Debug::DrawLine(Point(0, 0, 0), Point(1, 0, 0));
    Debug::Flush(0.0f);
    EXPECT_EQ(VertexCount(Debug::LineSetKind::OnTop), 65536u);
    EXPECT_EQ(Debug::GetLineSet(Debug::LineSetKind::OnTop)->indices.Size(), 2u * 65536u);
    EXPECT_EQ(VertexCount(Debug::LineSetKind::World), 2u);
    EXPECT_EQ(m_errors.Count(), 1u) << Reports();
    EXPECT_NE(Reports().find("65536"), std::string::npos) << Reports();
    EXPECT_TRUE(Debug::QueuedPrimitives().Empty());

    queueLines(10);
    Debug::Flush(0.0f);
    EXPECT_EQ(VertexCount(Debug::LineSetKind::OnTop), 65536u);
    EXPECT_EQ(m_errors.Count(), 2u) << Reports();
    EmptySets();
    EXPECT_EQ(VertexCount(Debug::LineSetKind::OnTop), 0u);
}
