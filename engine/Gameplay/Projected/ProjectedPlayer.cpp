#include "Gameplay/Projected/ProjectedPlayer.h"

#include "Containers/ReportError.h"
#include "Engine/Engine.h"
#include "GameObject/ComponentRegistration.h"
#include "GameObject/GameObject.h"
#include "GameObject/GameObjectPrototype.h"
#include "GameObject/Name.h"
#include "GameObject/SpaceMessages.h"
#include "GameObject/Transform.h"
#include "Gameplay/GameplaySpace.h"
#include "Gameplay/Projected/PhysicsImageHost.h"
#include "Gameplay/Projected/PixelController.h"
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
#include "Resource/ResourceManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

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
// A landing touches no pixel trigger either: landed on a level's exit, the avatar would leave the
// level as it enters it.
constexpr u16 LandingMask = static_cast<u16>(BlockingMask | (0xFFFFu & ~(PhysicsID::FirstTrigger - 1u)));
constexpr u32 CircleColour = 0xFF00FFFF;
// Columns of the image a landing is looked for in, every so many pixels.
constexpr i32 LandingColumnStep = 2;
// A level's player settles onto its floor in its first frames: the avatar lands on the first image
// whose eye moved less than this since the image before, or on the last of this many.
constexpr float SettledDistance = 1e-3f;
constexpr u32 LandingImages = 30;

// Whether a pixel the avatar would land on is ground: solid and neither deadly nor triggering.
bool StandsOn(PhysicsID bits)
{
    return bits.Shares(PhysicsID(PhysicsID::Solid)) && !bits.Shares(PhysicsID(LandingMask & ~PhysicsID::Solid));
}

// Whether the first solid, deadly or triggering pixel of column at row or below it is solid and
// nothing else; a column off the image has none.
bool GroundFrom(const PixelGrid& grid, i32 column, i32 row)
{
    for (i32 below = row; below < static_cast<i32>(grid.m_height); ++below) {
        const PhysicsID bits = grid.GetPixel(static_cast<u32>(column), static_cast<u32>(below));
        if (bits.Shares(PhysicsID(LandingMask)))
            return StandsOn(bits);
    }
    return false;
}

// grid as the 2D mode sees it, with the deadly frame it hangs before the eye: a copy in pixels.
PixelGrid WithDeathBorder(const PixelGrid& grid, const Camera& camera, Array<PhysicsID>& pixels)
{
    if (!grid.m_pixels || grid.m_width == 0 || grid.m_height == 0)
        return grid;
    pixels = *grid.m_pixels;
    const Vector inner = DeathBorderInnerEdge(camera);
    for (u32 row = 0; row < grid.m_height; ++row) {
        const bool rowInFrame = std::fabs(grid.PixelToNDC(0.0f, static_cast<float>(row) + 0.5f).y) > inner.y;
        PhysicsID* line = pixels.Data() + static_cast<std::size_t>(row) * grid.m_width;
        for (u32 column = 0; column < grid.m_width; ++column)
            if (rowInFrame || std::fabs(grid.PixelToNDC(static_cast<float>(column) + 0.5f, 0.0f).x) > inner.x)
                line[column].m_bits |= PhysicsID::Deadly;
    }
    PixelGrid framed;
    framed.Assign(&pixels, grid.m_width, grid.m_height);
    return framed;
}

// The eye's ray to a point nearer than this lies on the surface it meets.
constexpr float OcclusionSlack = 0.01f;
// tan(30 degrees): the view's half height at one unit from the eye, whose vertical field is 60 degrees.
constexpr float ViewHalfHeightSlope = 0.57735027f;

// The first projected object, solid or not, that the ray from eye toward point meets, other than
// the camera's owner, the avatar, "Goal" and "DeathBorder": what hides the point from the eye.
bool FirstHitToward(const Camera& camera, const Vector& eye, const Vector& point, RaycastHit& hit)
{
    Vector direction = point - eye;
    const float distance = Length(direction);
    if (!(distance > 0.0f) || !std::isfinite(distance))
        return false;
    direction /= distance;
    direction.w = 0.0f;
    RaycastOptions options;
    options.ignore.PushBack(camera.GetOwner());
    for (const char* name : {"ProjectedPlayer", "Goal", "DeathBorder"})
        options.ignore.PushBack(Name::FindObject(StringRange(name)));
    options.noSphereFallback = true;
    options.projectedOnly = true;
    options.useProjectedMesh = true;
    return Raycast(eye, direction, eye, hit, options) && hit.object;
}

