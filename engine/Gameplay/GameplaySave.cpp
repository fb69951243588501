#include "Gameplay/GameplaySpace.h"

#include "Containers/ReportError.h"
#include "GameObject/GameObject.h"
#include "GameObject/Name.h"
#include "GameObject/Transform.h"
#include "Gameplay/Actions/ActionList.h"
#include "Gameplay/Actions/LerpAction.h"
#include "Gameplay/FlowSupport.h"
#include "Gameplay/Level/LevelPortal.h"
#include "Gameplay/Projected/ProjectedPlayer.h"
#include "Graphics/Camera.h"
#include "Graphics/RenderComponent.h"
#include "Gameplay/SaveFile.h"
#include "Meta/Components/MetaNotPOD.h"
#include "Meta/Components/VectorMetaArray.h"
#include "Meta/MetaClassBuilder.h"

#include <algorithm>
#include <cmath>

// The save file's types and the progress it keeps: loading, saving, resetting and completing.
namespace Orlavane {

namespace {

using SaveData = GameplaySpace::SaveData;
using PrevLevelData = GameplaySpace::PrevLevelData;

void RegisterPrevLevelDataMeta(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPOD<PrevLevelData>);
    MetaClassBuilder<PrevLevelData> metaClass(meta);
    LF_META_MEMBER(metaClass, m_projPos, 0);
    LF_META_MEMBER(metaClass, m_scale, 0);
    LF_META_MEMBER(metaClass, m_avatarPos, 0);
    LF_META_MEMBER(metaClass, m_portalName, 0);
    LF_META_MEMBER(metaClass, m_levelName, 0);
    LF_META_MEMBER(metaClass, m_transform, 0);
}

void RegisterSaveDataMeta(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPOD<SaveData>);
    MetaClassBuilder<SaveData> metaClass(meta);
    LF_META_MEMBER(metaClass, m_completedLevels, 0);
    LF_META_MEMBER(metaClass, m_completedTutorial, 0);
    LF_META_MEMBER(metaClass, m_prevLevelData, 0);
    LF_META_MEMBER(metaClass, m_openedDoors, 0);
}

}

LF_META_DEFINE(GameplaySpace::PrevLevelData, "GameplaySpace::PrevLevelData", RegisterPrevLevelDataMeta)
LF_META_DEFINE(Array<GameplaySpace::PrevLevelData>, "Array<GameplaySpace::PrevLevelData>",
    RegisterArrayMeta<GameplaySpace::PrevLevelData>)
LF_META_DEFINE(GameplaySpace::SaveData, "GameplaySpace::SaveData", RegisterSaveDataMeta)

bool GameplaySpace::LoadGame(SaveData& saveData)
{
    if (!SaveFile::Load(saveData))
        return false;
    GameplaySpace* main = GetMainGameplaySpace();
    GameplaySpace& flow = main ? *main : *this;
    for (const String& level : saveData.m_completedLevels)
        flow.m_completedLevelSet.Insert(level, true);
    for (const String& door : saveData.m_openedDoors) {
        if (door.Range().Empty())
            continue;
        flow.m_openedDoorSet.Insert(door, true);
        flow.SetArcadeVolumes();
    }
    if (saveData.m_completedTutorial) {
        TutorialState& tutorial = flow.m_tutorialState;
        tutorial.m_moved = tutorial.m_looked = tutorial.m_projected = tutorial.m_returned = true;
        tutorial.m_done = true;
    }
    return !saveData.m_completedLevels.Empty();
}

void GameplaySpace::SaveGame(const SaveData& saveData)
{
    SaveFile::Save(saveData);
}

void GameplaySpace::ResetProgress()
{
    m_saveData.Reset();
    m_tutorialState = TutorialState();
    m_completedLevelSet = HashMap<String, bool>();
    m_openedDoorSet = HashMap<String, bool>();
    SaveGame(m_saveData);
}

void GameplaySpace::MarkLevelCompleted()
{
    MarkLevelCompleted(m_currentLevel);
}

