#include "Gameplay/AnalyticsSpace.h"

#include "GameObject/ComponentRegistration.h"
#include "Meta/Variants/VariantFunction.h"

namespace Orlavane {

LF_META_DEFINE(AnalyticsSpace, "AnalyticsSpace", RegisterComponent<AnalyticsSpace>)

void AnalyticsSpace::Initialize(GameObject*, Engine*)
{
    // A component has no messager of its own: the space object listens to itself, and the
    // connection goes with the object.
    if (Messager* messager = GetMessager(m_owner))
        messager->Connect(
            String::FromLiteral("QuitLevel"), m_owner, VariantFunction::BindMember(this, &AnalyticsSpace::OnQuitLevel));
}

void AnalyticsSpace::OnQuitLevel()
{
}

}
