// Listeners and sound-emitting objects: where the sound engine hears them, in its own frame.
#include "AudioTestSupport.h"

#include "Audio/AudioListener.h"
#include "Audio/AudioObject.h"
#include "Base/SeGlobalLock.h"
#include "GameObject/GameObject.h"
#include "GameObject/GameObjectManager.h"
#include "GameObject/Transform.h"
#include "Math/Matrix.h"
#include "Objects/CSeListeners.h"
#include "Objects/CSeRegisteredObj.h"
#include "Objects/CSeRegistryMgr.h"

#include <cmath>
#include <mutex>

using namespace Orlavane;

namespace {

SE::SeVector ListenerPosition(SE::SeUInt32 index)
{
    std::lock_guard<SE::CSeLock> global(SE::SeGlobalLock());
    return SE::CSeListeners::Listener(index).position.position;
}

// The position and orientation the sound engine holds for the object.
SE::SeSoundPosition ObjectPosition(SE::SeGameObjectID id)
{
    std::lock_guard<SE::CSeLock> global(SE::SeGlobalLock());
    SE::SeSoundPosition position{};
    if (SE::CSeRegisteredObj* object = g_pRegistryMgr->GetObjAndAddref(id)) {
        if (object->PositionCount() > 0)
            position = object->Positions()[0];
        object->Release();
    }
    return position;
}

void ExpectAt(const SE::SeVector& v, float x, float y, float z, const char* what)
{
    EXPECT_NEAR(v.x, x, 1e-4f) << what;
    EXPECT_NEAR(v.y, y, 1e-4f) << what;
    EXPECT_NEAR(v.z, z, 1e-4f) << what;
}

}

class AudioPositionsTest : public AudioTest {
protected:
    AudioPositionsTest()
    {
        SE::Tools::GameToneBanks::Write(AudioDir(), DefaultToneEvents());
        WritePrototype("Ear", "    Transform = { },\n    AudioListener = { },");
        WritePrototype("Emitter", "    Transform = { },\n    AudioObject = { automaticEvents = [ Spatial ] },");
        WritePrototype("Quiet", "    Transform = { },\n    AudioObject = { },");
    }

    GameObject* Make(const char* prototype, const char* name, Vector position)
    {
        GameObject* object = Create(prototype, Find("MainSpace"), name);
        object->Get<Transform>()->SetPosition(position);
        return object;
    }
    void Destroy(GameObject* object)
    {
        m_engine->GetObjectManager()->Destroy(object->GetHandle());
        m_engine->GetObjectManager()->Update();
    }
};

// The camera looks down -z from the origin: an emitter 10 m to its right is heard on the right
// only; turned about, the camera hears it on the left only.
TEST_F(AudioPositionsTest, AnEmitterToTheRightIsHeardOnTheRightUntilTheCameraTurns)
{
    StartAudio();
    GameObject* ear = Make("Ear", "Ear", Vector(0.0f, 0.0f, 0.0f, 1.0f));
    Make("Emitter", "Emitter", Vector(10.0f, 0.0f, 0.0f, 1.0f));
    ASSERT_TRUE(Frames(20));
    ear->Get<Transform>()->SetRotation(Matrix::RotationAxis(Vector(0.0f, 1.0f, 0.0f, 0.0f), float(M_PI)));
    ASSERT_TRUE(Frames(20));
    EXPECT_EQ(Reports(), "");

    const RenderedWav mix = StopAndReadMix();
    const double left = mix.Level(0, 4 * FrameLength, 18 * FrameLength),
                 right = mix.Level(1, 4 * FrameLength, 18 * FrameLength);
    EXPECT_GT(right, -20.0);
    EXPECT_LT(left, right - 40.0);
    const double turnedLeft = mix.Level(0, 24 * FrameLength, 38 * FrameLength),
                 turnedRight = mix.Level(1, 24 * FrameLength, 38 * FrameLength);
    EXPECT_GT(turnedLeft, -20.0);
    EXPECT_LT(turnedRight, turnedLeft - 40.0);
}

