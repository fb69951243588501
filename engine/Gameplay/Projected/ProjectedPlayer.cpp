#include "Gameplay/Projected/ProjectedPlayer.h"

#include "Containers/ReportError.h"
#include "Engine/Engine.h"
#include "GameObject/ComponentRegistration.h"
#include "GameObject/GameObject.h"
#include "GameObject/Name.h"
#include "GameObject/SpaceMessages.h"
#include "GameObject/Transform.h"
#include "Gameplay/GameplaySpace.h"
#include "Gameplay/Projected/PhysicsImageHost.h"
#include "Graphics/Camera.h"
#include "Graphics/Debug/Debug.h"
#include "Graphics/GraphicsMessages.h"
#include "Math/FiniteVector.h"
#include "Math/Matrix.h"
#include "Meta/Components/VectorMetaArray.h"
#include "Meta/MetaClassBuilder.h"
#include "Meta/Primitives/NumberConversion.h"
#include "Meta/Special/DerivedMetaPrimitiveSerialize.h"
#include "Physics/Raycast.h"

#include <cmath>

namespace Orlavane {

namespace {

void RegisterProjectedPlayerMeta(MetaData* meta)
{
    RegisterComponent<ProjectedPlayer>(meta);
    MetaClassBuilder<ProjectedPlayer> metaClass(meta);
    LF_META_MEMBER(metaClass, m_collisionOffset, 0);
    LF_META_MEMBER(metaClass, m_spriteOffset, 0);
    LF_META_MEMBER(metaClass, m_feetOffset, 0);
    LF_META_MEMBER(metaClass, m_feetTexHeight, 0);
    LF_META_MEMBER(metaClass, m_collidingPixelCountTolerance, 0);
    LF_META_MEMBER(metaClass, m_collisionCircles, 0);
}

void RegisterCircleMeta(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPOD<ProjectedPlayer::Circle>);
    MetaClassBuilder<ProjectedPlayer::Circle> metaClass(meta);
    LF_META_MEMBER(metaClass, m_radius, 0);
    LF_META_MEMBER(metaClass, m_offset, 0);
}

ProjectedPlayer* FindProjectedPlayer()
{
    GameObject* object = Name::FindObject(StringRange("ProjectedPlayer"));
    return object && object->Has<ProjectedPlayer>() ? object->Get<ProjectedPlayer>() : nullptr;
}

// Solid and deadly pixels keep the avatar out of 2D.
constexpr u16 BlockingMask = PhysicsID::Solid | PhysicsID::Deadly;
constexpr u32 CircleColour = 0xFF00FFFF;

}

LF_META_DEFINE(ProjectedPlayer, "ProjectedPlayer", RegisterProjectedPlayerMeta)
LF_META_DEFINE(ProjectedPlayer::Circle, "ProjectedPlayer::Circle", RegisterCircleMeta)
LF_META_DEFINE(
    Array<ProjectedPlayer::Circle>, "Array<ProjectedPlayer::Circle>", RegisterArrayMeta<ProjectedPlayer::Circle>)

Camera* FindPlayerCamera()
{
    GameObject* player = Name::FindObject(StringRange("Player"));
    return player && player->Has<Camera>() ? player->Get<Camera>() : nullptr;
}

void ProjectedPlayer::OnInitialize(GameObject* space, Engine* engine)
{
    if (space)
        GetMessager(space)->Send(StringRange("ProjectedPlayerCreated"));
    SaveCheckpoint();
    if (engine)
        m_owner->Listen(engine, String::FromLiteral(GraphicsMessages::PhysicsData),
            VariantFunction::BindLambda([this](Object*, RefVariant* pixels, RefVariant* width, RefVariant* height) {
                if (pixels && width && height)
                    OnPhysicsData(pixels->As<Array<PhysicsID>>(), NumberFromDouble<u32>(width->ToNumber()),
                        NumberFromDouble<u32>(height->ToNumber()));
            }));
    if (space)
        m_owner->Listen(space, String::FromLiteral(SpaceMessages::LevelLoaded),
            VariantFunction::BindLambda([this](Object*) { OnLevelLoaded(); }));
}

void ProjectedPlayer::Update(float)
{
    GameObject* surface = m_current.m_surface.IsValid() ? m_current.m_surface.Get() : nullptr;
    GameplaySpace* flow = GetMainGameplaySpace();
    if (!surface || (flow && flow->m_inTransition))
        return;
    Transform* surfaceTransform = surface->Has<Transform>() ? surface->Get<Transform>() : nullptr;
    Transform* transform = GetSibling<Transform>();
    if (!surfaceTransform || !transform)
        return;
    transform->SetPosition(m_current.m_localPosition * surfaceTransform->GetWorldMatrix());
}

