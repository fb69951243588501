#pragma once
// A switch child that plays nothing (a value without a child): a chain of one point at its start,
// on which the music around it places its transitions.
#include "Music/Contexts/CSeChainedSegmentsBase.h"

namespace SE
{
class CSeSilentChainContext final : public CSeChainedSegmentsBase
{
public:
    // Made under the parent, referenced for the caller; null when memory runs out.
    static CSeSilentChainContext* Create(
        CSeMusicSyncContext* parent, CSeRegisteredObj* gameObj, const SeCustomParams& params);

    CSeMusicNodeBase* GetNode() const override { return nullptr; }

private:
    explicit CSeSilentChainContext(CSeMusicSyncContext* parent) : CSeChainedSegmentsBase(parent) {}
    template <class T, class... TArgs>
    friend T* SeNew(SeMemPoolId, TArgs&&...);
    friend class CSeMusicSyncContext;

    // Started up as a context, with its one point at the start.
    SERESULT Init(CSeRegisteredObj* gameObj, const SeCustomParams& params);
};
} // namespace SE