TEST_F(AudioPositionsTest, AnEmitterAheadSoundsInTheFrontSpeakers)
{
    s_channelMask = 63;
    StartAudio();
    Make("Ear", "Ear", Vector(0.0f, 0.0f, 0.0f, 1.0f));
    Make("Emitter", "Emitter", Vector(0.0f, 0.0f, -10.0f, 1.0f));
    ASSERT_TRUE(Frames(20));

    const RenderedWav mix = StopAndReadMix();
    ASSERT_EQ(mix.channels, 6u);
    // Front left and right carry it; the rear speakers (channels 4 and 5 of the file's order) do not.
    const double front = mix.Level(0, 4 * FrameLength, 18 * FrameLength);
    EXPECT_GT(front, -20.0);
    EXPECT_NEAR(mix.Level(1, 4 * FrameLength, 18 * FrameLength), front, 1.0);
    EXPECT_LT(mix.Level(4, 4 * FrameLength, 18 * FrameLength), front - 40.0);
    EXPECT_LT(mix.Level(5, 4 * FrameLength, 18 * FrameLength), front - 40.0);
}

// Removing the first of three listeners moves the last into its place: listener 0 follows it from
// the next frame. A ninth listener is reported every frame and not heard.
TEST_F(AudioPositionsTest, ListenersKeepTheirPlaceInTheList)
{
    StartAudio();
    GameObject* a = Make("Ear", "A", Vector(1.0f, 0.0f, 0.0f, 1.0f));
    Make("Ear", "B", Vector(2.0f, 0.0f, 0.0f, 1.0f));
    GameObject* c = Make("Ear", "C", Vector(3.0f, 0.0f, 0.0f, 1.0f));
    ASSERT_TRUE(Frames(1));
    ExpectAt(ListenerPosition(0), 1.0f, 0.0f, 0.0f, "A");
    ExpectAt(ListenerPosition(2), 3.0f, 0.0f, 0.0f, "C");
    Destroy(a);
    EXPECT_EQ(c->Get<AudioListener>()->m_listIndex, 0);
    c->Get<Transform>()->SetPosition(Vector(3.0f, 0.0f, 4.0f, 1.0f));
    ASSERT_TRUE(Frames(1));
    ExpectAt(ListenerPosition(0), 3.0f, 0.0f, -4.0f, "C in A's place");

    for (int i = 0; i < 7; ++i)
        Make("Ear", "More", Vector(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(GetAudio().GetListeners().Size(), 9u);
    ASSERT_TRUE(Frames(3));
    EXPECT_EQ(m_errors.Count("Too many AudioListeners!"), 3u);
    EXPECT_EQ(m_errors.Count(), 3u) << Reports();
}

// An emitter is sent where it is once, then only after it moves, back to an earlier spot included;
// a turn alone sends nothing.
TEST_F(AudioPositionsTest, AnEmitterIsSentWhereItIsOnlyWhenItMoves)
{
    StartAudio();
    GameObject* emitter = Make("Quiet", "Emitter", Vector(10.0f, 2.0f, 5.0f, 1.0f));
    const SE::SeGameObjectID id = emitter->Get<AudioObject>()->SoundObjectId();
    Transform* transform = emitter->Get<Transform>();
    ASSERT_TRUE(Frames(1));
    ExpectAt(ObjectPosition(id).position, 10.0f, 2.0f, -5.0f, "first frame");
    // Facing down -z by default: ahead in the sound engine's frame.
    ExpectAt(ObjectPosition(id).orientation, 0.0f, 0.0f, 1.0f, "facing");
    // Standing still it sends nothing more: a position set behind its back stays.
    const SE::SeSoundPosition elsewhere{{7.0f, 7.0f, 7.0f}, {0.0f, 0.0f, 1.0f}};
    ASSERT_EQ(SE::SoundEngine::SetPosition(id, elsewhere), SE::SE_Success);
    ASSERT_TRUE(Frames(2));
    ExpectAt(ObjectPosition(id).position, 7.0f, 7.0f, 7.0f, "standing still");

    transform->SetRotation(Matrix::RotationAxis(Vector(0.0f, 1.0f, 0.0f, 0.0f), float(M_PI / 2)));
    ASSERT_TRUE(Frames(1));
    ExpectAt(ObjectPosition(id).orientation, 0.0f, 0.0f, 1.0f, "a turn alone");

    transform->SetPosition(Vector(0.0f, 0.0f, 0.0f, 1.0f));
    ASSERT_TRUE(Frames(1));
    ExpectAt(ObjectPosition(id).position, 0.0f, 0.0f, 0.0f, "moved");
    transform->SetPosition(Vector(10.0f, 2.0f, 5.0f, 1.0f));
    ASSERT_TRUE(Frames(1));
    ExpectAt(ObjectPosition(id).position, 10.0f, 2.0f, -5.0f, "moved back");
    EXPECT_EQ(Reports(), "");
}

// A copy of a listed component is not listed: taking it off the list leaves the original listed.
TEST_F(AudioPositionsTest, ACopyOfAListedComponentIsNotListed)
{
    StartAudio();
    GameObject* ear = Make("Ear", "Ear", Vector(0.0f, 0.0f, 0.0f, 1.0f));
    GameObject* emitter = Make("Quiet", "Emitter", Vector(0.0f, 0.0f, 0.0f, 1.0f));
    AudioListener listenerCopy(*ear->Get<AudioListener>());
    AudioObject objectCopy(*emitter->Get<AudioObject>());
    EXPECT_EQ(listenerCopy.m_listIndex, -1);
    EXPECT_EQ(objectCopy.m_listIndex, -1);
    listenerCopy.Uninitialize(nullptr, m_engine.get());
    objectCopy.Uninitialize(nullptr, m_engine.get());
    ASSERT_EQ(GetAudio().GetListeners().Size(), 1u);
    EXPECT_EQ(GetAudio().GetListeners()[0], ear->Get<AudioListener>());
    ASSERT_EQ(GetAudio().GetObjects().Size(), 1u);
    EXPECT_EQ(GetAudio().GetObjects()[0], emitter->Get<AudioObject>());
}

// Only eight listeners are heard. A ninth, which has the emitter on its left where the eight have
// it on their right, adds nothing to the mix while it is reported; once the first listener leaves,
// the ninth takes its place and is heard from then on.
TEST_F(AudioPositionsTest, ANinthListenerIsNotHeardUntilItTakesAFreedPlace)
{
    StartAudio();
    GameObject* first = Make("Ear", "First", Vector(0.0f, 0.0f, 0.0f, 1.0f));
    for (int i = 0; i < 7; ++i)
        Make("Ear", "More", Vector(0.0f, 0.0f, 0.0f, 1.0f));
    GameObject* ninth = Make("Ear", "Ninth", Vector(0.0f, 0.0f, 0.0f, 1.0f));
    ninth->Get<Transform>()->SetRotation(Matrix::RotationAxis(Vector(0.0f, 1.0f, 0.0f, 0.0f), float(M_PI)));
    GameObject* emitter = Make("Emitter", "Emitter", Vector(10.0f, 0.0f, 0.0f, 1.0f));
    // Every listener the sound engine has hears the emitter.
    ASSERT_EQ(SE::SoundEngine::SetActiveListeners(emitter->Get<AudioObject>()->SoundObjectId(), 0xFF), SE::SE_Success);
    ASSERT_TRUE(Frames(20));
    EXPECT_EQ(m_errors.Count("Too many AudioListeners!"), 20u);
    Destroy(first);
    EXPECT_EQ(ninth->Get<AudioListener>()->m_listIndex, 0);
    ASSERT_TRUE(Frames(20));
    EXPECT_EQ(m_errors.Count("Too many AudioListeners!"), 20u);
    EXPECT_EQ(m_errors.Count(), 20u) << Reports();

    const RenderedWav mix = StopAndReadMix();
    const double right = mix.Level(1, 4 * FrameLength, 18 * FrameLength);
    const double left = mix.Level(0, 4 * FrameLength, 18 * FrameLength);
    EXPECT_GT(right, -20.0);
    EXPECT_LT(left, right - 40.0);
    const double leftAfter = mix.Level(0, 24 * FrameLength, 38 * FrameLength);
    EXPECT_GT(leftAfter, left + 30.0);
}
