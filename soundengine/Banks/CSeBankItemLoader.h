#pragma once
// Hands each hierarchy item to the loader of its type. States, events, attenuations, effect
// objects and dialogue events load here; the sound
// hierarchy installs the loaders of its own items (SetLoader). Item types whose classes do not
// exist yet have a loader that skips the body; types without a loader go to the hierarchy-item
// hook when one is installed (it gets the SeBankItemHeader and reads the body itself through the
// bank manager's reader), else they are skipped too.
#include "Banks/SeBankFormat.h"
#include "Base/CSeObjectIndex.h"

namespace SE
{
class CSeBankFileReader;
class CSeLoadedBank;

// Loads one item from its whole body (the object id first) and lists the object in the bank.
using SeHircItemLoader = SERESULT (*)(const uint8_t* body, uint32_t size, CSeLoadedBank& bank);
// The hierarchy's master motion bus taken out (null when none), and put back unless another one
// was made meanwhile.
using SeMasterMotionBusAside = void* (*)();
using SeMasterMotionBusBack = void (*)(void* bus);

class CSeBankItemLoader
{
public:
    // The loader of an item type; null gives the type back to the default handling.
    static void SetLoader(uint8_t type, SeHircItemLoader loader);

    static void SetMasterMotionBusHooks(SeMasterMotionBusAside aside, SeMasterMotionBusBack back);
    static void* SetMasterMotionBusAside();
    static void PutMasterMotionBusBack(void* bus);

    // The item's body is next in the reader; consumes exactly header.size bytes unless it fails.
    static SERESULT Load(const SeBankItemHeader& header, CSeBankFileReader& reader, CSeLoadedBank& bank);

private:
    // The road of the objects that banks share by id (states, attenuations, effects, dialogue): an id
    // another bank loaded is listed again; a new one is created in its table and read under the
    // global lock, and released when its read fails.
    template <class TObject>
    static SERESULT LoadShared(
        const SeBankItemHeader& header, CSeBankFileReader& reader, CSeLoadedBank& bank, SeIndexType table);
    static SERESULT LoadEvent(const SeBankItemHeader& header, CSeBankFileReader& reader, CSeLoadedBank& bank);
    static SERESULT SkipItem(const SeBankItemHeader& header, CSeBankFileReader& reader);
};
} // namespace SE
