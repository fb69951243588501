#pragma once
// Bank descriptions read, their media made by sox, compiled and loaded by a started sound engine
// (with its music engine): each item as the engine's own bank reader made it.
#include "BankCompiler.h"
#include "BankScript.h"
#include "MediaMaker.h"
#include "TestSupport.h"

#include "../soundengine/Api/EngineStart.h"

#include "Api/MusicEngine.h"
#include "Api/SoundEngine.h"
#include "Api/SoundEngineBanks.h"
#include "Api/SoundEnginePlugins.h"
#include "Base/CSeObjectIndex.h"
#include "Base/SeGlobalLock.h"
#include "Base/SeIdFromString.h"
#include "LowerEngine/Effects/CSePitchShiftEffect.h"
#include "LowerEngine/Effects/CSePitchShiftParams.h"
#include "LowerEngine/Effects/CSeTimeStretchEffect.h"
#include "LowerEngine/Effects/CSeTimeStretchParams.h"
#include "Memory/SeMemoryMgr.h"
#include "Streaming/CSeStreamMgr.h"

#include <gtest/gtest.h>

#include <list>
#include <mutex>
#include <string>
#include <vector>

class BankLanguageTest : public ::testing::Test {
protected:
    // The buses, parameter and game syncs the descriptions of the tests refer to.
    static constexpr const char* InitDescription = "bank Init\n"
                                                   "bus Master\n"
                                                   "bus Music parent Master\n"
                                                   "parameter Speed 0\n"
                                                   "stategroup Mood Calm Tense time 300\n"
                                                   "statetime Mood Calm Tense 1200\n"
                                                   "switchgroup Surface Grass Stone by Speed 0:Grass 5:Stone\n";

    void SetUp() override
    {
        m_engine.music = true;
        m_engine.Start();
        if (HasFatalFailure())
            return;
        // The effects the game registers, so that effect items get their plug-ins' settings.
        ASSERT_EQ(SE::SoundEngine::RegisterPlugin(SE::SePluginTypeEffect, 0, SE::CSePitchShiftEffect::PluginId,
                      &SE::CSePitchShiftEffect::Create, &SE::CSePitchShiftParams::Create),
            SE::SE_Success);
        ASSERT_EQ(SE::SoundEngine::RegisterPlugin(SE::SePluginTypeEffect, 0, SE::CSeTimeStretchEffect::PluginId,
                      &SE::CSeTimeStretchEffect::Create, &SE::CSeTimeStretchParams::Create),
            SE::SE_Success);
        ASSERT_TRUE(Load(InitDescription));
    }

    void TearDown() override
    {
        {
            std::lock_guard<SE::CSeLock> global(SE::SeGlobalLock());
            for (SE::CSeIndexedObject* object : m_held)
                object->Release();
        }
        m_engine.Stop();
    }

    static uint32_t Id(const std::string& name) { return SE::SoundEngine::GetIDFromString(name.c_str()); }

    // Reads the description (lent the init description's names), makes its media, compiles it and
    // loads the bank; false with the reason as a test failure.
    bool Load(const std::string& description)
    {
        Content::BankPlan plan;
        Content::ScriptError error;
        if (!Content::ReadBankPlan(description, m_known, plan, error)) {
            ADD_FAILURE() << error.Describe("description");
            return false;
        }
        Content::AddKnownNames(plan, m_known);
        Content::MediaMaker maker(m_dir / "work");
        std::vector<Content::MadeMedia> media;
        for (const Content::PlannedMedia& planned : plan.media) {
            Content::MadeMedia made;
            std::string failure;
            if (!maker.Make(planned, made, failure)) {
                ADD_FAILURE() << planned.name << ": " << failure;
                return false;
            }
            media.push_back(std::move(made));
        }
        m_files = Content::CompileBank(plan, media);
        m_banks.push_back(std::move(m_files.front().bytes));
        SE::SeBankID id = 0;
        const SE::SERESULT loaded =
            SE::SoundEngine::LoadBank(m_banks.back().data(), static_cast<SE::SeUInt32>(m_banks.back().size()), id);
        EXPECT_EQ(loaded, SE::SE_Success) << plan.name;
        return loaded == SE::SE_Success;
    }

    // The object of that name in an index table, held until the test ends; null when absent.
    template <class T>
    T* Object(SE::SeIndexType table, const std::string& name)
    {
        std::lock_guard<SE::CSeLock> global(SE::SeGlobalLock());
        SE::CSeIndexedObject* object = SE::g_pIndex->Table(table).GetPtrAndAddRef(Id(name));
        if (object)
            m_held.push_back(object);
        return static_cast<T*>(object);
    }
    template <class T>
    T* Node(const std::string& name)
    {
        return Object<T>(SE::SeIndexType_Node, name);
    }

    EngineStart m_engine;
    TestSupport::TempDir m_dir;
    Content::KnownNames m_known;
    std::vector<Content::CompiledFile> m_files; // the streamed files of the last bank
    std::list<std::vector<uint8_t>> m_banks; // loaded from memory: kept while the engine runs
    std::vector<SE::CSeIndexedObject*> m_held;
};