bool ProjectedPlayer::PlaceOnSurface(GameObject* surface, const Vector& point, const Vector& normal)
{
    Transform* surfaceTransform = surface && surface->Has<Transform>() ? surface->Get<Transform>() : nullptr;
    Matrix toSurface;
    if (!surfaceTransform || !Matrix::Inverse(toSurface, surfaceTransform->GetWorldMatrix())) {
        LF_ERROR("The avatar cannot stand on %s: its transform cannot be inverted.",
            surface ? surface->GetNameText().CStr() : "nothing");
        return false;
    }
    if (Transform* transform = GetSibling<Transform>())
        transform->SetPosition(point);
    m_current.m_surface = surface->GetHandle();
    m_current.m_localPosition = Vector(point.x, point.y, point.z, 1.0f) * toSurface;
    m_current.m_normal = normal;
    return true;
}

bool ProjectedPlayer::CastOntoLevel(const Vector& origin, const Vector& direction)
{
    GameObject* player = Name::FindObject(StringRange("Player"));
    Camera* camera = FindPlayerCamera();
    if (!player || !camera || !IsFinite(origin) || !IsFinite(direction) || Length(direction) == 0.0f)
        return false;
    RaycastOptions options;
    options.ignore.PushBack(player);
    options.ignore.PushBack(m_owner);
    for (const char* name : {"ProjectedPlayer", "Goal", "DeathBorder"})
        options.ignore.PushBack(Name::FindObject(StringRange(name)));
    options.projectedOnly = true;
    options.useProjectedMesh = true;
    options.skipSolidProjected = true;
    options.noSphereFallback = true;
    RaycastHit hit;
    if (!Raycast(origin, direction, camera->GetPosition(), hit, options) || !hit.object)
        return false;
    if (!PlaceOnSurface(hit.object, hit.point, hit.normal))
        return false;
    Update(0.0f);
    return true;
}

bool ProjectedPlayer::SnapFromPlayerCamera()
{
    Camera* camera = FindPlayerCamera();
    Transform* transform = GetSibling<Transform>();
    if (!camera || !transform)
        return false;
    const Vector eye = camera->GetPosition();
    Vector direction = transform->GetPosition() - eye;
    const float length = Length(direction);
    if (!(length > 0.0f))
        return false;
    direction /= length;
    direction.w = 0.0f;
    return CastOntoLevel(eye, direction);
}

bool ProjectedPlayer::TestProjection(const PixelGrid& grid)
{
    m_blocked = false;
    Camera* camera = FindPlayerCamera();
    Transform* transform = GetSibling<Transform>();
    if (!camera || !transform)
        return false;
    const Vector centre = camera->Project(transform->GetPosition());
    for (const Circle& circle : m_collisionCircles) {
        const Vector at = centre + Vector(circle.m_offset.x, circle.m_offset.y, 0.0f, 0.0f);
        if (!Debug::s_hidden) {
            Debug::AttribData& drawn = Debug::DrawCircle(at);
            drawn.m_size = Vector(circle.m_radius, circle.m_radius, circle.m_radius, 0.0f);
            drawn.m_color = RGBA(CircleColour);
            drawn.m_endColor = RGBA(CircleColour);
            drawn.m_screenSpace = true;
        }
        if (grid.QueryCircle(at, circle.m_radius, PhysicsID(BlockingMask))) {
            m_blocked = true;
            break;
        }
    }
    return m_blocked;
}

void ProjectedPlayer::OnPhysicsData(const Array<PhysicsID>* pixels, u32 width, u32 height)
{
    // The renderer's own image when it is there, else the one the message carries.
    PixelGrid grid;
    if (PhysicsImageHost* host = PhysicsImageHost::Get())
        grid = host->GetPhysicsGrid();
    else
        grid.Assign(pixels, width, height);
    TestProjection(grid);
}

void ProjectedPlayer::OnLevelLoaded()
{
    if (SnapFromPlayerCamera())
        SaveCheckpoint();
}

Vector GetProjectedPlayerCollisionOffset()
{
    ProjectedPlayer* avatar = FindProjectedPlayer();
    return avatar ? Vector(0.0f, avatar->m_collisionOffset, 0.0f, 0.0f) : Vector();
}

void PlaceProjectedPlayerAtScreenPoint(const Vector& point)
{
    ProjectedPlayer* avatar = FindProjectedPlayer();
    Camera* camera = FindPlayerCamera();
    if (!avatar || !camera)
        return;
    const float sx = (point.x + 1.0f) * 0.5f;
    const float sy = 1.0f - (point.y + 1.0f) * 0.5f;
    const Vector nearPoint = camera->Unproject(Vector(sx, sy, 0.0f, 1.0f));
    const Vector farPoint = camera->Unproject(Vector(sx, sy, 1.0f, 1.0f));
    Vector direction = farPoint - nearPoint;
    const float length = Length(direction);
    if (!(length > 0.0f))
        return;
    avatar->CastOntoLevel(camera->GetPosition(), direction / length);
}

}
