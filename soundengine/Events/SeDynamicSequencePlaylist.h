#pragma once
// The list of items a dynamic sequence plays, which the game edits between LockPlaylist and
// UnlockPlaylist. Each item holds a reference on its external sources: an item removed from the
// list, played or not, gives them back.
#include "Base/CSeArray.h"
#include "Events/SeExternalSourceArray.h"

#include <utility>

namespace SE
{
struct SeDynamicSequenceItem
{
    SeDynamicSequenceItem() = default;
    SeDynamicSequenceItem(SeUniqueID node, SeTimeMs delayMs, void* custom, SeExternalSourceArray* sources)
        : audioNodeId(node), msDelay(delayMs), customInfo(custom), externalSources(sources)
    {
    }
    SeDynamicSequenceItem(const SeDynamicSequenceItem& other) { *this = other; }
    SeDynamicSequenceItem(SeDynamicSequenceItem&& other) noexcept { *this = std::move(other); }
    ~SeDynamicSequenceItem() { Clear(); }

    SeDynamicSequenceItem& operator=(const SeDynamicSequenceItem& other)
    {
        if (this == &other)
            return *this;
        if (other.externalSources)
            other.externalSources->AddRef();
        Clear();
        audioNodeId = other.audioNodeId;
        msDelay = other.msDelay;
        customInfo = other.customInfo;
        externalSources = other.externalSources;
        return *this;
    }
    SeDynamicSequenceItem& operator=(SeDynamicSequenceItem&& other) noexcept
    {
        if (this == &other)
            return *this;
        Clear();
        audioNodeId = other.audioNodeId;
        msDelay = other.msDelay;
        customInfo = other.customInfo;
        externalSources = std::exchange(other.externalSources, nullptr);
        return *this;
    }

    // No item: the external sources go.
    void Clear()
    {
        if (externalSources)
            externalSources->Release();
        audioNodeId = 0;
        msDelay = 0;
        customInfo = nullptr;
        externalSources = nullptr;
    }

    SeUniqueID audioNodeId = 0; // 0: no sound, only the end-of-item callback
    SeTimeMs msDelay = 0;
    void* customInfo = nullptr; // handed back in the item's callbacks
    SeExternalSourceArray* externalSources = nullptr;
};

class SeDynamicSequencePlaylist : public CSeArray<SeDynamicSequenceItem, 4>
{
public:
    // Appends an item; its external sources are copied. False when memory runs out.
    bool Enqueue(SeUniqueID audioNodeId, SeTimeMs msDelay = 0, void* customInfo = nullptr,
        SeUInt32 externalSourceCount = 0, const SeExternalSourceInfo* externalSources = nullptr)
    {
        SeExternalSourceArray* sources = nullptr;
        if (externalSourceCount != 0 && externalSources
            && !(sources = SeExternalSourceArray::Create(externalSourceCount, externalSources)))
            return false;
        if (AddLast(audioNodeId, msDelay, customInfo, sources))
            return true;
        if (sources)
            sources->Release();
        return false;
    }
};
} // namespace SE
