#pragma once
// A segment played by itself: a chain of its segment from its start to the end of its post-exit
// part, and a point at its exit cue. It alone can be sought.
#include "Music/Contexts/CSeChainedSegmentsBase.h"

namespace SE
{
class CSeMusicSegmentNode;

class CSeSingleSegmentContext final : public CSeChainedSegmentsBase
{
public:
    // Made and started up under the parent (null: at the top), referenced for the caller; null
    // when it cannot.
    static CSeSingleSegmentContext* Create(CSeMusicSegmentNode* segment, CSeMusicSyncContext* parent,
        CSeRegisteredObj* gameObj, const SeCustomParams& params);
    ~CSeSingleSegmentContext() override;

    CSeMusicNodeBase* GetNode() const override;
    SERESULT GetSegmentInfo(SeSegmentInfo& info) const override;
    SERESULT SeekToTime(SeTimeMs& ms, bool snap) override;
    SERESULT SeekToPercent(SeReal32& fraction, bool snap) override;

private:
    CSeSingleSegmentContext(CSeMusicSegmentNode* segment, CSeMusicSyncContext* parent);
    template <class T, class... TArgs>
    friend T* SeNew(SeMemPoolId, TArgs&&...);
    friend class CSeMusicSyncContext;

    SERESULT Init(CSeRegisteredObj* gameObj, const SeCustomParams& params);
    // Schedules the segment from segment position s: 2 past its end or without memory.
    SERESULT Schedule(SeInt32 position, SeInt64& lookAhead);
    // Plays again from segment position s.
    SERESULT Seek(SeInt32 position);

    CSeMusicSegmentNode* m_pSegment;
};
} // namespace SE
