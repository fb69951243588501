// Game parameters bound to the pans of a playing sound move it while they change: 2D pans take the
// value, 3D user-defined positions a percentage of the attenuation's range.
#include "HierarchyTestSupport.h"

#include "Hierarchy/Positioning/SeVoiceSpatialization.h"

namespace PanningParameterTestCases
{

using namespace SE;
using namespace SE::Tools;

namespace
{
constexpr SeUniqueID MasterBus = 0x100;
constexpr SeUniqueID Attenuation = 0x120;
constexpr SeUniqueID Flat = 0x200; // 2D, pans from properties
constexpr SeUniqueID Driven2D = 0x201; // 2D, left-right from the game parameter
constexpr SeUniqueID Driven3D = 0x202; // 3D user-defined, attenuation reaching 50
constexpr SeUniqueID Centred = 0x203; // 2D, centre percentage from the game parameter
constexpr SeRtpcID PanParameter = 0x61;

class PanningParameterTest : public HierarchyTest
{
protected:
    void SetUp() override
    {
        HierarchyTest::SetUp();
        BankDescription init;
        BankProjectSettings settings;
        settings.gameParameters = {{PanParameter, 0.0f}};
        init.settings = settings;
        init.items = {BankItems::Bus(MasterBus)};
        ASSERT_EQ(Load("Init", init), SE_Success);

        BankDescription game;
        BankAttenuation attenuation;
        attenuation.propertyCurves = {0, 255, 255, 255};
        attenuation.curves = {{0, {BankGraphPoint::Value(0.0f, 0.0f), BankGraphPoint::Value(50.0f, -96.0f)}}};
        game.items.push_back(BankItems::Attenuation(Attenuation, attenuation));
        const BankRtpcCurve identity{
            PanParameter, 20, 1, 0, {BankGraphPoint::Value(-100.0f, -100.0f), BankGraphPoint::Value(100.0f, 100.0f)}};
        BankNodeParams flat;
        flat.outputBusId = MasterBus;
        flat.properties = {BankProperty::Float(11, -30.0f), BankProperty::Float(12, 10.0f)};
        BankNodeParams driven2D = flat;
        driven2D.rtpcs = {identity};
        BankNodeParams driven3D = driven2D;
        driven3D.positioning.overridesParent = true;
        driven3D.positioning.is3D = true;
        driven3D.positioning.kind = 2;
        driven3D.positioning.attenuationId = Attenuation;
        BankNodeParams centred = flat;
        centred.properties.push_back(BankProperty::Float(13, 25.0f));
        centred.rtpcs = {identity};
        centred.rtpcs[0].parameterId = 11;
        for (const auto& [id, params] : {std::pair{Flat, flat}, std::pair{Driven2D, driven2D},
                 std::pair{Driven3D, driven3D}, std::pair{Centred, centred}})
        {
            game.items.push_back(BankItems::Sound(id, BankItems::InBankSource(id, 0), params));
            game.items.push_back(BankItems::PlayAction(id + 0x1000, id));
            game.items.push_back(BankWriter::EventItem(id + 0x2000, {id + 0x1000}));
        }
        ASSERT_EQ(Load("Game", game), SE_Success);
        ASSERT_EQ(SoundEngine::RegisterGameObj(7), SE_Success);
    }

    static CSePlaybackInstance* Instance(SeUniqueID sound)
    {
        for (CSePlaybackInstance* i = CSeVoiceManager::FirstLive(); i; i = i->m_pNextLive)
            if (i->Sound()->ID() == sound)
                return i;
        return nullptr;
    }
};
} // namespace

TEST_F(PanningParameterTest, ABoundGameParameterMovesAPlayingSound)
{
    for (SeUniqueID sound : {Flat, Driven2D, Driven3D})
        ASSERT_NE(SoundEngine::PostEvent(sound + 0x2000, 7), SE_INVALID_PLAYING_ID);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(1));
    for (SeReal32 value : {40.0f, -80.0f})
    {
        ASSERT_EQ(SoundEngine::SetRTPCValue(PanParameter, value, 7), SE_Success);
        ASSERT_TRUE(Flush());
        ASSERT_TRUE(Pump(1));
        Locked(
            [&]
            {
                SeVoicePanning flat, driven;
                ASSERT_TRUE(Instance(Flat) && Instance(Driven2D) && Instance(Driven3D));
                Instance(Flat)->GetPanning(flat);
                Instance(Driven2D)->GetPanning(driven);
                EXPECT_EQ(flat.leftRight, -30.0f) << "an unbound sound keeps its properties";
                EXPECT_EQ(flat.frontRear, 10.0f);
                EXPECT_FLOAT_EQ(driven.leftRight, value);
                EXPECT_EQ(driven.frontRear, 0.0f) << "the unbound pan of a driven sound is centred";
                const SeSpatialInput input = SeSpatialInput::From(*Instance(Driven3D));
                EXPECT_FLOAT_EQ(input.userPosition.position.x, value * 0.5f) << "a percentage of a range of 50";
                EXPECT_EQ(input.userPosition.position.z, 0.0f);
            });
    }
}

TEST_F(PanningParameterTest, ABoundGameParameterSetsTheCentreShareOfAPlayingSound)
{
    ASSERT_NE(SoundEngine::PostEvent(Centred + 0x2000, 7), SE_INVALID_PLAYING_ID);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(1));
    for (SeReal32 value : {40.0f, 75.0f})
    {
        ASSERT_EQ(SoundEngine::SetRTPCValue(PanParameter, value, 7), SE_Success);
        ASSERT_TRUE(Flush());
        ASSERT_TRUE(Pump(1));
        Locked(
            [&]
            {
                ASSERT_TRUE(Instance(Centred));
                SeVoicePanning panning;
                Instance(Centred)->GetPanning(panning);
                EXPECT_FLOAT_EQ(panning.centrePercent, value) << "not the stored 25";
                EXPECT_FLOAT_EQ(SeSpatialInput::From(*Instance(Centred)).centre, value * 0.01f);
            });
    }
}

} // namespace PanningParameterTestCases
