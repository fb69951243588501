// Layer containers: every child plays at once; the layers crossfade the children along a game
// parameter, globally or per game object, when they start and while they play, and carry curves
// their children follow.
#include "HierarchyTestSupport.h"

#include "Hierarchy/Containers/CSeBlendLayer.h"
#include "Hierarchy/Containers/CSeLayerContainer.h"

namespace LayerContainerTestCases
{

using namespace SE;
using namespace SE::Tools;

namespace
{
constexpr SeUniqueID MasterBus = 0x100;
constexpr SeUniqueID S1 = 0x201;
constexpr SeUniqueID S2 = 0x202;
constexpr SeUniqueID S3 = 0x203;
constexpr SeUniqueID Container = 0x400;
constexpr SeUniqueID Mixer = 0x401;
constexpr SeUniqueID Layer = 0x500;
constexpr SeUniqueID PlayEvent = 0x310;
constexpr SeRtpcID Crossfade = 0x70;
constexpr SeRtpcID Loudness = 0x71;

// s1 fades out from 1 at 0 to 0 at 50; s2 fades in along the same span.
BankLayer Crossfading()
{
    BankLayer layer;
    layer.id = Layer;
    layer.crossfadeParameterId = Crossfade;
    layer.associations = {{S1, {BankGraphPoint::Value(0, 1), BankGraphPoint::Value(50, 0)}},
        {S2, {BankGraphPoint::Value(0, 0), BankGraphPoint::Value(50, 1)}}};
    return layer;
}
} // namespace

class LayerContainerTest : public HierarchyTest
{
protected:
    void SetUp() override
    {
        HierarchyTest::SetUp();
        BankDescription init;
        init.items = {BankItems::Bus(MasterBus)};
        ASSERT_EQ(Load("Init", init), SE_Success);
        ASSERT_EQ(SoundEngine::RegisterGameObj(7), SE_Success);
        ASSERT_EQ(SoundEngine::RegisterGameObj(8), SE_Success);
    }

    // s1 to s3 under the container, and the sound 0x204 under an actor-mixer.
    static BankDescription Game(const std::vector<BankLayer>& layers)
    {
        BankDescription game;
        BankNodeParams sound;
        sound.parentId = Container;
        for (SeUniqueID id : {S1, S2, S3})
            game.items.push_back(BankItems::Sound(id, BankItems::InBankSource(id, 0), sound));
        BankNodeParams other;
        other.parentId = Mixer;
        game.items.push_back(BankItems::Sound(0x204, BankItems::InBankSource(4, 0), other));
        BankNodeParams top;
        top.outputBusId = MasterBus;
        game.items.push_back(BankItems::ActorMixer(Mixer, top, {0x204}));
        game.items.push_back(BankItems::LayerContainer(Container, {S1, S2, S3}, layers, top));
        BankAction play;
        play.type = 0x0403;
        play.targetId = Container;
        game.items.push_back(BankItems::Action(0x301, play));
        game.items.push_back(BankWriter::EventItem(PlayEvent, {0x301}));
        return game;
    }

    void Post(SeGameObjectID object)
    {
        ASSERT_NE(SoundEngine::PostEvent(PlayEvent, object), SE_INVALID_PLAYING_ID);
        ASSERT_TRUE(Flush());
        ASSERT_TRUE(Pump(1));
    }

    void SetValue(SeRtpcID parameter, SeReal32 value, SeGameObjectID object = SE_INVALID_GAME_OBJECT)
    {
        ASSERT_EQ(SoundEngine::SetRTPCValue(parameter, value, object), SE_Success);
        ASSERT_TRUE(Flush());
        ASSERT_TRUE(Pump(1));
    }

