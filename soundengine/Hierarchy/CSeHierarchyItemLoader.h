#pragma once
// The bank loaders of the hierarchy's items: sounds, actions, actor-mixers, random/sequence,
// switch and layer containers, buses, auxiliary buses and motion buses. Each reads a new object under the engine's global lock, or lists the one another bank
// made, reading it again where an earlier read left it incomplete.
#include "Base/SeTypes.h"

namespace SE
{
class CSeLoadedBank;

class CSeHierarchyItemLoader
{
public:
    // Installs the loaders with the bank item loader.
    static void Install();

    static SERESULT LoadSound(const SeUInt8* body, SeUInt32 size, CSeLoadedBank& bank);
    static SERESULT LoadAction(const SeUInt8* body, SeUInt32 size, CSeLoadedBank& bank);
    static SERESULT LoadActorMixer(const SeUInt8* body, SeUInt32 size, CSeLoadedBank& bank);
    static SERESULT LoadRandomSequence(const SeUInt8* body, SeUInt32 size, CSeLoadedBank& bank);
    static SERESULT LoadSwitch(const SeUInt8* body, SeUInt32 size, CSeLoadedBank& bank);
    static SERESULT LoadLayer(const SeUInt8* body, SeUInt32 size, CSeLoadedBank& bank);
    static SERESULT LoadBus(const SeUInt8* body, SeUInt32 size, CSeLoadedBank& bank);
    static SERESULT LoadAuxBus(const SeUInt8* body, SeUInt32 size, CSeLoadedBank& bank);
    static SERESULT LoadMotionBus(const SeUInt8* body, SeUInt32 size, CSeLoadedBank& bank);
    static SERESULT LoadMotionNode(const SeUInt8* body, SeUInt32 size, CSeLoadedBank& bank);
};
} // namespace SE