void GameplaySpace::MarkLevelCompleted(const String& level)
{
    PrevLevelData& top = m_saveData.GetCurrentLevelData();
    if (IsLevelCompleted(level.Range())) {
        top.m_newlyCompleted = false;
    } else {
        m_completedLevelSet.Insert(level, true);
        if (Messager* messager = GetMessager(m_owner))
            messager->Send(StringRange("LevelCompleted"));
        // The message's listeners may have changed the stack.
        m_saveData.GetCurrentLevelData().m_newlyCompleted = true;
        // The level played as it was begun; another one (the level an ending was entered from) as its
        // file gives it.
        const bool awardsTicket =
            level == m_currentLevel ? m_levelProperties.m_awardsTicket : LoadLevelProperties(level).m_awardsTicket;
        if (awardsTicket)
            m_saveData.m_completedLevels.PushBack(level);
    }
    m_saveData.GetCurrentLevelData().m_restoreEntry = false;
}

String GameplaySpace::LevelToResume()
{
    // The main menu empties the stack until its page has read the save: a game continued before
    // that is continued from the file.
    if (!LevelExists(m_saveData.GetCurrentLevelData().m_levelName))
        LoadGame(m_saveData);
    PrevLevelData& top = m_saveData.GetCurrentLevelData();
    if (!LevelExists(top.m_levelName)) {
        LF_ERROR("The saved game names no level to go on with (\"%s\").", top.m_levelName.CStr());
        return String();
    }
    top.m_restoreEntry = true;
    return top.m_levelName;
}

void GameplaySpace::SaveEntryTransforms()
{
    PrevLevelData& top = m_saveData.GetCurrentLevelData();
    if (GameObject* player = Name::FindObject(StringRange("Player")); player && player->Has<Transform>())
        top.m_transform = *player->Get<Transform>();
    if (GameObject* avatar = Name::FindObject(StringRange("ProjectedPlayer")); avatar && avatar->Has<Transform>())
        top.m_avatarPos = avatar->Get<Transform>()->GetPosition();
}

void GameplaySpace::RestoreEntryTransforms()
{
    const PrevLevelData& top = m_saveData.GetCurrentLevelData();
    if (GameObject* player = Name::FindObject(StringRange("Player")); player && player->Has<Transform>())
        *player->Get<Transform>() = top.m_transform;
    GameObject* avatar = Name::FindObject(StringRange("ProjectedPlayer"));
    if (!avatar || !avatar->Has<Transform>())
        return;
    avatar->Get<Transform>()->SetPosition(top.m_avatarPos);
    // The saved point lies on the surface seen from the saved view: the avatar goes back onto it.
    if (ProjectedPlayer* projected = ComponentOf<ProjectedPlayer>(avatar))
        projected->SnapFromPlayerCamera();
}

void GameplaySpace::SaveProjPosition()
{
    // A point off the view is kept too: the avatar comes back there, cast from the same view.
    Vector point(0.0f, 0.0f, 0.0f, 0.0f);
    CanProject(&point);
    GameObject* avatar = FindNamed("ProjectedPlayer");
    const Transform* transform = ComponentOf<Transform>(avatar);
    if (!transform) {
        // The entry keeps what it held: there is no avatar to come back as.
        LF_ERROR("Couldn't get ProjectedPlayer");
        return;
    }
    PrevLevelData& top = m_saveData.GetCurrentLevelData();
    top.m_projPos = point;
    top.m_scale = transform->GetScale();
}

