#pragma once
// What the hierarchy's buses tell the lower engine's bus mixers: volumes, effect bypass bits and
// effect slots to rebuild, for one bus by id or for the master bus.
#include "Base/SeTypes.h"

namespace SE
{
class CSeEffectObject;
class CSeLoadedBank;
class CSeRegisteredObj;
class ISePluginParam;

namespace LEngine
{
void SetBusVolume(SeUniqueID bus, SeReal32 volume);
void SetMasterBusVolume(SeReal32 volume);
void AddBusVolume(SeUniqueID bus, SeReal32 difference);
void AddMasterBusVolume(SeReal32 difference);
void SetBusEffectBypass(SeUniqueID bus, SeUInt32 bits, SeUInt32 mask);
void SetMasterBusEffectBypass(SeUInt32 bits, SeUInt32 mask);
void SetBusEffectSlot(SeUniqueID bus, SeUInt32 slot);
void SetMasterBusEffectSlot(SeUInt32 slot);
// Before a bank goes: the bus effects (dry buses, aux buses, then the master) holding its media.
void RemoveEffectsUsingBank(const CSeLoadedBank* bank);

// A live plug-in's copy of its effect's parameters and the game object it plays for (null: a bus,
// which plays for every object).
using SeEffectInstanceCallback = void (*)(ISePluginParam* params, CSeRegisteredObj* gameObj, void* cookie);
// Every live copy made from the effect, once each: the master's slots, the buses' slots (dry, then
// auxiliary), then each voice's insert effects and source plug-in.
void ForEachEffectInstance(const CSeEffectObject* effect, SeEffectInstanceCallback callback, void* cookie);
} // namespace LEngine
} // namespace SE
