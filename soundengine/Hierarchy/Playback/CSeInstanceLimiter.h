#pragma once

#include "Base/CSeArray.h"
#include "Base/SeTypes.h"

namespace SE
{
// The sort key an instance carries into limiters: its current priority and the serial number of
// its creation. Only CSeInstanceLimiter changes the priority, so that no limiter keeps a stale key.
struct SeLimiterEntry
{
    SeReal32 m_priority = 50.0f;
    SeUInt32 m_serial = 0;
};

// A maximum number of instances with the instances it holds, kept sorted by priority (highest
// first) and, on equal priorities, by serial: newest last when kill-newest is set, oldest last
// otherwise. The instances at the end are the first to go.
class CSeInstanceLimiter
{
public:
    // Which of the voice manager's lists a limiter joins when it gets its first instance.
    enum Kind : SeUInt8
    {
        Kind_Global = 0,
        Kind_Bus = 1,
        Kind_Node = 2,
    };

    CSeInstanceLimiter(SeUInt16 maximum = 0, bool killNewest = false, bool useVirtual = false)
        : m_max(maximum), m_killNewest(killNewest), m_useVirtual(useVirtual)
    {
    }
    ~CSeInstanceLimiter();
    CSeInstanceLimiter(const CSeInstanceLimiter&) = delete;
    CSeInstanceLimiter& operator=(const CSeInstanceLimiter&) = delete;

    // At its sorted place; SE_Fail when the array cannot grow (the entry is left out).
    SERESULT Insert(SeLimiterEntry* entry, Kind kind);
    // Keeps the order of the others; a key that went stale is still found by its address.
    void Remove(SeLimiterEntry* entry);
    // Moves the entry to the place of its new priority.
    void UpdatePriority(SeReal32 priority, SeLimiterEntry* entry);
    // The index of the entry (Count() when absent), and the move after its key changed in place.
    SeUInt32 Find(const SeLimiterEntry* entry) const;
    void Reseat(SeUInt32 index);
    // Every entry again in the order of the current flag.
    void Resort();
    // Lets the instances beyond the maximum go: killed, or to their own virtual behaviour.
    void Enforce();
    // Frees the array and leaves the voice manager's list (engine shutdown).
    void Term();

    void SetMax(SeUInt16 maximum) { m_max = maximum; }
    SeUInt16 Max() const { return m_max; }
    void SetKillNewest(bool killNewest);
    bool KillNewest() const { return m_killNewest; }
    void SetUseVirtual(bool useVirtual) { m_useVirtual = useVirtual; }
    bool UseVirtual() const { return m_useVirtual; }
    SeUInt32 Count() const { return m_entries.Length(); }
    SeLimiterEntry* At(SeUInt32 index) const { return m_entries[index]; }

    // The voice manager's list of active limiters of this kind.
    CSeInstanceLimiter* m_pNextActive = nullptr;
    CSeInstanceLimiter* m_pPrevActive = nullptr;
    Kind m_kind = Kind_Node;
    bool m_listed = false;

private:
    bool Before(const SeLimiterEntry* a, const SeLimiterEntry* b) const;
    // The first place in [low, high) whose entry does not go before the given one.
    SeUInt32 LowerBound(const SeLimiterEntry* entry, SeUInt32 low, SeUInt32 high) const;

    CSeArray<SeLimiterEntry*, 8> m_entries;
    SeUInt16 m_max;
    bool m_killNewest;
    bool m_useVirtual;
};
} // namespace SE
