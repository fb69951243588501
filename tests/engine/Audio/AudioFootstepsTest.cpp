// Footsteps: a walker's step event is posted once a stride along the ground, and not for a rise,
// a fall or a jump to another place.
#include "AudioTestSupport.h"

#include "Audio/AudioFootsteps.h"
#include "GameObject/GameObject.h"
#include "GameObject/Transform.h"

using namespace Orlavane;

namespace {

// The frames of the mix where a sound begins after a silent frame.
int Onsets(const RenderedWav& mix, std::size_t frames)
{
    int onsets = 0;
    bool sounding = false;
    for (std::size_t frame = 0; frame < frames; ++frame) {
        const bool loud = mix.Level(0, frame * 1024, (frame + 1) * 1024) > -40.0;
        onsets += loud && !sounding;
        sounding = loud;
    }
    return onsets;
}

}

class AudioFootstepsTest : public AudioTest {};

TEST_F(AudioFootstepsTest, AStepIsHeardEachStrideWalkedAndNoneForARiseOrAJump)
{
    SE::Tools::GameToneBanks::Write(AudioDir(), {{.event = "Step", .frequency = 600.0, .seconds = 0.01}});
    WritePrototype("Walker",
        "    Transform = { },\n    AudioObject = { },\n    AudioFootsteps = { stepEvent = Step, stride = 1, },");
    StartAudio();
    GameObject* walker = Create("Walker", Find("MainSpace"), "Walker");
    Transform* transform = walker->Get<Transform>();
    Vector at(0.0f, 0.0f, 0.0f, 1.0f);
    transform->SetPosition(at);
    ASSERT_TRUE(Frames(2));
    // 4.2 m along the ground, a tenth at a time, up a gentle slope for the last metre.
    for (int frame = 0; frame < 42; ++frame) {
        at = at + Vector(0.1f, 0.0f, frame >= 32 ? 0.02f : 0.0f, 0.0f);
        transform->SetPosition(at);
        ASSERT_TRUE(Frame());
    }
    // Straight up and down again, then 10 m away in one frame.
    for (int frame = 0; frame < 30; ++frame) {
        at = at + Vector(frame < 15 ? 0.01f : -0.01f, 0.0f, frame < 15 ? 0.3f : -0.3f, 0.0f);
        transform->SetPosition(at);
        ASSERT_TRUE(Frame());
    }
    transform->SetPosition(at + Vector(10.0f, 0.0f, 0.0f, 0.0f));
    ASSERT_TRUE(Frames(10));
    EXPECT_EQ(Reports(), "");

    const RenderedWav mix = StopAndReadMix();
    EXPECT_EQ(Onsets(mix, 2 + 42 + 30 + 10), 4);
}
