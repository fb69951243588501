#pragma once
// An effect plug-in's parameters as banks define them, with the media the plug-in uses and the
// game-parameter curves on its parameters. A share-set serves any number of nodes; a custom
// effect belongs to one node, or to a source plug-in played directly.
#include "Base/CSeArray.h"
#include "Base/CSeIndexedObject.h"
#include "Base/ISePlugin.h"
#include "Objects/CSeRtpcCurveList.h"

namespace SE
{
class CSeBankView;
class CSeRegisteredObj;
class CSeRTPCSubscriber;

class CSeEffectObject : public CSeIndexedObject
{
public:
    static constexpr SeUInt32 NoPlugin = 0xFFFFFFFF;
    static constexpr SeMediaID NoMedia = 0xFFFFFFFF;

    virtual bool IsShareSet() const = 0;

    // The whole body of a bank item (the id first). A plug-in nobody registered leaves the effect
    // without parameters; parameters that refuse their block fail the item with their result.
    // SE_InvalidFile for a truncated body.
    SERESULT ReadFromBank(const SeUInt8* body, SeUInt32 size);

    // The old parameter object is terminated.
    void SetPluginParams(SeUInt32 pluginId, ISePluginParam* params);
    SeUInt32 PluginId() const { return m_pluginId; }
    ISePluginParam* PluginParams() const { return m_params; }

    // The media id of one of the plug-in's media, or NoMedia.
    SeMediaID MediaId(SeUInt32 index) const;

    // A live plug-in instance follows every curve of the effect, for one game object or all (null).
    SERESULT SubscribeRTPCs(CSeRTPCSubscriber* instance, CSeRegisteredObj* gameObj);
    // The instance is gone: it follows nothing any more.
    void UnsubscribeRTPCs(CSeRTPCSubscriber* instance);
    // Removes the curves of (property, curve id); when told, the live instances lose them too.
    void RemoveRTPC(SeUInt32 propertyId, SeUInt32 curveId, bool tellInstances);
    const CSeRtpcCurveList& Rtpcs() const { return m_rtpcs; }

protected:
    explicit CSeEffectObject(SeUniqueID id) : CSeIndexedObject(id) {}
    ~CSeEffectObject() override;

private:
    SERESULT Read(CSeBankView& view);

    struct Media
    {
        SeUInt8 index;
        SeMediaID id;
    };

    SeUInt32 m_pluginId = NoPlugin;
    ISePluginParam* m_params = nullptr;
    CSeArray<Media, 1> m_media;
    CSeRtpcCurveList m_rtpcs;
    CSeArray<CSeRTPCSubscriber*, 2> m_instances;
};

class CSeEffectShareSet final : public CSeEffectObject
{
public:
    // A new share-set with one reference, already in the index; null when memory runs out.
    static CSeEffectShareSet* Create(SeUniqueID id);
    int32_t AddRef() override;
    int32_t Release() override;
    bool IsShareSet() const override { return true; }

private:
    using CSeEffectObject::CSeEffectObject;
    template <class T, class... TArgs>
    friend T* SeNew(SeMemPoolId, TArgs&&...);
};

class CSeCustomEffect final : public CSeEffectObject
{
public:
    static CSeCustomEffect* Create(SeUniqueID id);
    int32_t AddRef() override;
    int32_t Release() override;
    bool IsShareSet() const override { return false; }

private:
    using CSeEffectObject::CSeEffectObject;
    template <class T, class... TArgs>
    friend T* SeNew(SeMemPoolId, TArgs&&...);
};
} // namespace SE