namespace {

// The screen the player comes back out of fades out over this long, faster at first.
constexpr float ScreenFadeSeconds = 3.5f;
constexpr float ScreenFadeExponent = 0.6f;

// point (device coordinates of the player's view) kept on the near side of the level's object
// "ChallengeStart", which a level places where its challenge begins: the avatar comes out of a
// portal before the challenge wherever it stood on the screen. A level without one takes the point
// as it is.
Vector BeforeTheChallenge(Vector point)
{
    const Transform* mark = ComponentOf<Transform>(Name::FindObject(StringRange("ChallengeStart")));
    const Camera* camera = FindPlayerCamera();
    if (mark && camera)
        point.x = std::min(point.x, camera->Project(mark->GetPosition()).x);
    return point;
}

// How far up the view the landing spot is taken at a time, in device units, while the player's
// view does not see the avatar there.
constexpr float SightStep = 0.01f;

// Places the avatar at point (device coordinates of the player's view) where the view sees it. The
// ray through point passes the ledges before the wall and lands on the wall behind them: a spot
// behind a ledge's face is, in the picture, inside the ledge, where the view does not see the
// avatar and cannot project it, as a level that begins in 2D as it loads must. Such a spot is taken
// up the picture, below the top of the frame, to the first place the view sees, above the ledge,
// from where the avatar lands on it; with none, the avatar stays at point.
void PlaceInSight(const Vector& point)
{
    PlaceProjectedPlayerAtScreenPoint(point);
    const Camera* camera = FindPlayerCamera();
    const Transform* avatar = ComponentOf<Transform>(Name::FindObject(StringRange("ProjectedPlayer")));
    if (!camera || !avatar || !camera->IsPointOccluded(avatar->GetPosition()))
        return;
    const float top = InsideDeathBorder(Vector(point.x, 1.0f, 0.0f, 0.0f)).y;
    for (Vector raised = point; raised.y + SightStep <= top;) {
        raised.y += SightStep;
        PlaceProjectedPlayerAtScreenPoint(raised);
        if (!camera->IsPointOccluded(avatar->GetPosition()))
            return;
    }
    PlaceProjectedPlayerAtScreenPoint(point);
}

void FadeScreenOut(GameObject* screen)
{
    RenderComponent* render = ComponentOf<RenderComponent>(screen);
    if (!render)
        return;
    render->SetColor(Vector(1.0f, 1.0f, 1.0f, 1.0f));
    GameObjectHandle handle = screen->GetHandle();
    SendAddAction(screen, new LerpAction(ScreenFadeSeconds, VariantFunction::BindLambda([handle](float t, float) {
        RenderComponent* fading = ComponentOf<RenderComponent>(Live(handle));
        Vector color(1.0f, 1.0f, 1.0f, std::pow(1.0f - t, ScreenFadeExponent));
        if (fading && fading->GetColor() != color)
            fading->SetColor(color);
    })));
}

}

void GameplaySpace::PlaceAtPortal()
{
    const PrevLevelData& top = m_saveData.GetCurrentLevelData();
    if (top.m_portalName.Range().Empty())
        return;
    // An entry holds the places of its own level: a level begun another way (from the level list,
    // with the saved game's entry on top, whichever level that is for) starts where its data puts
    // the player and the avatar.
    if (PlaysLevelOnItsOwn() || (!top.m_levelName.Range().Empty() && !(top.m_levelName == m_currentLevel)))
        return;
    if (top.m_restoreEntry) {
        RestoreEntryTransforms();
        return;
    }
    if (GameObject* portalObject = Name::FindObject(top.m_portalName.Range())) {
        if (LevelPortal* portal = ComponentOf<LevelPortal>(portalObject)) {
            if (const Transform* at = ComponentOf<Transform>(portalObject))
                portal->MoveToScreen(true, *at);
            FadeScreenOut(Name::FindObject(portal->m_screenName.Range()));
        }
    }
    GameObject* avatar = Name::FindObject(StringRange("ProjectedPlayer"));
    if (avatar && avatar->Has<Transform>()) {
        // An entry whose avatar was never recorded holds no scale: the avatar keeps its own size
        // rather than shrinking to nothing.
        if (top.m_scale.x != 0.0f && top.m_scale.y != 0.0f)
            avatar->Get<Transform>()->SetScale(top.m_scale);
        // Where it stood on the screen, clear of the frame and in the view's sight: a level may
        // begin in 2D at once, before the avatar has landed.
        PlaceInSight(BeforeTheChallenge(InsideDeathBorder(top.m_projPos)));
    }
    SaveEntryTransforms();
}

}
