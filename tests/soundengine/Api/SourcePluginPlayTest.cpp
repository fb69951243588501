// A registered source plug-in played and stopped through the interface, without any bank object:
// the engine makes its own effect and sound for the plug-in's class once and plays them on the
// game object given, through the master bus.
#include "../Hierarchy/HierarchyTestSupport.h"
#include "../LowerEngine/Sources/ToneSourcePlugin.h"

#include "BankItems.h"
#include "Base/CSePluginRegistry.h"

using namespace SE;
using namespace SE::Tools;
using namespace ToneSourcePlugin;

namespace
{
constexpr SeUniqueID MasterBus = 0x100;
constexpr SeGameObjectID Speaker = 21;
constexpr SeUniqueID ToneObjectId = ToneKey | SE_RUNTIME_ID_BIT;

class SourcePluginPlay : public HierarchyTest
{
protected:
    void SetUp() override
    {
        HierarchyTest::SetUp();
        // Real voices, so that the plug-in is made.
        LEngine::SetRecorder(nullptr);
        g_script = ToneScript{};
        BankDescription init;
        init.items = {BankItems::Bus(MasterBus)};
        ASSERT_EQ(Load("Init", init), SE_Success);
        // The registries are emptied by every Term.
        ASSERT_EQ(CSePluginRegistry::RegisterPlugin(
                      SePluginTypeSource, ToneCompany, TonePluginId, CreateTone, CreateToneParams),
            SE_Success);
        ASSERT_EQ(SoundEngine::RegisterGameObj(Speaker), SE_Success);
    }

    // What the audio thread has made: live voices, live tone plug-ins, and whether the engine's
    // own sound and effect for the tone's class are in the index.
    struct Seen
    {
        SeUInt32 voices;
        int tones;
        bool sound;
        bool effect;
        bool operator==(const Seen&) const = default;
    };
    static Seen Look()
    {
        return Locked(
            [] {
                return Seen{
                    CSeVoiceManager::LiveCount(), g_script.alive, Held(SeIndexType_Node), Held(SeIndexType_FxCustom)};
            });
    }
    static bool Held(SeIndexType table)
    {
        CSeIndexedObject* object = g_pIndex->Table(table).GetPtrAndAddRef(ToneObjectId);
        if (object)
            object->Release();
        return object != nullptr;
    }
    static Seen Run()
    {
        EXPECT_TRUE(Flush());
        EXPECT_TRUE(Pump(2));
        return Look();
    }
};
} // namespace

TEST_F(SourcePluginPlay, PlaysAreMadeOnceAndStoppedByTheirPlayingId)
{
    const SePlayingID first = SoundEngine::PlaySourcePlugin(TonePluginId, ToneCompany, Speaker);
    ASSERT_NE(first, SE_INVALID_PLAYING_ID);
    EXPECT_EQ(Run(), (Seen{1, 1, true, true}));

    // A second play reuses the sound and its effect.
    const SePlayingID second = SoundEngine::PlaySourcePlugin(TonePluginId, ToneCompany, Speaker);
    ASSERT_NE(second, SE_INVALID_PLAYING_ID);
    EXPECT_EQ(Run(), (Seen{2, 2, true, true}));

    // A playing id that never played stops nothing.
    ASSERT_EQ(SoundEngine::StopSourcePlugin(TonePluginId, ToneCompany, second + 100), SE_Success);
    EXPECT_EQ(Run(), (Seen{2, 2, true, true}));
    ASSERT_EQ(SoundEngine::StopSourcePlugin(TonePluginId, ToneCompany, first), SE_Success);
    EXPECT_EQ(Run(), (Seen{1, 1, true, true}));
    ASSERT_EQ(SoundEngine::StopSourcePlugin(TonePluginId, ToneCompany, second), SE_Success);
    EXPECT_EQ(Run(), (Seen{0, 0, true, true}));
}

TEST_F(SourcePluginPlay, AnUnregisteredObjectGetsNothingMade)
{
    ASSERT_NE(SoundEngine::PlaySourcePlugin(TonePluginId, ToneCompany, Speaker + 1), SE_INVALID_PLAYING_ID);
    EXPECT_EQ(Run(), (Seen{0, 0, false, false}));
}
