#include "Gameplay/Level/Rail.h"

#include "Containers/ReportError.h"
#include "GameObject/ComponentRegistration.h"
#include "Gameplay/Actions/LerpAction.h"
#include "Math/Matrix.h"
#include "Math/Quaternion.h"
#include "Meta/Components/VectorMetaArray.h"
#include "Meta/MetaClassBuilder.h"

namespace Orlavane {

namespace {

void RegisterRailMeta(MetaData* meta)
{
    RegisterComponent<Rail>(meta);
    MetaClassBuilder<Rail> metaClass(meta);
    LF_META_MEMBER(metaClass, m_transforms, 0);
}

// What the steps of one move share.
struct RailMove {
    Transform* transform;
    Vector startPosition;
    Quaternion startRotation;
    Vector endPosition;
    Quaternion endRotation;
};

}

LF_META_DEFINE(Rail, "Rail", RegisterRailMeta)
LF_META_DEFINE(Array<Transform>, "Array< Transform >", RegisterArrayMeta<Transform>)

LerpAction* Rail::MakeMoveAction(int point, float seconds, GameObject* object) const
{
    if (point < 0 || static_cast<std::size_t>(point) >= m_transforms.Size()) {
        LF_ERROR("Extraction index %i out of bounds.", point);
        return nullptr;
    }
    Transform* transform = object->Get<Transform>();
    if (!transform)
        return nullptr;
    const Transform& end = m_transforms[static_cast<std::size_t>(point)];
    RailMove move{transform, transform->GetPosition(), Quaternion::FromMatrix(transform->GetRotation()),
        end.GetPosition(), Quaternion::FromMatrix(end.GetRotation())};
    return new LerpAction(seconds, VariantFunction::BindLambda([move](float t, float) {
        move.transform->SetPosition(move.startPosition * (1.0f - t) + move.endPosition * t);
        move.transform->SetRotation(
            Matrix::RotationQuaternion(Quaternion::Slerp(move.startRotation, move.endRotation, t)));
    }));
}

}
