#pragma once
// A live plug-in's own copy of its effect object's parameters, following the effect's
// game-parameter curves for one game object (or all: buses) from the moment it is made until it
// goes. It holds a reference on the effect object, so that it can always leave the curves it took.
#include "Base/ISePlugin.h"
#include "Sync/CSeRTPCSubscriber.h"

namespace SE
{
class CSeEffectObject;
class CSeRegisteredObj;

class CSeLivePluginParams final : public CSeRTPCSubscriber
{
public:
    CSeLivePluginParams() = default;
    ~CSeLivePluginParams() { Release(); }
    CSeLivePluginParams(const CSeLivePluginParams&) = delete;
    CSeLivePluginParams& operator=(const CSeLivePluginParams&) = delete;

    // Releases what it held, then copies the effect's parameters with the plug-in allocator and
    // subscribes the copy to the effect's curves: 1; 1 also for an effect without parameters
    // (nothing to copy, Get answers null); 2 when the copy or a subscription cannot be made (the
    // copy is released).
    SERESULT Create(CSeEffectObject* effect, CSeRegisteredObj* gameObj);
    // Unsubscribed from every curve, terminated, and the effect let go.
    void Release();
    // The instance now plays for another game object: its curves follow that object.
    void SetGameObj(CSeRegisteredObj* gameObj);

    ISePluginParam* Get() const { return m_pParams; }
    const CSeEffectObject* Effect() const { return m_pEffect; }
    CSeRegisteredObj* GameObj() const { return m_pGameObj; }

    void SetRTPCParam(SeUInt32 propertyId, const void* value, SeUInt32 size) override;

private:
    CSeEffectObject* m_pEffect = nullptr;
    ISePluginParam* m_pParams = nullptr;
    CSeRegisteredObj* m_pGameObj = nullptr;
};
} // namespace SE
