#pragma once

#include "Events/SeCustomParams.h"
#include "Hierarchy/Playback/SePlaylistPositionHistory.h"
#include "Sync/TransParams.h"

namespace SE
{
class CSeDynamicSequence;
class CSeHierarchyNode;
class CSeRegisteredObj;
struct SeContinuationParams;
struct SeMusicClipPlay;

// Play kinds.
inline constexpr SeUInt32 SePlayKind_Plain = 0;
inline constexpr SeUInt32 SePlayKind_Continuous = 1; // an item of a continuous chain
inline constexpr SeUInt32 SePlayKind_DynamicSequence = 2; // an item of a dynamic sequence

// What a play hands down the hierarchy to a sound and on to the voice manager.
struct SeNodePlayParams
{
    SeUInt32 playKind = SePlayKind_Plain;
    CSeHierarchyNode* instigator = nullptr; // the node the play was issued on
    CSeDynamicSequence* sequence = nullptr; // an item of this sequence: it makes the instance
    CSeRegisteredObj* gameObj = nullptr;
    const TransParams* fadeIn = nullptr;
    SeCustomParams customParams; // custom words, external sources, playing id
    SePlaylistPositionHistory history; // the positions the containers above chose
    bool startPaused = false;
    SeUInt32 sampleOffset = 0; // from the current frame
    SeContinuationParams* continuation = nullptr; // chains only
    SeUInt32 continuationId = 0; // ties a sample-accurate item to the voice before it
    bool motion = false;
    bool firstItem = true;
    SeMusicClipPlay* musicClip = nullptr; // a music track's clip: the track makes a music instance
};

// Kinds of SeNodeActionParams.
enum SeNodeActionKind : SeUInt32
{
    SeNodeAction_Stop = 0,
    SeNodeAction_Pause = 1,
    SeNodeAction_Resume = 2,
    SeNodeAction_Break = 3,
    SeNodeAction_Seek = 4,
};

struct SeExceptionList;

// What a stop, pause, resume, break or seek hands to a node's ApplyAction.
struct SeNodeActionParams
{
    SeNodeActionKind kind = SeNodeAction_Stop;
    const SeExceptionList* exceptions = nullptr; // the except variant only
    CSeRegisteredObj* gameObj = nullptr; // null: every game object
    SePlayingID playingId = SE_INVALID_PLAYING_ID; // 0: every playing id
    SeTimeMs transitionTime = 0;
    SeCurveInterpolation curve = SeCurveInterpolation_Linear;
    bool forAllObjects = false; // own state transitions follow pause and resume
    bool resumeFully = false;
    bool throughBusTree = false; // set by buses: children with a bus of their own are skipped
    bool audioTreeDone = false; // the master bus had it: motion buses skip what it reached
    bool handled = false;
    CSeHierarchyNode* breakNode = nullptr;
    SeReal32 seekValue = 0.0f; // milliseconds, or a fraction with SeekFlag_Percent
    SeUInt8 seekFlags = 0;

    static constexpr SeUInt8 SeekFlag_Percent = 1;
    static constexpr SeUInt8 SeekFlag_Snap = 2;
};

// A game-parameter change on its way down to playback instances.
struct SeParamChange
{
    SeUInt32 parameterId = 0;
    CSeRegisteredObj* gameObj = nullptr; // null: every game object
    bool handled = false;
    const class SeRTPCExceptionList* exceptions = nullptr;
    SeReal32 value = 0.0f; // a difference, or a value (priority)
    bool throughBusTree = false;
};

// One counting call for one new instance, up the parent, bus and motion chains.
struct SePlayCountParams
{
    SeReal32 priority = 50.0f;
    CSeRegisteredObj* gameObj = nullptr;
    class CSeInstanceLimiter* nodeLimiter = nullptr; // out
    class CSeInstanceLimiter* busLimiter = nullptr; // out
    SeUInt16 propagation = 3; // bit 0 output bus chain, bit 1 motion bus
    SeUInt16 kills = 0;
    bool limitHandled = false;
    bool checkWhenVirtualReturns = true;
};

inline constexpr SeUInt16 SePropagate_Bus = 1;
inline constexpr SeUInt16 SePropagate_Motion = 2;
} // namespace SE