    // The gain of the sound's voice on the object in the last frame rendered.
    SeReal32 Gain(SeUniqueID sound, SeGameObjectID object = 7)
    {
        const std::vector<RecordedVoiceFrame> frames = m_log.Frames(sound);
        for (auto it = frames.rbegin(); it != frames.rend(); ++it)
            if (it->gameObj == object)
                return it->gain;
        ADD_FAILURE() << "no frame of " << sound << " on " << object;
        return -1.0f;
    }
    SeReal32 Volume(SeUniqueID sound)
    {
        const std::vector<RecordedVoiceFrame> frames = m_log.Frames(sound);
        return frames.empty() ? -1000.0f : frames.back().volume;
    }
};

TEST_F(LayerContainerTest, OnePlayStartsEveryChildInChildOrder)
{
    ASSERT_EQ(Load("Game", Game({})), SE_Success);
    Post(7);
    std::vector<SeUniqueID> played;
    for (const RecordedCommand& command : m_log.Commands())
        if (command.command == LEngine::SeLECommand_Play)
            played.push_back(command.sound);
    EXPECT_EQ(played, (std::vector<SeUniqueID>{S1, S2, S3}));
}

TEST_F(LayerContainerTest, TheCrossfadeRatioAtTheParameterIsTheChildsGainAtStartAndWhilePlaying)
{
    struct Case
    {
        SeReal32 x;
        SeReal32 s1;
        SeReal32 s2;
    };
    const Case cases[] = {{0, 1, 0}, {25, 0.5f, 0.5f}, {40, 0.2f, 0.8f}, {50, 0, 1}, {80, 0, 1}, {-5, 1, 0}};
    ASSERT_EQ(Load("Game", Game({Crossfading()})), SE_Success);
    for (const Case& c : cases)
    {
        // Set before the play: gathered when the voices start.
        SetValue(Crossfade, c.x);
        Post(8);
        EXPECT_FLOAT_EQ(Gain(S1, 8), c.s1) << "start at " << c.x;
        EXPECT_FLOAT_EQ(Gain(S2, 8), c.s2) << "start at " << c.x;
        EXPECT_FLOAT_EQ(Gain(S3, 8), 1.0f) << "no layer names s3";
        SoundEngine::StopAll(8);
        ASSERT_TRUE(Flush());
        ASSERT_TRUE(Pump(1));
    }
    SetValue(Crossfade, 0);
    Post(7);
    for (const Case& c : cases)
    {
        // Moved while playing.
        SetValue(Crossfade, c.x);
        EXPECT_FLOAT_EQ(Gain(S1), c.s1) << "moved to " << c.x;
        EXPECT_FLOAT_EQ(Gain(S2), c.s2) << "moved to " << c.x;
    }
}

TEST_F(LayerContainerTest, AnObjectsOwnValueOutlivesGlobalChanges)
{
    ASSERT_EQ(Load("Game", Game({Crossfading()})), SE_Success);
    SetValue(Crossfade, 0, 7); // ratio 1 for s1, kept as 7's own
    Post(7);
    Post(8);
    SetValue(Crossfade, 50);
    EXPECT_FLOAT_EQ(Gain(S1, 7), 1.0f) << "7 keeps its own value";
    EXPECT_FLOAT_EQ(Gain(S1, 8), 0.0f);
    SetValue(Crossfade, 25, 8);
    EXPECT_FLOAT_EQ(Gain(S1, 8), 0.5f);
    EXPECT_FLOAT_EQ(Gain(S1, 7), 1.0f) << "a change for 8 leaves 7 alone";
    SetValue(Crossfade, 10);
    EXPECT_FLOAT_EQ(Gain(S1, 8), 0.5f) << "8 has its own value now";
    EXPECT_FLOAT_EQ(Gain(S1, 7), 1.0f);
    SetValue(Crossfade, 40, 7);
    EXPECT_FLOAT_EQ(Gain(S1, 7), 0.2f);
}

TEST_F(LayerContainerTest, ALayersOwnCurvesReachItsChildrenOnly)
{
    BankLayer layer;
    layer.id = Layer;
    BankRtpcCurve volume;
    volume.gameParameterId = Loudness;
    volume.parameterId = 0;
    volume.points = {BankGraphPoint::Value(0, 0), BankGraphPoint::Value(100, -20)};
    layer.rtpcs = {volume};
    layer.associations = {{S1, {}}};
    ASSERT_EQ(Load("Game", Game({layer})), SE_Success);
    SetValue(Loudness, 50);
    Post(7);
    EXPECT_FLOAT_EQ(Volume(S1), -10.0f);
    EXPECT_FLOAT_EQ(Volume(S2), 0.0f);
    SetValue(Loudness, 100);
    EXPECT_FLOAT_EQ(Volume(S1), -20.0f);
    EXPECT_FLOAT_EQ(Volume(S2), 0.0f);
    EXPECT_FLOAT_EQ(Gain(S1), 1.0f) << "a layer without a crossfade parameter mutes nothing";
}

TEST_F(LayerContainerTest, ChildrenLeavingWithTheirBankLetTheLayerGo)
{
    // The children in a bank of their own, the container in another.
    BankDescription children;
    BankNodeParams sound;
    sound.parentId = Container;
    for (SeUniqueID id : {S1, S2})
        children.items.push_back(BankItems::Sound(id, BankItems::InBankSource(id, 0), sound));
    ASSERT_EQ(Load("Children", children), SE_Success);
    BankDescription game;
    BankNodeParams top;
    top.outputBusId = MasterBus;
    BankLayer layer = Crossfading();
    layer.associations.push_back({0x2FF, {}}); // loaded nowhere: kept unassociated
    BankRtpcCurve volume;
    volume.gameParameterId = Loudness;
    volume.points = {BankGraphPoint::Value(0, 0), BankGraphPoint::Value(100, -20)};
    layer.rtpcs = {volume};
    game.items = {BankItems::LayerContainer(Container, {S1, S2}, {layer}, top)};
    ASSERT_EQ(Load("Game", game), SE_Success);
    auto state = []
    {
        return Locked(
            []
            {
                auto* container = static_cast<CSeLayerContainer*>(g_pIndex->GetNodePtrAndAddRef(Container, false));
                CSeBlendLayer* blend = container->LayerAt(0);
                const std::vector<bool> out{blend->IsAssociated(S1), blend->IsAssociated(S2),
                    blend->IsAssociated(0x2FF), container->GetChildCount() == 2};
                container->Release();
                return out;
            });
    };
    EXPECT_EQ(state(), (std::vector<bool>{true, true, false, true}));
    ASSERT_EQ(SoundEngine::UnloadBank("Children.bnk", nullptr), SE_Success);
    EXPECT_EQ(state(), (std::vector<bool>{false, false, false, false}));
    ASSERT_EQ(SoundEngine::UnloadBank("Game.bnk", nullptr), SE_Success);
    EXPECT_EQ(Locked([] { return g_pIndex->Table(SeIndexType_Layer).Count(); }), 0u);
    // The layer's subscriptions went with it: nothing follows the parameter any more.
    SetValue(Crossfade, 10);
    SetValue(Crossfade, 20, 7);
    SetValue(Loudness, 30);
}

TEST_F(LayerContainerTest, HostileBodiesFailTheBank)
{
    struct Case
    {
        const char* what;
        BankItem item;
        SERESULT result;
    };
    BankLayer foreign = Crossfading();
    foreign.associations.push_back({0x204, {}});
    auto item = [](const BankLayer& layer) { return BankItems::LayerContainer(Container, {S1, S2, S3}, {layer}); };
    const size_t size = item(Crossfading()).Item().body.size();
    const Case cases[] = {
        {"a layer naming a child of another parent", item(foreign), SE_Fail},
        {"cut in a crossfade curve", item(Crossfading()).Cut(size - 5), SE_InvalidFile},
        {"cut in a layer's record", item(Crossfading()).Cut(size - 72), SE_InvalidFile},
        {"layer count beyond the body", item(Crossfading()).SetCount("layers", 0x10000000), SE_InvalidFile},
        {"association count beyond the body", item(Crossfading()).SetCount("associations", 0x20000000), SE_InvalidFile},
        {"point count beyond the body", item(Crossfading()).SetCount("crossfadePoints", 0x15555556), SE_InvalidFile},
    };
    for (const Case& c : cases)
    {
        BankDescription game = Game({});
        game.items.pop_back(); // the event
        game.items.pop_back(); // the action
        game.items.back() = c.item;
        EXPECT_EQ(Load("Hostile", game), c.result) << c.what;
        EXPECT_EQ(Locked([] { return g_pIndex->Table(SeIndexType_Layer).Count(); }), 0u) << c.what;
    }
}

} // namespace LayerContainerTestCases