// The controller of the 2D avatar: the live one in 2D, else the one "Player2D" is made from; null
// in a game without either.
const PixelController* AvatarController2D()
{
    GameObject* avatar = Name::FindObject(StringRange("Player2D"));
    if (avatar && avatar->Has<PixelController>())
        return avatar->Get<PixelController>();
    ResourceManager* resources = ResourceManager::Instance();
    if (!resources || !resources->HasResource(StringRange("Player2D.trr")))
        return nullptr;
    const GameObjectPrototype* prototype = GameObjectPrototype::Find(StringRange("Player2D"));
    return prototype ? prototype->GetComponent<PixelController>() : nullptr;
}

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
    if (const Transform* transform = GetSibling<Transform>())
        m_levelStart = transform->GetPosition();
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

bool ProjectedPlayer::CastThroughScreenPoint(const Vector& point)
{
    Camera* camera = FindPlayerCamera();
    if (!camera)
        return false;
    const float sx = (point.x + 1.0f) * 0.5f;
    const float sy = 1.0f - (point.y + 1.0f) * 0.5f;
    const Vector nearPoint = camera->Unproject(Vector(sx, sy, 0.0f, 1.0f));
    const Vector farPoint = camera->Unproject(Vector(sx, sy, 1.0f, 1.0f));
    Vector direction = farPoint - nearPoint;
    const float length = Length(direction);
    if (!(length > 0.0f))
        return false;
    return CastOntoLevel(camera->GetPosition(), direction / length);
}

bool ProjectedPlayer::StepOntoSeenFace(const Camera& camera)
{
    GameObject* surface = m_current.m_surface.IsValid() ? m_current.m_surface.Get() : nullptr;
    Transform* transform = GetSibling<Transform>();
    if (!surface || !transform)
        return false;
    const Vector eye = camera.GetPosition();
    const Vector point = transform->GetPosition();
    RaycastHit hit;
    if (!FirstHitToward(camera, eye, point, hit) || hit.object != surface)
        return false;
    // The figure's height in the world where it stands: the view's half height is one device unit.
    const float height = std::fabs(transform->GetScale().y) * Length(point - eye) * ViewHalfHeightSlope;
    if (Length(point - hit.point) > height || !PlaceOnSurface(surface, hit.point, hit.normal))
        return false;
    Update(0.0f);
    return true;
}

