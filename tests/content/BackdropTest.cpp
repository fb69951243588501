// The 2D mode's backdrop in the shipped game: projecting the avatar builds the backdrop's space with
// its level, whose scene shows through the level's back wall, while the physics image the avatar
// runs on stays the same texel for texel.
#include "ShippedLevels.h"

#include "Gameplay/FlowSupport.h"
#include "Gameplay/Projected/Background2DComponent.h"

using namespace Orlavane;

namespace {

std::vector<u16> PhysicsBits()
{
    std::vector<u16> bits;
    for (const PhysicsID& id : Engine::Instance()->GetSystemManager()->GetSystem<Graphics>()->GetPhysicsPixels())
        bits.push_back(id.m_bits);
    return bits;
}

int Distance(const std::vector<int>& a, const std::vector<int>& b)
{
    if (a.size() < 3 || b.size() < 3)
        return -1;
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

}

TEST_F(ShippedLevels, InTwoDTheBackdropShowsThroughTheWallAndLeavesThePhysicsImageAsItWas)
{
    if (!Start())
        GTEST_SKIP() << "no window";
    Begin("Level1");
    // The level's page objects find no browser without the pages' system; the backdrop has none.
    m_errors.Clear();
    // The back wall's face high above the ledges, and the low ledge's face.
    const Vector wall(4.0f, 12.0f, 12.0f, 1.0f);
    const Vector ledge(-8.0f, 11.5f, 1.5f, 1.0f);
    const std::vector<int> wallIn3D = ColourAt(wall);
    const std::vector<int> ledgeIn3D = ColourAt(ledge);
    EXPECT_EQ(Name::FindObject(StringRange("BackgroundCamera")), nullptr);

    ASSERT_TRUE(ProjectAt(Vector(-12.0f, 12.0f, 2.6f, 1.0f))) << Report();
    for (int i = 0; i < 3; ++i)
        Frame();
    ASSERT_NE(Flow()->m_space2D, nullptr);
    const GameObjectHandle backdrop = Flow()->m_space2D->Get<Background2DComponent>()->GetBackdrop();
    ASSERT_NE(Live(backdrop), nullptr);
    EXPECT_EQ(Live(backdrop)->Get<GameplaySpace>()->m_currentLevel, StringRange("Backdrop"));
    ASSERT_NE(Name::FindObject(StringRange("BackgroundCamera")), nullptr);
    const std::vector<u16> withBackdrop = PhysicsBits();
    const std::vector<int> wallIn2D = ColourAt(wall);
    const std::vector<int> ledgeIn2D = ColourAt(ledge);
    // The wall shows the night sky of the backdrop, the ledge stays as the level draws it.
    EXPECT_GT(Distance(wallIn3D, wallIn2D), 60) << Text(wallIn3D) << "/ " << Text(wallIn2D);
    EXPECT_LE(Distance(ledgeIn3D, ledgeIn2D), 6);

    m_loop->GetEngine()->GetObjectManager()->Destroy(backdrop);
    for (int i = 0; i < 2; ++i)
        Frame();
    EXPECT_EQ(Name::FindObject(StringRange("BackgroundCamera")), nullptr);
    EXPECT_LE(Distance(ColourAt(wall), wallIn3D), 6);
    EXPECT_TRUE(PhysicsBits() == withBackdrop);
    EXPECT_TRUE(m_errors.Errors().empty()) << Report();
}
