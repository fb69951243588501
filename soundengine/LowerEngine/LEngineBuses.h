#pragma once
// What the hierarchy's buses tell the lower engine's bus mixers: volumes, effect bypass bits and
// effect slots to rebuild, for one bus by id or for the master bus.
#include "Base/SeTypes.h"

namespace SE
{
class CSeLoadedBank;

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
} // namespace LEngine
} // namespace SE
