#include "../../Math/MathTestSupport.h"
#include "../GameplayTestSupport.h"

#include "GameObject/GameObject.h"
#include "GameObject/TimeSpace.h"
#include "GameObject/Transform.h"
#include "Gameplay/Level/RotatingComponent.h"
#include "Graphics/Debug/Debug.h"
#include "Math/Matrix.h"

#include <gtest/gtest.h>

#include <numbers>

namespace RotatingComponentTestCases {

using namespace Orlavane;
using MathTest::MatrixNear;

namespace {

constexpr float Pi = std::numbers::pi_v<float>;
const Vector XAxis(1, 0, 0, 0);
const Vector ZAxis(0, 0, 1, 0);

class RotatingComponentTest : public GameplayTest {
protected:
    RotatingComponentTest()
    {
        WritePrototype(
            "Fan", "    Transform = { },\n    RotatingComponent = { speed = 3.14159265, axis = ( 0, 0, 1, 0 ), },");
        WritePrototype("Still", "    Transform = { },\n    RotatingComponent = { },");
    }
    void Begin(const char* prototype)
    {
        StartGameplay();
        GameObject* object = Spawn(prototype);
        m_rotating = object->Get<RotatingComponent>();
        m_transform = object->Get<Transform>();
    }

    RotatingComponent* m_rotating = nullptr;
    Transform* m_transform = nullptr;
};

}

TEST_F(RotatingComponentTest, EachUpdateTurnsBySpeedTimesTheStepAboutTheAxis)
{
    Begin("Fan");
    EXPECT_FLOAT_EQ(m_rotating->GetSpeed(), Pi);
    EXPECT_EQ(m_rotating->GetAxis(), ZAxis);
    for (int update = 1; update <= 3; ++update) {
        m_rotating->Update(0.5f);
        EXPECT_TRUE(MatrixNear(m_transform->GetRotation(), Matrix::RotationAxis(ZAxis, update * Pi / 2), 1e-5f))
            << update;
    }
    EXPECT_FLOAT_EQ(m_rotating->GetElapsed(), 1.5f);
}

TEST_F(RotatingComponentTest, ASpeedOfZeroNeverTurnsAndDefaultsAreXAndZero)
{
    Begin("Still");
    EXPECT_EQ(m_rotating->GetSpeed(), 0.0f);
    EXPECT_EQ(m_rotating->GetAxis(), XAxis);
    Frame(0.1);
    m_rotating->Update(3.0f);
    EXPECT_EQ(m_transform->GetRotation(), Matrix::s_identity);
}

TEST_F(RotatingComponentTest, ChangingTheSpeedRebasesAsIfItHadAppliedFromTheStart)
{
    Begin("Still");
    Matrix start = Matrix::RotationAxis(XAxis, 0.3f);
    m_transform->SetRotation(start);
    m_rotating->SetAxis(ZAxis);
    m_rotating->SetSpeed(1.0f);
    EXPECT_TRUE(MatrixNear(m_transform->GetRotation(), start));
    for (int i = 0; i < 4; ++i)
        m_rotating->Update(0.5f);
    m_rotating->SetSpeed(2.0f);
    EXPECT_TRUE(MatrixNear(m_transform->GetRotation(), start * Matrix::RotationAxis(ZAxis, 4.0f), 1e-5f));
}

TEST_F(RotatingComponentTest, ChangingTheAxisMovesTheTurnSoFarAndChangingItBackRestoresIt)
{
    Begin("Fan");
    m_rotating->Update(0.25f);
    Matrix turned = m_transform->GetRotation();
    m_rotating->SetAxis(XAxis);
    EXPECT_TRUE(MatrixNear(m_transform->GetRotation(), Matrix::RotationAxis(XAxis, Pi / 4), 1e-5f));
    m_rotating->SetAxis(ZAxis);
    EXPECT_TRUE(MatrixNear(m_transform->GetRotation(), turned, 1e-5f));
}

TEST_F(RotatingComponentTest, ARotationWrittenElsewhereIsTurnedFurther)
{
    Begin("Fan");
    Matrix written = Matrix::RotationAxis(XAxis, 1.0f);
    m_transform->SetRotation(written);
    m_rotating->Update(0.5f);
    EXPECT_TRUE(MatrixNear(m_transform->GetRotation(), written * Matrix::RotationAxis(ZAxis, Pi / 2), 1e-5f));
    // Frames turn by the space's step, none while it is paused.
    MainSpace()->Get<TimeSpace>()->m_paused = true;
    Matrix before = m_transform->GetRotation();
    Frame(0.1);
    EXPECT_EQ(m_transform->GetRotation(), before);
}

TEST_F(RotatingComponentTest, EachUpdateDrawsItsAxisWhileDebugDrawingIsShown)
{
    Begin("Fan");
    m_transform->SetPosition(Vector(1, 2, 3, 1));
    Debug::FreeQueue();
    Debug::s_hidden = false;
    m_rotating->Update(0.1f);
    Debug::s_hidden = true;
    ASSERT_EQ(Debug::QueuedPrimitives().Size(), 1u);
    const auto& arrow = static_cast<const Debug::LineType&>(*Debug::QueuedPrimitives()[0]);
    EXPECT_EQ(arrow.m_position, Vector(1, 2, 3, 1));
    EXPECT_EQ(arrow.m_end, Vector(1, 2, 4, 1));
    EXPECT_TRUE(arrow.m_arrowHead);
    EXPECT_EQ(arrow.m_color, RGBA(0xFFFF1493u));
    EXPECT_EQ(arrow.m_endColor, RGBA(0xFFFF1493u));
    Debug::FreeQueue();
}

} // namespace RotatingComponentTestCases
