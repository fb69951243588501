#include "Api/SoundEngineDynamicSequence.h"

#include "Api/CSeEventManager.h"
#include "Api/SeApiMessage.h"
#include "Base/CSeObjectIndex.h"
#include "Base/SeRef.h"
#include "Base/SoundEngineState.h"
#include "Hierarchy/Playback/CSeDynamicSequence.h"
#include "Events/CSePlayingIdMgr.h"

namespace SE::SoundEngine::DynamicSequence
{
namespace
{
SeRef<CSeDynamicSequence> Find(SePlayingID playingId)
{
    if (!g_pIndex || playingId == SE_INVALID_PLAYING_ID)
        return {};
    return SeRef<CSeDynamicSequence>::Adopt(
        static_cast<CSeDynamicSequence*>(g_pIndex->Table(SeIndexType_DynamicSequence).GetPtrAndAddRef(playingId)));
}

// Once queued, the message holds the reference on the sequence.
SERESULT QueueCommand(
    SeRef<CSeDynamicSequence> sequence, SeDynamicSequenceCommand command, SeTimeMs duration, SeCurveInterpolation curve)
{
    SeApiMsgDynamicSequenceCommand message{};
    message.header.type = SeApiMsg_DynamicSequenceCommand;
    message.sequence = sequence.Get();
    message.command = command;
    message.duration = duration;
    message.curve = static_cast<SeUInt32>(curve);
    if (!g_pEventMgr || g_pEventMgr->Enqueue(message) != SE_Success)
        return SE_Fail;
    sequence.Detach();
    return SE_Success;
}

SERESULT Command(SePlayingID playingId, SeDynamicSequenceCommand command, SeTimeMs duration, SeCurveInterpolation curve)
{
    SeRef<CSeDynamicSequence> sequence = Find(playingId);
    if (!sequence)
        return SE_Fail;
    if (command == SeDynSeqCmd_Close ? !sequence->MarkClosed() : sequence->IsClosed())
        return SE_Fail;
    return QueueCommand(std::move(sequence), command, duration, curve);
}
} // namespace

SePlayingID Open(
    SeGameObjectID gameObj, SeUInt32 callbackFlags, SeCallbackFunc callback, void* cookie, DynamicSequenceType type)
{
    if (!g_pEventMgr || !g_pIndex)
        return SE_INVALID_PLAYING_ID;
    const SePlayingID playingId = NextPlayingID();
    auto sequence = SeRef<CSeDynamicSequence>::Adopt(
        CSeDynamicSequence::Create(playingId, static_cast<CSeDynamicSequence::Type>(type)));
    if (!sequence)
        return SE_INVALID_PLAYING_ID;
    SeCustomParams params;
    params.playingId = playingId;
    if (g_pPlayingIdMgr->AddPlayingID(params, callback, cookie, callbackFlags, 0, gameObj) != SE_Success)
        return SE_INVALID_PLAYING_ID;
    // The message takes a reference of its own; the creation reference is the open sequence's, given
    // back by its close.
    SeRef<CSeDynamicSequence> messageRef(sequence.Get());
    SeApiMsgOpenDynamicSequence message{};
    message.header.type = SeApiMsg_OpenDynamicSequence;
    message.gameObj = gameObj;
    message.playingId = playingId;
    message.sequence = messageRef.Get();
    if (g_pEventMgr->Enqueue(message) != SE_Success)
    {
        g_pPlayingIdMgr->CancelCallback(playingId);
        g_pPlayingIdMgr->ReleaseActionRef(playingId);
        return SE_INVALID_PLAYING_ID;
    }
    messageRef.Detach();
    sequence.Detach();
    return playingId;
}

SERESULT Close(SePlayingID playingId)
{
    return Command(playingId, SeDynSeqCmd_Close, 0, SeCurveInterpolation_Linear);
}

SERESULT Play(SePlayingID playingId, SeTimeMs transitionDuration, SeCurveInterpolation curve)
{
    return Command(playingId, SeDynSeqCmd_Play, transitionDuration, curve);
}

SERESULT Pause(SePlayingID playingId, SeTimeMs transitionDuration, SeCurveInterpolation curve)
{
    return Command(playingId, SeDynSeqCmd_Pause, transitionDuration, curve);
}

SERESULT Resume(SePlayingID playingId, SeTimeMs transitionDuration, SeCurveInterpolation curve)
{
    return Command(playingId, SeDynSeqCmd_Resume, transitionDuration, curve);
}

SERESULT Stop(SePlayingID playingId, SeTimeMs transitionDuration, SeCurveInterpolation curve)
{
    return Command(playingId, SeDynSeqCmd_Stop, transitionDuration, curve);
}

SERESULT Break(SePlayingID playingId)
{
    return Command(playingId, SeDynSeqCmd_Break, 0, SeCurveInterpolation_Linear);
}

Playlist* LockPlaylist(SePlayingID playingId)
{
    // The lookup's reference is kept until UnlockPlaylist: a close meanwhile cannot free the list
    // the game is editing.
    CSeDynamicSequence* sequence = Find(playingId).Detach();
    return sequence ? &sequence->LockPlaylist() : nullptr;
}

SERESULT UnlockPlaylist(SePlayingID playingId)
{
    SeRef<CSeDynamicSequence> sequence = Find(playingId);
    if (!sequence)
        return SE_Fail;
    if (!sequence->UnlockPlaylist())
        return SE_Fail;
    // LockPlaylist's reference, given back when this call ends.
    auto lockRef = SeRef<CSeDynamicSequence>::Adopt(sequence.Get());
    if (sequence->GetState() != CSeDynamicSequence::State_Waiting)
        return SE_Success;
    return QueueCommand(std::move(sequence), SeDynSeqCmd_PlaylistUnlocked, 0, SeCurveInterpolation_Linear);
}
} // namespace SE::SoundEngine::DynamicSequence
