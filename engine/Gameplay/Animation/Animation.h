#pragma once
// Plays a flip-book animation on its object: steps through the frames of the current state of an
// AnimationInfo description and hands the object's RenderComponent the diffuse and emissive
// texture names of the current frame ("<base>-<state><frame id>.png") on every update. Switched by
// "SetAnimationState" or SetState, pushed on by "ForceUpdateAnimation", held by
// "SetAnimationPaused". Main thread only.
#include "Containers/String.h"
#include "Gameplay/Animation/AnimationInfo.h"
#include "Gameplay/GameplayUpdateBase.h"

namespace Orlavane {

class Animation : public GameplayUpdateBase {
public:
    LF_OBJECT(Animation)

    // Fetches the description "<m_nameDiffuse>.trr", starts the state m_stateName on its first
    // frame, listens for the three messages on the owner and sets the textures.
    void OnInitialize(GameObject* space, Engine* engine) override;
    // Advances by dt (the space clock's real step with m_playWhileSpaceIsPaused; nothing while
    // paused) and sets the textures.
    void Update(float dt) override;

    // Plays the states of info (shared, not owned; null for none) from the first frame of
    // m_stateName.
    void SetDescription(const AnimationInfo* info);
    // A new state starts on its first frame with no time spent; the current one changes nothing.
    void SetState(const String& name);
    // Advances by seconds whatever the pause; a number that is not finite changes nothing.
    void ForceUpdate(double seconds);
    void SetPaused(bool paused) { m_paused = paused; }
    // Hands the current frame's names to the render component.
    void UpdateTextures();

    // The position of the frame shown within its state, and the seconds spent on it.
    u32 GetFrameIndex() const { return m_frame; }
    float GetFrameTime() const { return m_time; }

    // Base name of the diffuse textures and of the description file.
    String m_nameDiffuse;
    String m_nameEmissive;
    String m_stateName;
    bool m_playWhileSpaceIsPaused = false;

private:
    // Takes the state m_stateName of the description.
    void FindState();
    // Leaves frames while the time spent is over the current frame's display time.
    void Advance();

    // The texture names of the frame shown last and what they were made from: a frame shown
    // again under the same names reuses them instead of formatting them anew.
    struct FrameNames {
        bool made = false;
        u32 id = 0;
        String state;
        String diffuseBase;
        String emissiveBase;
        String diffuse;
        String emissive;
    };
    // The names of frame id of the current state, made when anything they are made from changed.
    const FrameNames& NamesOf(u32 id);

    // Shared, held by the resource manager.
    const AnimationInfo* m_info = nullptr;
    const AnimationInfo::State* m_state = nullptr;
    u32 m_frame = 0;
    bool m_paused = false;
    float m_time = 0.0f;
    bool m_looping = true;
    // The state's frames all show for a positive, finite time; their sum and the longest.
    bool m_timesValid = false;
    float m_cycle = 0.0f;
    float m_longest = 0.0f;
    // Each fault is told once: bad frame times per state, a missing render component per object.
    bool m_timesReported = false;
    bool m_renderReported = false;
    FrameNames m_names;
};

LF_META_DECLARE(Animation)

}
