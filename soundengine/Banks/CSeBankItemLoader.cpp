#include "Banks/CSeBankItemLoader.h"

#include "Banks/CSeBankFileReader.h"
#include "Banks/CSeLoadedBank.h"
#include "Base/CSeBankView.h"
#include "Base/CSeObjectIndex.h"
#include "Base/SeGlobalLock.h"
#include "Base/SoundEngineState.h"
#include "Events/CSeDialogueEvent.h"
#include "Events/CSeEventObject.h"
#include "Objects/CSeAttenuationSet.h"
#include "Objects/CSeEffectObject.h"
#include "Sync/CSeStatePropertySet.h"

#include <atomic>

namespace SE
{
namespace
{
// The body of an item, released back to the reader when the loader is done with it.
class ItemBody
{
public:
    ItemBody(CSeBankFileReader& reader, uint32_t size)
        : m_reader(reader), m_data(reader.GetItemData(size)), m_size(size)
    {
    }
    ~ItemBody() { m_reader.ReleaseItemBuffer(); }
    ItemBody(const ItemBody&) = delete;
    ItemBody& operator=(const ItemBody&) = delete;

    const uint8_t* Data() const { return m_data; }
    uint32_t Size() const { return m_size; }
    // The object id that starts every body; false when the body is shorter than that.
    bool Id(SeUniqueID& id) const { return m_data && CSeBankView(m_data, m_size).U32(id); }

private:
    CSeBankFileReader& m_reader;
    const uint8_t* m_data;
    uint32_t m_size;
};

// The installed loaders, by item type.
std::atomic<SeHircItemLoader> g_loaders[256];
std::atomic<SeMasterMotionBusAside> g_motionBusAside{nullptr};
std::atomic<SeMasterMotionBusBack> g_motionBusBack{nullptr};

// Lists an object in the bank, which takes over its reference.
void Keep(CSeLoadedBank& bank, CSeIndexedObject* object)
{
    if (!bank.AppendObject(object))
        object->Release();
}
}

void CSeBankItemLoader::SetLoader(uint8_t type, SeHircItemLoader loader)
{
    g_loaders[type].store(loader);
}

void CSeBankItemLoader::SetMasterMotionBusHooks(SeMasterMotionBusAside aside, SeMasterMotionBusBack back)
{
    g_motionBusAside.store(aside);
    g_motionBusBack.store(back);
}

void* CSeBankItemLoader::SetMasterMotionBusAside()
{
    SeMasterMotionBusAside aside = g_motionBusAside.load();
    return aside ? aside() : nullptr;
}

void CSeBankItemLoader::PutMasterMotionBusBack(void* bus)
{
    if (SeMasterMotionBusBack back = g_motionBusBack.load())
        back(bus);
}

SERESULT CSeBankItemLoader::Load(const SeBankItemHeader& header, CSeBankFileReader& reader, CSeLoadedBank& bank)
{
    if (SeHircItemLoader loader = g_loaders[header.type].load())
    {
        ItemBody body(reader, header.size);
        return body.Data() ? loader(body.Data(), body.Size(), bank) : SE_Fail;
    }
    switch (header.type)
    {
    case SeHircType_State:
        return LoadShared<CSeStatePropertySet>(header, reader, bank, SeIndexType_State);
    case SeHircType_Event:
        return LoadEvent(header, reader, bank);
    case SeHircType_Attenuation:
        return LoadShared<CSeAttenuationSet>(header, reader, bank, SeIndexType_Attenuation);
    case SeHircType_DialogueEvent:
        return LoadShared<CSeDialogueEvent>(header, reader, bank, SeIndexType_DialogueEvent);
    case SeHircType_EffectShareSet:
        return LoadShared<CSeEffectShareSet>(header, reader, bank, SeIndexType_FxShareSet);
    case SeHircType_CustomEffect:
        return LoadShared<CSeCustomEffect>(header, reader, bank, SeIndexType_FxCustom);
    // These classes come with the sound hierarchy, effects and dialogue; until then their items
    // are passed over.
    case SeHircType_Sound:
    case SeHircType_Action:
    case SeHircType_RandomSequence:
    case SeHircType_Switch:
    case SeHircType_ActorMixer:
    case SeHircType_Bus:
    case SeHircType_Layer:
    case SeHircType_MotionBus:
    case SeHircType_MotionNode:
    case SeHircType_AuxBus:
        return SkipItem(header, reader);
    default:
        if (SeHircItemHook hook = g_pHircItemHook)
        {
            SERESULT result = hook(&header, &bank, bank.m_bankId);
            if (result != SE_NotHandled)
                return result;
        }
        return SkipItem(header, reader);
    }
}

SERESULT CSeBankItemLoader::SkipItem(const SeBankItemHeader& header, CSeBankFileReader& reader)
{
    uint32_t skipped = 0;
    SERESULT result = reader.Skip(header.size, skipped);
    return result == SE_Success && skipped == header.size ? SE_Success : SE_InvalidFile;
}

template <class TObject>
SERESULT CSeBankItemLoader::LoadShared(
    const SeBankItemHeader& header, CSeBankFileReader& reader, CSeLoadedBank& bank, SeIndexType table)
{
    ItemBody body(reader, header.size);
    SeUniqueID id = 0;
    if (!body.Id(id))
        return SE_Fail;
    if (CSeIndexedObject* existing = g_pIndex->Table(table).GetPtrAndAddRef(id))
    {
        Keep(bank, existing);
        return SE_Success;
    }
    TObject* object = nullptr;
    SERESULT result;
    {
        CSeAutoLock<CSeLock> global(SeGlobalLock());
        object = TObject::Create(id);
        if (!object)
            return SE_InsufficientMemory;
        result = object->ReadFromBank(body.Data(), body.Size());
        if (result != SE_Success)
            object->Release();
    }
    if (result == SE_Success)
        Keep(bank, object);
    return result;
}

SERESULT CSeBankItemLoader::LoadEvent(const SeBankItemHeader& header, CSeBankFileReader& reader, CSeLoadedBank& bank)
{
    ItemBody body(reader, header.size);
    SeUniqueID id = 0;
    if (!body.Id(id))
        return SE_Fail;
    if (CSeIndexedObject* existing = g_pIndex->Table(SeIndexType_Event).GetPtrAndAddRef(id))
    {
        Keep(bank, existing);
        return SE_Success;
    }
    CSeEventObject* event = CSeEventObject::Create(id);
    if (!event)
        return SE_InsufficientMemory;
    SERESULT result;
    {
        CSeAutoLock<CSeLock> global(SeGlobalLock());
        result = event->ReadFromBank(body.Data(), body.Size());
        if (result == SE_Success)
            event->AddToIndex();
        else
            event->Release();
    }
    if (result == SE_Success)
        Keep(bank, event);
    return result;
}
} // namespace SE
