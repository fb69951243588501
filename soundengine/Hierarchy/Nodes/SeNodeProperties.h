#pragma once
// The property ids of nodes and actions, their defaults, the game parameter (RTPC) id that drives
// each, and which of them are volumes (their transitions run in decibels).
#include "Base/SeTypes.h"

namespace SE
{
enum SePropertyId : SeUInt8
{
    SeProp_Volume = 0,
    SeProp_Volume2 = 1, // carried, never gathered by nodes
    SeProp_Pitch = 2,
    SeProp_LowPass = 3,
    SeProp_BusVolume = 4,
    SeProp_Priority = 5,
    SeProp_PriorityDistanceOffset = 6,
    SeProp_LoopCount = 7, // integer, 0 = infinite
    SeProp_MotionVolume = 8,
    SeProp_MotionLowPass = 9,
    SeProp_MuteRatio = 10, // linear, 1 = not muted; modifier records only
    SeProp_PanLeftRight = 11,
    SeProp_PanFrontBack = 12,
    SeProp_CenterPercent = 13,
    SeProp_Delay = 14, // actions: milliseconds in banks, samples once read
    SeProp_TransitionTime = 15, // actions: milliseconds
    SeProp_Probability = 16, // play actions: percent
    SeProp_UserAuxSend0 = 18, // 18 to 21
    SeProp_GameAuxSend = 22,
    SeProp_OutputBusVolume = 23,
    SeProp_OutputBusLowPass = 24,
    SeProp_FirstCustom = 25,
    SeProp_Count = 25,
};

// Game parameter ids: the few other code names, and those that have no property of their own.
enum SeParamId : SeUInt32
{
    SeParam_Volume = 0,
    SeParam_Pitch = 2,
    SeParam_MaxInstances = 9,
    SeParam_BypassEffect0 = 24, // 24 to 27
    SeParam_BypassAllEffects = 28,
    SeParam_MotionVolume = 29,
    SeParam_MotionLowPass = 30,
    SeParam_MotionPitch = 31, // the pitch of motion voices only
    SeParam_None = 32,
};

// The default of each property id below 25 (raw 4-byte values: f32, i32 for the loop count).
SeUInt32 PropertyDefaultRaw(SeUInt8 id);
SeReal32 PropertyDefault(SeUInt8 id);
// The game parameter id of a property, SeParam_None when it has none.
SeUInt32 PropertyToParam(SeUInt8 id);
// True for the properties whose transitions run in decibels.
bool PropertyIsVolume(SeUInt8 id);

// A count worked out from bank values, rounded to the nearest (halves away from 0): what an i32
// cannot hold becomes the end it passed, and a value that is not a number becomes 0.
SeInt32 RoundToInt32(SeReal64 value);
// Samples of a time at the engine's output rate, rounded and bounded as above.
SeInt32 MsToSampleCount(SeReal64 ms);
} // namespace SE
