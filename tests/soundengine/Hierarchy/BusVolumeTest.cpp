// Bus volumes along a chain of plain and mixing buses: what a voice takes from its output bus and
// what each mixer gets.
#include "Base/CSeObjectIndex.h"
#include "Base/SeGlobalLock.h"
#include "Hierarchy/Buses/CSeBusNode.h"
#include "HierarchyTestSupport.h"

using namespace SE;
using namespace SE::Tools;

namespace
{
constexpr SeUniqueID MasterA = 0x100, PlainB = 0x101, MixingC = 0x102, PlainD = 0x103;
constexpr SeUniqueID Sound = 0x200;
constexpr SeUniqueID Play = 0x300;
constexpr SeUInt8 BusVolume = 4;

BankBusParams Bus(SeUniqueID parent, SeReal32 volume)
{
    BankBusParams bus = BankBusParams::Under(parent);
    bus.properties = {BankProperty::Float(BusVolume, volume)};
    return bus;
}
} // namespace

class BusVolumeTest : public HierarchyTest
{
protected:
    SeReal32 LastBusCall(SeLEngineBusCall call, SeUniqueID bus)
    {
        SeReal32 value = std::nanf("");
        for (const RecordedBusCall& recorded : m_log.BusCalls())
            if (recorded.call == call && (call == SeBusCall_SetMasterBusVolume || recorded.bus == bus))
                value = recorded.value;
        return value;
    }
    SeReal32 MixerVolume(SeUniqueID id)
    {
        auto* bus = static_cast<CSeBusNode*>(g_pIndex->GetNodePtrAndAddRef(id, true));
        EXPECT_NE(bus, nullptr);
        if (!bus)
            return std::nanf("");
        CSeAutoLock<CSeLock> lock(SeGlobalLock());
        const SeReal32 volume = static_cast<const ISeBusNode*>(bus)->BusVolumeDb();
        bus->Release();
        return volume;
    }
};

// A (master) holds B, B holds C (mixing: it has an effect), C holds D; the sound plays into D.
TEST_F(BusVolumeTest, AVoiceTakesTheVolumesBelowItsMixerAndEachMixerTheVolumesDownToTheNextMixer)
{
    BankBusParams mixing = Bus(PlainB, -4.0f);
    mixing.effects = {{0, 0x999, true, false}};
    BankDescription init;
    init.items = {BankItems::Bus(MasterA, Bus(0, -1.0f)), BankItems::Bus(PlainB, Bus(MasterA, -2.0f)),
        BankItems::Bus(MixingC, mixing), BankItems::Bus(PlainD, Bus(MixingC, -8.0f))};
    ASSERT_EQ(Load("Init", init), SE_Success);
    BankNodeParams toD;
    toD.outputBusId = PlainD;
    BankAction play;
    play.type = 0x0403;
    play.targetId = Sound;
    BankDescription game;
    game.items = {BankItems::Sound(Sound, BankItems::InBankSource(1, 0), toD), BankItems::Action(0x301, play),
        BankWriter::EventItem(Play, {0x301})};
    ASSERT_EQ(Load("Game", game), SE_Success);

    ASSERT_EQ(SoundEngine::RegisterGameObj(1), SE_Success);
    SoundEngine::PostEvent(Play, 1);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(2));
    const auto frames = m_log.Frames(Sound);
    ASSERT_FALSE(frames.empty());
    EXPECT_FLOAT_EQ(frames.back().busVoiceVolume, -8.0f) << "D alone: C mixes what lies above it";
    EXPECT_FLOAT_EQ(LastBusCall(SeBusCall_SetBusVolume, MixingC), -6.0f) << "C and B";
    // A mixer made after those calls takes its volume from its node: the same sums.
    EXPECT_FLOAT_EQ(MixerVolume(MixingC), -6.0f) << "C and B";
    EXPECT_FLOAT_EQ(MixerVolume(MasterA), -1.0f) << "A alone";
}
