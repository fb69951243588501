#include "PhysicsTestSupport.h"

#include "GameObject/GameObjectManager.h"
#include "Meta/Components/MetaNotPOD.h"
#include "Meta/Variants/VariantFunction.h"

namespace Orlavane {

namespace {

void RegisterCollisionLog(MetaData* meta)
{
    meta->Set(new DerivedMetaNotInstantiable<CollisionLog>);
}

}

LF_META_DEFINE(CollisionLog, "CollisionLog", RegisterCollisionLog)

void CollisionLog::Hear(GameObject* object)
{
    Listen(object, String::FromLiteral("OnCollide"),
        VariantFunction::BindLambda([this, object](Object*, CollisionPair* pair) {
            entries.push_back(Entry{object, pair, *pair});
        }));
}

}

using namespace Orlavane;

namespace {

void EmptyDebugDrawing()
{
    Debug::FreeQueue();
    while (Debug::PopAttributes() > 0) {}
}

}

ShownDebugDrawing::ShownDebugDrawing() : m_wasHidden(Debug::s_hidden)
{
    EmptyDebugDrawing();
    Debug::s_hidden = false;
}

ShownDebugDrawing::~ShownDebugDrawing()
{
    EmptyDebugDrawing();
    Debug::s_hidden = m_wasHidden;
}

void PhysicsTest::StartPhysics()
{
    WriteSystems("Physics");
    WriteSystem("Physics", "");
    WritePrototype("MainSpace",
        "    ObjectSpace = { },\n    TimeSpace = { },\n    PhysicsSpace = { },\n    ProjectedSpace = { },");
    WritePrototype("Ball", "    Transform = { },\n    RigidBody = { },\n    ColliderSphere = { radius = 1, },");
    WritePrototype("Crate", "    Transform = { },\n    RigidBody = { },\n    ColliderAABB = { },");
    WritePrototype("Block", "    Transform = { },\n    ColliderAABB = { },");
    WritePrototype("Boulder", "    Transform = { },\n    ColliderSphere = { radius = 1, },");
    WritePrototype("Turner", "    Transform = { },\n    ColliderBox = { },");
    WritePrototype("Mover", "    Transform = { },\n    RigidBody = { },");
    Start();
    m_space = Find("MainSpace");
    ASSERT_NE(m_space, nullptr);
    m_physics = PhysicsSpace::Find(m_space);
    ASSERT_NE(m_physics, nullptr);
}

GameObject* PhysicsTest::Spawn(const char* prototype, const Vector& position)
{
    GameObject* object = Create(prototype, m_space, "");
    if (object)
        Place(object)->SetPosition(position);
    return object;
}

GameObject* PhysicsTest::SpawnNew(const std::string& components, const Vector& position)
{
    std::string name = "Made" + std::to_string(++m_prototypes);
    WritePrototype(name, components);
    ResourceManager* resources = m_engine->GetResourceManager();
    resources->LoadFile(resources->GetRoot(), String::FromCString((name + ".trr").c_str()));
    return Spawn(name.c_str(), position);
}

void PhysicsTest::DestroyNow(std::initializer_list<GameObject*> objects)
{
    for (GameObject* object : objects)
        m_engine->GetObjectManager()->Destroy(object->GetHandle());
    m_engine->GetObjectManager()->Update();
}
