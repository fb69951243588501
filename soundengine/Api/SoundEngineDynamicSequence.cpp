#include "Api/SoundEngineDynamicSequence.h"

#include "Api/CSeEventManager.h"
#include "Api/SeApiMessage.h"
#include "Base/CSeObjectIndex.h"
#include "Base/SoundEngineState.h"
#include "Hierarchy/Playback/CSeDynamicSequence.h"
#include "Events/CSePlayingIdMgr.h"

namespace SE::SoundEngine::DynamicSequence
{
namespace
{
CSeDynamicSequence* Find(SePlayingID playingId)
{
    if (!g_pIndex || playingId == SE_INVALID_PLAYING_ID)
        return nullptr;
    return static_cast<CSeDynamicSequence*>(g_pIndex->Table(SeIndexType_DynamicSequence).GetPtrAndAddRef(playingId));
}

// Hands the caller's reference on the sequence to the message.
SERESULT QueueCommand(
    CSeDynamicSequence* sequence, SeDynamicSequenceCommand command, SeTimeMs duration, SeCurveInterpolation curve)
{
    SeApiMsgDynamicSequenceCommand message{};
    message.header.type = SeApiMsg_DynamicSequenceCommand;
    message.sequence = sequence;
    message.command = command;
    message.duration = duration;
    message.curve = static_cast<SeUInt32>(curve);
    if (g_pEventMgr && g_pEventMgr->Enqueue(message) == SE_Success)
        return SE_Success;
    sequence->Release();
    return SE_Fail;
}

SERESULT Command(SePlayingID playingId, SeDynamicSequenceCommand command, SeTimeMs duration, SeCurveInterpolation curve)
{
    CSeDynamicSequence* sequence = Find(playingId);
    if (!sequence)
        return SE_Fail;
    if (command == SeDynSeqCmd_Close ? !sequence->MarkClosed() : sequence->IsClosed())
    {
        sequence->Release();
        return SE_Fail;
    }
    return QueueCommand(sequence, command, duration, curve);
}
} // namespace

SePlayingID Open(
    SeGameObjectID gameObj, SeUInt32 callbackFlags, SeCallbackFunc callback, void* cookie, DynamicSequenceType type)
{
    if (!g_pEventMgr || !g_pIndex)
        return SE_INVALID_PLAYING_ID;
    const SePlayingID playingId = NextPlayingID();
    CSeDynamicSequence* sequence = CSeDynamicSequence::Create(playingId, static_cast<CSeDynamicSequence::Type>(type));
    if (!sequence)
        return SE_INVALID_PLAYING_ID;
    SeCustomParams params;
    params.playingId = playingId;
    if (g_pPlayingIdMgr->AddPlayingID(params, callback, cookie, callbackFlags, 0, gameObj) != SE_Success)
    {
        sequence->Release();
        return SE_INVALID_PLAYING_ID;
    }
    SeApiMsgOpenDynamicSequence message{};
    message.header.type = SeApiMsg_OpenDynamicSequence;
    message.gameObj = gameObj;
    message.playingId = playingId;
    message.sequence = sequence;
    sequence->AddRef();
    if (g_pEventMgr->Enqueue(message) != SE_Success)
    {
        g_pPlayingIdMgr->CancelCallback(playingId);
        g_pPlayingIdMgr->ReleaseActionRef(playingId);
        sequence->Release();
        sequence->Release();
        return SE_INVALID_PLAYING_ID;
    }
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
    CSeDynamicSequence* sequence = Find(playingId);
    return sequence ? &sequence->LockPlaylist() : nullptr;
}

SERESULT UnlockPlaylist(SePlayingID playingId)
{
    CSeDynamicSequence* sequence = Find(playingId);
    if (!sequence)
        return SE_Fail;
    if (!sequence->UnlockPlaylist())
    {
        sequence->Release();
        return SE_Fail;
    }
    SERESULT result = SE_Success;
    if (sequence->GetState() == CSeDynamicSequence::State_Waiting)
    {
        sequence->AddRef();
        result = QueueCommand(sequence, SeDynSeqCmd_PlaylistUnlocked, 0, SeCurveInterpolation_Linear);
    }
    sequence->Release();
    // LockPlaylist's reference.
    sequence->Release();
    return result;
}
} // namespace SE::SoundEngine::DynamicSequence
