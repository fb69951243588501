#include "GameObject/Children.h"

#include "Engine/Engine.h"
#include "GameObject/ComponentRegistration.h"
#include "GameObject/GameObject.h"
#include "GameObject/GameObjectManager.h"
#include "Meta/MetaClassBuilder.h"

#include <algorithm>

namespace Orlavane {

namespace {

void RegisterChildrenMeta(MetaData* meta)
{
    RegisterComponent<Children>(meta);
    MetaClassBuilder<Children> metaClass(meta);
    LF_META_MEMBER(metaClass, m_instances, 0);
    LF_META_MEMBER(metaClass, m_rotationOffset, 0);
}

}

LF_META_DEFINE(Children, "Children", RegisterChildrenMeta)

void Children::Initialize(GameObject* space, Engine*)
{
    m_handles.Clear();
    m_objects.Clear();
    m_localTransforms.Clear();
    for (const GameObjectInstance& instance : m_instances) {
        GameObject* child = instance.Instantiate(space);
        if (!child)
            continue;
        m_handles.PushBack(child->GetHandle());
        Transform* placement = Transform::Find(child);
        m_localTransforms.PushBack(placement ? *placement : Transform());
        child->SetParent(m_owner);
        m_objects.PushBack(child);
    }
    // The owner's transform is initialised after this component: the children are placed with
    // the values it will have then, so that a scale left unset does not flatten them.
    if (Transform* transform = Transform::Find(m_owner))
        transform->Sanitize();
    UpdateChildren();
}

void Children::Uninitialize(GameObject*, Engine* engine)
{
    // The children may outlive this component when their destruction is queued: they must not
    // reach back into it.
    for (GameObject* child : m_objects)
        child->SetParent(nullptr);
    m_objects.Clear();
    m_localTransforms.Clear();
    GameObjectManager* objects = engine ? engine->GetObjectManager() : nullptr;
    for (const GameObjectHandle& handle : m_handles) {
        if (objects && handle.IsValid())
            objects->Destroy(handle);
    }
}

void Children::UpdateChildren()
{
    if (m_objects.Empty())
        return;
    Transform* parent = GetSibling<Transform>();
    if (!parent)
        return;
    const Vector& position = parent->GetPosition();
    const Matrix& rotation = parent->GetRotation();
    const Vector& scale = parent->GetScale();
    const Vector pivot = m_rotationOffset + position;
    // Each child's offset from the pivot is a point (w = 1) less the pivot, so all share one w, and
    // the last of the four products that turn an offset is made once for all of them.
    const Vector turnedW = rotation.m_3 * (1.0f - pivot.w);
    // Transform::Find and Children::Find, with the slots looked up once for all the children.
    const i32 slot = GetMetaData<Transform>()->ComponentId();
    const i32 childrenSlot = GetMetaData<Children>()->ComponentId();
    auto place = [&](GameObject* object, const Transform& local) {
        // A child without a transform has nothing to place.
        Transform* child = object ? static_cast<Transform*>(object->Components()[slot]) : nullptr;
        if (!child)
            return;
        const Vector& localPosition = local.GetPosition();
        // Its w is not read: turnedW stands for the product that would.
        const Vector offset = localPosition + position - pivot;
        // offset * rotation, product by product and sum by sum in its order: the same bits.
        const Vector turned = rotation.m_0 * offset.x + rotation.m_1 * offset.y + rotation.m_2 * offset.z + turnedW;
        const Vector& localScale = local.GetScale();
        child->Place(pivot + turned, local.GetRotation() * rotation,
            Vector(localScale.x * scale.x, localScale.y * scale.y, localScale.z * scale.z, localScale.w * scale.w));
        // What Transform::Set goes on to do: the child's own children follow it.
        if (auto* grandchildren = static_cast<Children*>(object->Components()[childrenSlot]))
            grandchildren->UpdateChildren();
    };
    // Placing a child changes neither list, so both are walked without reading their sizes again.
    const std::size_t withPlacement = std::min(m_objects.Size(), m_localTransforms.Size());
    GameObject* const* objects = m_objects.Data();
    const Transform* locals = m_localTransforms.Data();
    for (std::size_t i = 0; i < withPlacement; ++i)
        place(objects[i], locals[i]);
    // Children listed without a placement read the array's report and its fallback.
    for (std::size_t i = withPlacement; i < m_objects.Size(); ++i)
        place(m_objects[i], m_localTransforms[i]);
}

Children* Children::Find(const GameObject* object)
{
    return object ? static_cast<Children*>(object->Components()[GetMetaData<Children>()->ComponentId()]) : nullptr;
}

GameObject* Children::FindChild(StringRange name) const
{
    for (GameObject* child : m_objects) {
        if (child->GetNameText() == name)
            return child;
    }
    return nullptr;
}

void Children::RemoveChild(GameObject* child)
{
    for (std::size_t i = 0; i < m_objects.Size(); ++i) {
        if (m_objects[i] == child) {
            m_objects.EraseAt(i);
            if (i < m_localTransforms.Size())
                m_localTransforms.EraseAt(i);
            return;
        }
    }
}

}
