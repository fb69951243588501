#include "LowerEngine/Vorbis/SeVorbisSetupCache.h"

#include "LowerEngine/LEngine.h"
#include "LowerEngine/Vorbis/SeVorbisArena.h"
#include "Memory/SeMemoryMgr.h"
#include "Memory/SeNew.h"

namespace SE
{
namespace
{
constexpr SeUInt32 BucketCount = 31;
// The head of the block, where the stream information would sit; the arena follows.
constexpr SeUInt32 InfoBytes = 48;

struct Entry
{
    SeVorbisSetupKey key;
    Entry* next = nullptr;
    void* block = nullptr;
    SeUInt32 references = 0;
    SeVorbisSetup setup;
};

Entry* g_buckets[BucketCount] = {};

bool SameSetup(const SeVorbisSetupKey& a, const SeVorbisSetupKey& b)
{
    // The setup unpacks per channel count: media of one setup with other channels need their own.
    return a.identifier == b.identifier && a.channels == b.channels;
}

Entry* Find(const SeVorbisSetup* setup, Entry**& link)
{
    for (SeUInt32 bucket = 0; bucket < BucketCount; ++bucket)
        for (link = &g_buckets[bucket]; *link; link = &(*link)->next)
            if (&(*link)->setup == setup)
                return *link;
    return nullptr;
}

void Free(Entry* entry)
{
    if (entry->block)
        MemoryMgr::Free(g_LEngineDefaultPoolId, entry->block);
    SeDelete(g_LEngineDefaultPoolId, entry);
}
} // namespace

namespace SeVorbisSetupCache
{
const SeVorbisSetup* GetOrCreate(const SeVorbisSetupKey& key, const SeUInt8* packet, SeUInt32 size)
{
    Entry*& head = g_buckets[key.identifier % BucketCount];
    for (Entry* entry = head; entry; entry = entry->next)
        if (SameSetup(entry->key, key))
        {
            ++entry->references;
            return &entry->setup;
        }
    if (key.memorySize <= InfoBytes)
        return nullptr;
    Entry* entry = SeNew<Entry>(g_LEngineDefaultPoolId);
    if (!entry)
        return nullptr;
    entry->key = key;
    entry->block = MemoryMgr::Malign(g_LEngineDefaultPoolId, key.memorySize, 16);
    bool unpacked = false;
    if (entry->block)
    {
        SeVorbisArena arena(static_cast<SeUInt8*>(entry->block) + InfoBytes, key.memorySize - InfoBytes);
        unpacked = UnpackVorbisInfo(entry->setup, key.shortLog2, key.longLog2) == 0
            && UnpackVorbisSetup(entry->setup, key.channels, packet, size, arena) == 0;
    }
    if (!unpacked)
    {
        Free(entry);
        return nullptr;
    }
    entry->references = 1;
    entry->next = head;
    head = entry;
    return &entry->setup;
}

void Release(const SeVorbisSetup* setup)
{
    Entry** link = nullptr;
    Entry* entry = setup ? Find(setup, link) : nullptr;
    if (!entry || --entry->references > 0)
        return;
    *link = entry->next;
    Free(entry);
}

void Clear()
{
    for (Entry*& head : g_buckets)
        while (head)
        {
            Entry* entry = head;
            head = entry->next;
            Free(entry);
        }
}

SeUInt32 EntryCount()
{
    SeUInt32 count = 0;
    for (Entry* head : g_buckets)
        for (Entry* entry = head; entry; entry = entry->next)
            ++count;
    return count;
}

SeUInt32 References(const SeVorbisSetup* setup)
{
    Entry** link = nullptr;
    const Entry* entry = Find(setup, link);
    return entry ? entry->references : 0;
}
} // namespace SeVorbisSetupCache
} // namespace SE
