// Point lights: what a "Lights" pass sends for each light, and the lights that send nothing.
#include "GraphicsSystemTestSupport.h"

#include "GameObject/Transform.h"
#include "Graphics/PointLight.h"

using namespace Orlavane;

namespace {

class PointLightTest : public GraphicsSystemTest {
protected:
    PointLightTest()
    {
        WritePrototype("Lamp",
            "    Transform = { position = ( 10, 0, 0, 1 ), },\n"
            "    PointLight = { radius = 3, positionOffset = ( 0, 1, 0, 1 ), meshFile = \"Cube.obj\", },");
        WritePrototype("Bare", "    Transform = { },\n    PointLight = { },");
        WritePasses({"name = Lights, vshader = \"Light.vs\", pshader = \"Light.ps\", drawGroups = [ Lights, ], "
                     "outputs = [ Scene, ], enableAlpha = false,"});
    }

    PointLight* Place(const char* prototype, const char* name)
    {
        return Create(prototype, Find("MainSpace"), name)->Get<PointLight>();
    }
};

}

// Radius 3 at (0, 1, 0) from an object at (10, 0, 0), seen through the identity view.
TEST_F(PointLightTest, ALightSendsItsVolumeCentreColourAndRadius)
{
    StartGraphics();
    AddCamera();
    PointLight* lamp = Place("Lamp", "Lamp");
    lamp->m_diffuse = RGBA(0xFFFF8000u);
    RunFrame();
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
    const std::vector<float> model{6, 0, 0, 0, 0, 6, 0, 0, 0, 0, 6, 0, 10, 1, 0, 1};
    EXPECT_EQ(Constant<float>("Light.vs", "modelMatrix"), model);
    EXPECT_EQ(Constant<float>("Light.vs", "modelViewMatrix"), model);
    EXPECT_EQ(Constant<float>("Light.ps", "light_pos"), (std::vector<float>{-10, -1, 0, -1}));
    std::vector<float> diffuse = Constant<float>("Light.ps", "light_diffuse");
    ASSERT_EQ(diffuse.size(), 4u);
    EXPECT_EQ(diffuse[0], 1.0f);
    EXPECT_NEAR(diffuse[1], 0.50196f, 1e-5f);
    EXPECT_EQ(diffuse[2], 0.0f);
    EXPECT_EQ(diffuse[3], 1.0f);
    EXPECT_EQ(Constant<float>("Light.ps", "light_radius"), (std::vector<float>{3.0f}));

    // Game code scales the radius from the base it took at start.
    lamp->m_radius = 4.5f;
    EXPECT_EQ(lamp->m_baseRadius, 3.0f);
    RunFrame();
    EXPECT_EQ(Constant<float>("Light.ps", "light_radius"), (std::vector<float>{4.5f}));
}

// A disabled light and one without mesh send nothing: the last light's constants stay. A light
// whose data gives no radius or colour has neither.
TEST_F(PointLightTest, LightsThatDrawNothingLeaveTheConstantsAlone)
{
    StartGraphics();
    AddCamera();
    PointLight* lamp = Place("Lamp", "Lamp");
    RunFrame();
    ASSERT_EQ(Constant<float>("Light.ps", "light_radius"), (std::vector<float>{3.0f}));

    PointLight* bare = Place("Bare", "Bare");
    EXPECT_EQ(bare->m_radius, 0.0f);
    EXPECT_EQ(bare->m_diffuse, RGBA());
    EXPECT_EQ(bare->GetMesh(), nullptr);
    bare->m_radius = 9.0f;
    lamp->m_enabled = false;
    lamp->m_radius = 7.0f;
    RunFrame();
    EXPECT_EQ(Constant<float>("Light.ps", "light_radius"), (std::vector<float>{3.0f}));
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();

    // Leaving swaps the last light into the freed place.
    GraphicsSpace* space = Find("MainSpace")->Get<GraphicsSpace>();
    ASSERT_EQ(space->m_lights.Size(), 2u);
    m_engine->GetObjectManager()->Destroy(Find("Lamp")->GetHandle());
    m_engine->GetObjectManager()->Update();
    ASSERT_EQ(space->m_lights.Size(), 1u);
    EXPECT_EQ(space->m_lights[0], bare);
    EXPECT_EQ(bare->m_listIndex, 0);
}