bool ProjectedPlayer::CheckpointSeenFrom(const Camera& camera, const PixelGrid& grid) const
{
    GameObject* surface = m_checkpoint.m_surface.IsValid() ? m_checkpoint.m_surface.Get() : nullptr;
    if (!surface || !surface->Has<Transform>())
        return false;
    const Vector point = m_checkpoint.m_localPosition * surface->Get<Transform>()->GetWorldMatrix();
    const Vector at = camera.Project(point);
    if (!(std::fabs(at.x) <= 1.0f && std::fabs(at.y) <= 1.0f && std::fabs(at.z) <= 1.0f))
        return false;
    const Vector eye = camera.GetPosition();
    RaycastHit hit;
    if (FirstHitToward(camera, eye, point, hit)
        && (hit.object != surface || Length(point - eye) >= Length(hit.point - eye) + OcclusionSlack))
        return false;
    for (const Circle& circle : m_collisionCircles)
        if (grid.QueryCircle(at + Vector(circle.m_offset.x, circle.m_offset.y, 0.0f, 0.0f), circle.m_radius,
                PhysicsID(BlockingMask)))
            return false;
    return true;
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

bool ProjectedPlayer::FreeAt(const PixelGrid& grid, const Vector& point) const
{
    for (const Circle& circle : m_collisionCircles)
        if (grid.QueryCircle(point + Vector(circle.m_offset.x, circle.m_offset.y, 0.0f, 0.0f), circle.m_radius,
                PhysicsID(LandingMask)))
            return false;
    return true;
}

bool ProjectedPlayer::FindLanding(const PixelGrid& grid, i32 column, i32 row, Vector& landing) const
{
    const i32 width = static_cast<i32>(grid.m_width);
    // The avatar stands only where ground lies under both sides of its widest circle too: on the
    // end of a ledge seen a little from the side it would slip down the ledge's face.
    float widest = 0.0f;
    for (const Circle& circle : m_collisionCircles)
        widest = std::max(widest, circle.m_radius);
    const i32 reach = std::max(grid.PixelRadius(widest), 1);
    // In pixels: a column farther to the side than the nearest place found holds none nearer.
    float best = std::numeric_limits<float>::infinity();
    // The 2D avatar's body is its own: wider than the circles, and lower.
    const PixelController* avatar2D = AvatarController2D();
    for (i32 offset = 0; offset < width && static_cast<float>(offset) < best; offset += LandingColumnStep) {
        for (i32 side : {1, -1}) {
            const i32 x = column + side * offset;
            if ((offset == 0 && side < 0) || x < 0 || x >= width)
                continue;
            // Up the column from the avatar's row: ground is what the last blocking pixel passed
            // was, or at the start what lies below.
            bool ground = GroundFrom(grid, x, row);
            for (i32 y = row; y >= 0; --y) {
                const float distance = std::hypot(static_cast<float>(offset), static_cast<float>(row - y));
                if (distance >= best)
                    break;
                const PhysicsID bits = grid.GetPixel(static_cast<u32>(x), static_cast<u32>(y));
                if (bits.Shares(PhysicsID(LandingMask))) {
                    ground = StandsOn(bits);
                    continue;
                }
                const Vector point = grid.PixelToNDC(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                if (!ground || !GroundFrom(grid, x - reach, y) || !GroundFrom(grid, x + reach, y)
                    || !FreeAt(grid, point))
                    continue;
                if (avatar2D && !avatar2D->StandsAt(grid, point)) {
                    // Higher up the column it falls onto the same ground.
                    ground = false;
                    continue;
                }
                best = distance;
                landing = point;
                break;
            }
        }
    }
    return best < std::numeric_limits<float>::infinity();
}

bool ProjectedPlayer::Land(const PixelGrid& grid)
{
    Camera* camera = FindPlayerCamera();
    Transform* transform = GetSibling<Transform>();
    if (!camera || !transform || !grid.m_pixels || grid.m_width == 0 || grid.m_height == 0)
        return false;
    const Vector at = camera->Project(transform->GetPosition());
    bool moved = false;
    if (std::fabs(at.x) <= 1.0f && std::fabs(at.y) <= 1.0f && std::fabs(at.z) <= 1.0f) {
        const i32 column = std::min(grid.ColumnOf(at.x), static_cast<i32>(grid.m_width) - 1);
        const i32 row = std::min(grid.RowOf(at.y), static_cast<i32>(grid.m_height) - 1);
        Vector landing;
        if (FindLanding(grid, column, row, landing)) {
            // Where it stands already.
            if (grid.ColumnOf(landing.x) == column && grid.RowOf(landing.y) == row)
                return false;
            moved = CastThroughScreenPoint(landing);
        }
    }
    if (!moved) {
        transform->SetPosition(m_levelStart);
        moved = SnapFromPlayerCamera();
    }
    if (!moved)
        return false;
    SaveCheckpoint();
    TestProjection(grid);
    // In 2D the 2D avatar stands there too: it places this one from its own place every step.
    GameObject* avatar2D = Name::FindObject(StringRange("Player2D"));
    if (avatar2D && avatar2D->Has<PixelController>())
        avatar2D->Get<PixelController>()->PlaceAt(camera->Project(transform->GetPosition()));
    return true;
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
    if (m_landingImages == 0)
        return;
    const Camera* camera = FindPlayerCamera();
    const Vector eye = camera ? camera->GetPosition() : Vector();
    const bool settled = Length(eye - m_landingEye) < SettledDistance;
    m_landingEye = eye;
    if (!settled && --m_landingImages > 0)
        return;
    m_landingImages = 0;
    // The way back out of a portal's screen puts the avatar where it left it.
    const GameplaySpace* flow = GetMainGameplaySpace();
    if (flow && flow->m_inTransition)
        return;
    Array<PhysicsID> framed;
    Land(camera ? WithDeathBorder(grid, *camera, framed) : grid);
}

void ProjectedPlayer::OnLevelLoaded()
{
    if (SnapFromPlayerCamera())
        SaveCheckpoint();
    m_landingImages = LandingImages;
    m_landingEye = Vector(std::numeric_limits<float>::infinity(), 0.0f, 0.0f, 0.0f);
}

Vector GetProjectedPlayerCollisionOffset()
{
    ProjectedPlayer* avatar = FindProjectedPlayer();
    return avatar ? Vector(0.0f, avatar->m_collisionOffset, 0.0f, 0.0f) : Vector();
}

void PlaceProjectedPlayerAtScreenPoint(const Vector& point)
{
    if (ProjectedPlayer* avatar = FindProjectedPlayer())
        avatar->CastThroughScreenPoint(point);
}

Vector InsideDeathBorder(const Vector& point)
{
    const Camera* camera = FindPlayerCamera();
    if (!camera)
        return point;
    const Vector inner = DeathBorderInnerEdge(*camera);
    // Radii are in half widths of the view: taller by its aspect along y.
    const float aspect = ViewAspect(*camera);
    const PixelController* avatar2D = AvatarController2D();
    const float reach =
        avatar2D ? 2.0f * std::max({avatar2D->m_radius, avatar2D->m_headRadius, avatar2D->m_deathRadius}) : 0.0f;
    const float head = avatar2D ? std::fabs(avatar2D->m_headHeight) : 0.0f;
    const float x = std::max(inner.x - reach, 0.0f);
    const float y = std::max(inner.y - reach * aspect - head, 0.0f);
    Vector inside = point;
    inside.x = std::clamp(point.x, -x, x);
    inside.y = std::clamp(point.y, -y, y);
    return inside;
}

}
