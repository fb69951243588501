// The shipped prototypes' box colliders against what they draw: a player bumps into a wall, stands on
// a platform and reaches a goal where the player sees it, not at twice its size.
#include "../engine/Meta/MetaTestSupport.h"

#include "GameObject/GameObjectPrototype.h"
#include "Graphics/RenderComponent.h"
#include "Graphics/Resources/Mesh.h"
#include "Physics/ColliderBox.h"
#include "Resource/ResourceManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

using namespace Orlavane;

namespace {

class PrototypeColliders : public MetaTest {
protected:
    PrototypeColliders() : m_previous(ResourceManager::Instance())
    {
        m_resources = std::make_unique<ResourceManager>(String::FromCString(LF_SOURCE_DIR "/Resources"));
        ResourceManager::SetInstance(m_resources.get());
        m_resources->LoadDirectoryTree(String::FromCString(LF_SOURCE_DIR "/Resources/Default"));
    }
    ~PrototypeColliders() override
    {
        m_resources.reset();
        ResourceManager::SetInstance(m_previous);
    }

    std::unique_ptr<ResourceManager> m_resources;

private:
    ResourceManager* m_previous;
};

}

// Every prototype with a box collider: the box is the drawn mesh's box, centred where the mesh is.
// One that draws nothing (a trigger zone) is sized by its scale as the unit cube the levels place
// every other box by.
TEST_F(PrototypeColliders, EveryBoxColliderSpansWhatItsPrototypeDraws)
{
    namespace fs = std::filesystem;
    const Vector unitCube(0.5f, 0.5f, 0.5f, 0.0f);
    std::set<std::string> boxes;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(LF_SOURCE_DIR "/Resources/Default")) {
        if (entry.path().extension() != ".trr")
            continue;
        const std::string name = entry.path().stem().string();
        const RefVariant held = GetResourceRef(StringRange(entry.path().filename().string().c_str()));
        if (held.m_type != GetMetaData<GameObjectPrototype>())
            continue;
        const GameObjectPrototype* prototype = static_cast<const GameObjectPrototype*>(held.m_data);
        // The collider shapes share one slot: a sphere or an axis-aligned box answers null here.
        const ColliderBox* box = prototype->GetComponent<ColliderBox>();
        if (!box)
            continue;
        SCOPED_TRACE(name);
        boxes.insert(name);
        Vector half = unitCube;
        Vector centre(0.0f, 0.0f, 0.0f, 0.0f);
        if (const RenderComponent* render = prototype->GetComponent<RenderComponent>()) {
            const Mesh* mesh = m_resources->GetResource<Mesh>(render->GetMeshFile().Range());
            ASSERT_NE(mesh, nullptr) << render->GetMeshFile().CStr();
            half = mesh->GetBoundsHalfExtents();
            centre = mesh->GetBoundsCentre();
        }
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(box->m_extents[axis], half[axis], 1e-4f) << "half extent " << axis;
            EXPECT_NEAR(box->m_offset[axis], centre[axis], 1e-4f) << "centre " << axis;
        }
    }
    // The prototypes were read: a wall and a zone are among them.
    EXPECT_TRUE(boxes.count("BrickWall") && boxes.count("HintZone")) << "the prototypes were not read";
}
