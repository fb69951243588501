#pragma once
// A node that owns a media source and its playback instances directly: actions and
// notifications reach the instances in its list.
#include "Hierarchy/Nodes/CSeAudioNode.h"

namespace SE
{
class CSeLeafNode : public CSeAudioNode
{
public:
    SERESULT ApplyAction(SeNodeActionParams& params) override;
    SERESULT ApplyActionExcept(SeNodeActionParams& params) override;
    SERESULT BreakInstances(CSeRegisteredObj* gameObj, bool flag, SePlayingID playingId) override;
    void NotifyParamChanged(SeParamChange& change) override;
    void NotifyMute(SeReal32 ratio, CSeRegisteredObj* gameObj, const void* key, bool precedence) override;
    void NotifyMuteAll(SeReal32 ratio, const void* key) override;
    void NotifyEffectBypass(
        SeUInt8 bits, SeUInt8 mask, CSeRegisteredObj* gameObj, const SeRTPCExceptionList* exceptions) override;
    void NotifyEffectChanged(SeUInt32 slot) override;
    void ForEachPlaybackInstance(InstanceFunction function, CSeRegisteredObj* gameObj, void* context) override;
    void RequestParameterRecompute() override;

protected:
    explicit CSeLeafNode(SeUniqueID id) : CSeAudioNode(id) {}

    // Stops, pauses, resumes, breaks (when asked) or seeks the instances of the action's object and
    // playing id.
    SERESULT ApplyToOwnInstances(const SeNodeActionParams& params, SePlayingID playingId, bool breaks);
    // Seeks the matching instances: a time in milliseconds, or a fraction.
    void Seek(const SeNodeActionParams& params, CSeRegisteredObj* gameObj, SePlayingID playingId);
};
} // namespace SE
