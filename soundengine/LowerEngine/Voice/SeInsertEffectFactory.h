#pragma once
// Makes the stage of an effect slot: the effect's plug-in from the registry, in place or out of
// place as the plug-in describes itself.
#include "Base/SeAudioFormat.h"

namespace SE
{
class CSeEffectObject;
class CSeInsertEffectStage;
class ISeStageInput;
class ISeVoiceOwner;

namespace LEngine
{
// The stage, initialised on the format (which the plug-in may change); null with the result for a
// plug-in nobody registered, that is asynchronous or refuses Init or Reset (2), or without memory
// (52). Everything made for a refused stage is released.
CSeInsertEffectStage* CreateInsertEffectStage(CSeEffectObject* effect, ISeVoiceOwner* voice, SeUInt32 slot,
    SeAudioFormat& format, ISeStageInput* input, SERESULT& result);
void DestroyInsertEffectStage(CSeInsertEffectStage* stage);
} // namespace LEngine
} // namespace SE
