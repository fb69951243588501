#pragma once
// The entrance of one level on a hub object (a screen on the wall, an arcade cabinet). Holding
// "Interact" while the 2D avatar stands on the portal's screen glides the 3D player's view into the
// screen for two seconds while the hub's lights fade, saves the progress and starts the level; the
// return from that level glides back out the same way and ends in the 2D mode. On each level
// loaded the portal dresses its objects by the progress: the screen's picture, its light, its
// light trails and the title on its header. Main thread only.
#include "Containers/String.h"
#include "GameObject/GameObjectHandle.h"
#include "Gameplay/GameplayUpdateBase.h"
#include "Math/Matrix.h"
#include "Math/Vector.h"

namespace Orlavane {

class RefVariant;
class RenderComponent;
class Transform;

class LevelPortal : public GameplayUpdateBase {
public:
    LF_OBJECT(LevelPortal)

    // How long the glide into or out of the screen takes.
    static constexpr float GlideSeconds = 2.0f;
    // How long the locked message stays, renewed every frame "Interact" is held.
    static constexpr float LockedMessageSeconds = 3.5f;

    // Registers the level as one that has a portal here and listens for "LevelLoaded" on space.
    void OnInitialize(GameObject* space, Engine* engine) override;
    // The entry check: "Interact" held with the avatar on the screen enters, or says the screen
    // is locked. dt is not used.
    void Update(float dt) override;

    // Starts a glide. Entering (back false) goes from from (the player's transform) into the
    // screen and starts the level's music; returning (back true) goes from the screen to from (the
    // portal's own transform). The player takes the start pose in this frame.
    void MoveToScreen(bool back, const Transform& from);
    // Dresses the screen, the light, the trails and the header by the progress.
    void OnLevelLoaded();
    // The header's cut of the shared titles page, when levelName is this portal's level; rect
    // holds four numbers (left, top, right, bottom), else it is reported and ignored.
    void OnLevelTitleRect(StringRange levelName, const RefVariant& rect);

    // A LevelRequirements on the same object has unmet requirements.
    bool IsLocked() const;
    // Locked, without a level, or never to be entered.
    bool RefusesEntry() const { return IsLocked() || m_level.Range().Empty() || m_permaLocked; }
    bool IsMoving() const { return m_moving; }

    String m_level;
    // The object the avatar must stand on; the view glides to it and it shows the portal picture.
    String m_screenName;
    // A PointLight with a RenderComponent, switched off while locked.
    String m_lightName;
    String m_headerName;
    // Shared by every light-trail object of this portal.
    String m_lightTrailName;
    bool m_permaLocked = false;

private:
    // What the steps of one glide share.
    struct Glide {
        bool back = false;
        Vector startPosition;
        Matrix startRotation;
        Vector targetPosition;
        Matrix screenRotation;
        GameObjectHandle player;
    };

    static void Step(const Glide& glide, float t);
    // Sets the final pose, starts the level or counts the ticket, saves and clears the flags.
    void EndGlide(const Glide& glide);
    // The glide cannot run: reported; a return still puts the player at the portal and ends.
    void AbandonGlide(const Glide& glide, const char* missing);
    void ShowPortalTexture(GameObject* screen) const;
    void UpdateLightTrail(GameObject* trail);
    void SetTitleRect(const float (&rect)[4]) const;

    // A glide of this portal runs; it blocks new entries.
    bool m_moving = false;
};

LF_META_DECLARE(LevelPortal)

// The first four entries of a "LevelTitleRect" array (numbers, or a page's values holding
// numbers). False, with a report for each missing entry (from the last down) and each entry that
// is no finite number.
bool ReadLevelTitleRect(const RefVariant& rect, float (&out)[4]);

}
