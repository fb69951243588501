#pragma once
// The hierarchy harness with the music engine started after the sound engine and stopped before
// it, as the game does, and the pieces of a music bank: a master bus, segments of a meter with
// their cues, tracks of tone clips, and node lookups under the global lock.
#include "../Hierarchy/HierarchyTestSupport.h"

#include "Api/MusicEngine.h"
#include "MusicItems.h"
#include "Music/CSeMusicManager.h"
#include "Music/Nodes/CSeMusicNodeBase.h"

#include <string>
#include <vector>

class MusicTest : public HierarchyTest
{
protected:
    static constexpr SE::SeUniqueID MasterBus = 0x100;

    void SetUp() override
    {
        HierarchyTest::SetUp();
        StartMusic();
    }
    void TearDown() override
    {
        SE::MusicEngine::Term();
        HierarchyTest::TearDown();
    }

    // The music engine (with its defaults, or the settings given) and a bank holding only the
    // master bus.
    void StartMusic(SE::SeMusicSettings* settings = nullptr)
    {
        ASSERT_EQ(SE::MusicEngine::Init(settings), SE::SE_Success);
        SE::Tools::BankDescription init;
        init.items = {SE::Tools::BankItems::Bus(MasterBus)};
        ASSERT_EQ(Load("Init", init), SE::SE_Success);
        m_baseline = IndexedObjects();
    }

    SE::SERESULT LoadItems(const std::string& name, const std::vector<SE::Tools::BankItem>& items)
    {
        SE::Tools::BankDescription bank;
        bank.items = items;
        return Load(name, bank);
    }

    static SE::Tools::BankNodeParams ToMaster()
    {
        SE::Tools::BankNodeParams params;
        params.outputBusId = MasterBus;
        return params;
    }

    // A node under the master bus with the meter and stingers given.
    static SE::Tools::BankMusicNode MusicNode(const SE::Tools::BankMusicMeter& meter = {},
        std::vector<uint32_t> children = {}, std::vector<SE::Tools::BankMusicStinger> stingers = {})
    {
        SE::Tools::BankMusicNode node;
        node.params = ToMaster();
        node.meter = meter;
        node.children = std::move(children);
        node.stingers = std::move(stingers);
        return node;
    }

    // A segment at 120 bpm 4/4 with cues {entry, user cues..., exit} at the given milliseconds.
    static SE::Tools::BankBuiltItem Segment(SE::SeUniqueID id, double durationMs, std::vector<double> cueMs,
        std::vector<uint32_t> children = {}, const SE::Tools::BankMusicMeter& meter = Meter120())
    {
        std::vector<SE::Tools::BankMusicCue> cues;
        for (size_t i = 0; i < cueMs.size(); ++i)
            cues.push_back({static_cast<uint32_t>(0xC0 + i), cueMs[i], "C" + std::to_string(i)});
        return SE::Tools::BankMusicItems::MusicSegment(id, MusicNode(meter, std::move(children)), durationMs, cues);
    }

    static SE::Tools::BankMusicMeter Meter120() { return SE::Tools::BankMusicMeter::Of(120.0f, 4, 4); }

    // The node of that id, held until the caller releases it.
    template <class TNode>
    static TNode* Node(SE::SeUniqueID id)
    {
        return Locked([id] { return static_cast<TNode*>(SE::g_pIndex->GetNodePtrAndAddRef(id, false)); });
    }
    template <class TNode>
    static void Drop(TNode* node)
    {
        Locked([node] { node->Release(); });
    }

    static uint32_t IndexedObjects()
    {
        return Locked(
            []
            {
                uint32_t count = 0;
                for (uint32_t type = 0; type < SE::SeIndexType_Count; ++type)
                    count += SE::g_pIndex->Table(static_cast<SE::SeIndexType>(type)).Count();
                return count;
            });
    }

    uint32_t m_baseline = 0;
};
