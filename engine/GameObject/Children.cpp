#include "GameObject/Children.h"

#include "GameObject/ComponentRegistration.h"

namespace Orlavane {

LF_META_DEFINE(Children, "Children", RegisterComponent<Children>)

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
            return;
        }
    }
}

}
