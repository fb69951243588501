#pragma once
// A started engine with hand-built events and actions that record when and how they run, and a
// recorder of the callbacks the game gets.
#include "../Api/EngineTestSupport.h"

#include "Api/CSeEventManager.h"
#include "Api/SoundEngine.h"
#include "Base/CSeBankView.h"
#include "Base/CSeObjectIndex.h"
#include "Base/SeGlobalLock.h"
#include "Base/SoundEngineState.h"
#include "Events/CSeDelayedAction.h"
#include "Events/CSeEventObject.h"
#include "Events/CSePlayingIdMgr.h"
#include "Hierarchy/Nodes/CSeBranchNode.h"
#include "Hierarchy/CSeEventAction.h"
#include "Memory/SeNew.h"
#include "Objects/CSeRegisteredObj.h"
#include "Platform/CSeThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

// What an action saw when it ran.
struct ActionRun
{
    SE::SeUniqueID actionId;
    SE::SeUInt32 frame;
    SE::SeUInt32 startOffset;
    SE::SePlayingID playingId;
    SE::SePlayingID targetPlayingId;
    SE::SeGameObjectID gameObj; // 0 when the delayed action holds none
    std::u16string firstSourceName; // of the first external source, when there is one
    const SE::SeWChar* firstSourceNamePointer;
};

// An action that records its runs, with a delay in samples as an action read from a bank holds it.
class RecordingAction : public SE::CSeEventAction
{
public:
    RecordingAction(SE::SeUniqueID id, SE::SeUInt16 type, SE::SeInt32 delay) : CSeEventAction(id, type)
    {
        if (delay != 0)
        {
            uint8_t bytes[6] = {1, PropDelay};
            for (int i = 0; i < 4; ++i)
                bytes[2 + i] = static_cast<uint8_t>(static_cast<uint32_t>(delay) >> (8 * i));
            SE::CSeBankView view(bytes, sizeof(bytes));
            m_props.ReadFromBank(view);
        }
    }

    SE::SERESULT Execute(SE::CSeDelayedAction& delayed) override
    {
        ActionRun run{ID(), SE::CSeAudioClock::FrameCounter(), delayed.StartOffset(), delayed.PlayingID(),
            delayed.TargetPlayingID(), delayed.GameObj() ? delayed.GameObj()->ID() : 0, {}, nullptr};
        if (const SE::SeExternalSourceArray* sources = delayed.CustomParams().externalSources)
        {
            if (sources->count > 0 && sources->Entries()[0].fileName)
            {
                run.firstSourceName = sources->Entries()[0].fileName;
                run.firstSourceNamePointer = sources->Entries()[0].fileName;
            }
        }
        std::lock_guard<std::mutex> guard(s_mutex);
        s_runs.push_back(run);
        return SE::SE_Success;
    }

    static std::vector<ActionRun> Runs()
    {
        std::lock_guard<std::mutex> guard(s_mutex);
        return s_runs;
    }
    static void Clear()
    {
        std::lock_guard<std::mutex> guard(s_mutex);
        s_runs.clear();
    }

private:
    static inline std::mutex s_mutex;
    static inline std::vector<ActionRun> s_runs;
};


// One callback the game got.
struct CallbackCall
{
    SE::SeUInt32 type;
    void* cookie;
    SE::SeGameObjectID gameObj;
    SE::SePlayingID playingId;
    SE::SeUniqueID eventId;
    SE::SeUInt32 threadId;
};

class CallbackRecorder
{
public:
    static void Callback(SE::SeUInt32 type, void* info)
    {
        const auto* head = static_cast<const SE::SeCallbackInfo*>(info);
        CallbackCall call{type, head->cookie, head->gameObj, head->playingId, 0, SE::CSeThread::CurrentThreadId()};
        if (type == SE::SeCallback_EndOfEvent)
            call.eventId = static_cast<const SE::SeEventCallbackInfo*>(info)->eventId;
        {
            std::lock_guard<std::mutex> guard(s_mutex);
            s_calls.push_back(call);
        }
        s_cond.notify_all();
    }

    static std::vector<CallbackCall> Calls()
    {
        std::lock_guard<std::mutex> guard(s_mutex);
        return s_calls;
    }
    static void Clear()
    {
        std::lock_guard<std::mutex> guard(s_mutex);
        s_calls.clear();
    }
    // Bounded wait until count callbacks came.
    static bool WaitForCount(size_t count)
    {
        std::unique_lock<std::mutex> guard(s_mutex);
        return s_cond.wait_for(guard, std::chrono::seconds(10), [count] { return s_calls.size() >= count; });
    }

private:
    static inline std::mutex s_mutex;
    static inline std::condition_variable s_cond;
    static inline std::vector<CallbackCall> s_calls;
};

class EventEngineTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        SE::SeInitSettings settings = Settings();
        ASSERT_EQ(SE::SoundEngine::Init(&settings, nullptr), SE::SE_Success);
        ASSERT_EQ(SE::SoundEngine::RegisterGlobalCallback(FrameWatch::Extension), SE::SE_Success);
        RecordingAction::Clear();
        CallbackRecorder::Clear();
    }
    void TearDown() override
    {
        {
            std::lock_guard<SE::CSeLock> global(SE::SeGlobalLock());
            for (SE::CSeIndexedObject* object : m_owned)
                object->Release();
        }
        EngineTest::TearDown();
    }

    // An event listing new actions, each {type, delay in samples}; action ids are the event id
    // plus 1, 2, ...
    SE::CSeEventObject* MakeEvent(SE::SeUniqueID eventId,
        std::initializer_list<std::pair<SE::SeUInt16, SE::SeInt32>> actions, SE::SeUniqueID targetNode = 0)
    {
        SE::CSeEventObject* event = SE::CSeEventObject::Create(eventId);
        SE::CSeEventAction* last = nullptr;
        SE::SeUniqueID actionId = eventId;
        for (const auto& [type, delay] : actions)
        {
            auto* action = SE::SeNew<RecordingAction>(g_DefaultPoolId, ++actionId, type, delay);
            action->SetTarget(targetNode, false);
            SE::g_pIndex->Table(SE::SeIndexType_Action).Insert(action);
            action->m_bListed = true;
            (last ? last->m_pNextAction : event->m_pFirstAction) = action;
            last = action;
        }
        event->AddToIndex();
        m_owned.push_back(event);
        return event;
    }

    // A loaded node for play actions to target: an actor-mixer, which plays nothing.
    SE::CSeActorMixerNode* MakeNode(SE::SeUniqueID id)
    {
        SE::CSeActorMixerNode* node;
        {
            std::lock_guard<SE::CSeLock> global(SE::SeGlobalLock());
            node = SE::CSeActorMixerNode::Create(id);
        }
        m_owned.push_back(node);
        return node;
    }

    // Closes the batch and waits, bounded, until the audio thread has executed all of it.
    static bool Flush()
    {
        SE::SoundEngine::RenderAudio();
        return FrameWatch::WaitUntil(
            []
            {
                int queued = 0;
                SE::g_pEventMgr->ForEachQueuedMessage([&](const SE::SeApiMessage&) { ++queued; });
                return queued == 0;
            });
    }

    static SE::SeUInt32 LivePlayingIds() { return SE::g_pPlayingIdMgr->Count(); }

    std::vector<SE::CSeIndexedObject*> m_owned;
};
