#include "Hierarchy/Nodes/SeGatheredParams.h"

namespace SE
{
void SeMuteRatioList::Set(const void* source, SeUInt32 flags, SeReal32 ratio)
{
    for (Entry& entry : m_entries)
    {
        if (entry.source == source && ((entry.flags ^ flags) & Flag_AllObjects) == 0)
        {
            entry.ratio = ratio;
            return;
        }
    }
    m_entries.AddLast(Entry{source, flags, ratio});
}

bool SeMuteRatioList::Remove(const void* source, SeUInt32 flags)
{
    for (SeUInt32 i = 0; i < m_entries.Length(); ++i)
    {
        if (m_entries[i].source == source && ((m_entries[i].flags ^ flags) & Flag_AllObjects) == 0)
        {
            m_entries.Erase(i);
            return true;
        }
    }
    return false;
}

void SeMuteRatioList::SetCrossfade(const void* source, SeReal32 ratio, bool allObjects)
{
    if (!allObjects)
    {
        Remove(source, Flag_AllObjects);
        Set(source, 0, ratio);
        return;
    }
    for (const Entry& entry : m_entries)
        if (entry.source == source && !(entry.flags & Flag_AllObjects))
            return;
    if (ratio == 1.0f)
        Remove(source, Flag_AllObjects);
    else
        Set(source, Flag_AllObjects, ratio);
}

SeReal32 SeMuteRatioList::Product() const
{
    SeReal32 product = 1.0f;
    for (const Entry& entry : m_entries)
        product *= entry.ratio;
    return product;
}
} // namespace SE
